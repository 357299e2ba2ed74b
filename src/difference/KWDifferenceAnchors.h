#pragma once
// Differences of a layer's anchors, matched by name: both name lists are sorted (plain,
// case-sensitive) and aligned. A node holds the two anchors (one absent for an added or removed
// anchor) and their positions in the sorted name lists.

#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceAnchors : public KWDifferenceObjects {
public:
  using KWDifferenceObjects::KWDifferenceObjects;

  // The right layer takes a copy of the left anchor (replacing one of the same name), or loses
  // the right anchor's name when there is no left anchor.
  void useLeft() override;
  // The mirror image into the left layer.
  void useRight() override;

protected:
  KWDifferenceRef newInstance() const override;
};

class KWDifferenceAnchorsClass : public KWDifferenceObjectsClass {
public:
  static const KWDifferenceAnchorsClass& shared();

  const char* name() const override { return "KWDifferenceAnchors"; }
  std::shared_ptr<KWDifferenceObjects> newNode() const override;
  // `key` names the layers' name -> anchor table ("anchors").
  KWDifferenceList differenceForKey(const std::optional<std::string>& key, const Value& leftObject,
                                    const Value& rightObject) const override;

protected:
  KWDifferenceAnchorsClass() = default;
};

} // namespace kw
