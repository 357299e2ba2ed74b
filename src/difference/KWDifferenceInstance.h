#pragma once
// Differences of the font's instances: matched as a list, a matched pair compared key by key.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceInstance : public KWDifferenceNode<KWDifferenceInstance, KWDifferenceObjects> {
public:
  using KWDifferenceNode::KWDifferenceNode;
};

class KWDifferenceInstanceClass
    : public KWComparerClass<KWDifferenceInstanceClass, KWDifferenceObjectsClass,
                             KWDifferenceInstance> {
public:
  const char* name() const override { return "KWDifferenceInstance"; }
  // The instance table, whatever the class.
  const KWKeyTable* classesForClass(const KWClassInfo* cls) const override;

protected:
  KWDifferenceInstanceClass() = default;
};

} // namespace kw
