#pragma once
// The comparison class of a layer's "color": one node when the two colours differ, shown by the
// colour's display text, applied by setting the property.

#include "difference/KWDifferenceObject.h"

namespace kw {

class KWDifferenceColor : public KWDifferenceObject {
public:
  using KWDifferenceObject::KWDifferenceObject;

protected:
  KWDifferenceRef newInstance() const override;
};

class KWDifferenceColorClass : public KWDifferenceObjectClass {
public:
  static const KWDifferenceColorClass& shared();

  const char* name() const override { return "KWDifferenceColor"; }
  std::shared_ptr<KWDifferenceObject> newNode() const override;

protected:
  KWDifferenceColorClass() = default;
};

} // namespace kw
