#pragma once
// Differences of a layer's anchors, matched by name: both name lists are sorted (plain,
// case-sensitive) and aligned. A node holds the two anchors (one absent for an added or removed
// anchor) and their positions in the sorted name lists.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceAnchors : public KWDifferenceNode<KWDifferenceAnchors, KWDifferenceObjects> {
public:
  using KWDifferenceNode::KWDifferenceNode;

  // The right layer takes a copy of the left anchor (replacing one of the same name), or loses
  // the right anchor's name when there is no left anchor.
  void useLeft() override;
  // The mirror image into the left layer.
  void useRight() override;
};

class KWDifferenceAnchorsClass
    : public KWComparerClass<KWDifferenceAnchorsClass, KWDifferenceObjectsClass,
                             KWDifferenceAnchors> {
public:
  const char* name() const override { return "KWDifferenceAnchors"; }
  // `key` names the layers' name -> anchor table ("anchors").
  KWDifferenceList differenceForKey(const std::optional<std::string>& key, const Value& leftObject,
                                    const Value& rightObject) const override;

protected:
  KWDifferenceAnchorsClass() = default;
};

} // namespace kw
