#pragma once
// Differences of the font's instances: matched as a list, a matched pair compared key by key.

#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceInstance : public KWDifferenceObjects {
public:
  using KWDifferenceObjects::KWDifferenceObjects;

protected:
  KWDifferenceRef newInstance() const override;
};

class KWDifferenceInstanceClass : public KWDifferenceObjectsClass {
public:
  static const KWDifferenceInstanceClass& shared();

  const char* name() const override { return "KWDifferenceInstance"; }
  std::shared_ptr<KWDifferenceObjects> newNode() const override;
  // The instance table, whatever the class.
  const KWKeyTable* classesForClass(const KWClassInfo* cls) const override;

protected:
  KWDifferenceInstanceClass() = default;
};

} // namespace kw
