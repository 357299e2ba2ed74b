#pragma once
// Differences of one pair of masters (paired by id by the font comparison), key by key.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceFontMaster
    : public KWDifferenceNode<KWDifferenceFontMaster, KWDifferenceObjects> {
public:
  using KWDifferenceNode::KWDifferenceNode;
};

class KWDifferenceFontMasterClass
    : public KWComparerClass<KWDifferenceFontMasterClass, KWDifferenceObjectsClass,
                             KWDifferenceFontMaster> {
public:
  const char* name() const override { return "KWDifferenceFontMaster"; }
  // The master table, whatever the class.
  const KWKeyTable* classesForClass(const KWClassInfo* cls) const override;
  // The key is ignored; the two masters compared through the master table, without a group
  // around the nodes. Nothing when the left master is not of the right one's class (or either
  // is absent).
  KWDifferenceList differenceForKey(const std::optional<std::string>& key, const Value& leftObject,
                                    const Value& rightObject) const override;

protected:
  KWDifferenceFontMasterClass() = default;
};

} // namespace kw
