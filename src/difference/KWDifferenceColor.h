#pragma once
// The comparison class of a layer's "color": one node when the two colours differ, shown by the
// colour's display text, applied by setting the property.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObject.h"

namespace kw {

class KWDifferenceColor : public KWDifferenceNode<KWDifferenceColor, KWDifferenceObject> {
public:
  using KWDifferenceNode::KWDifferenceNode;
};

class KWDifferenceColorClass
    : public KWComparerClass<KWDifferenceColorClass, KWDifferenceObjectClass, KWDifferenceColor> {
public:
  const char* name() const override { return "KWDifferenceColor"; }

protected:
  KWDifferenceColorClass() = default;
};

} // namespace kw
