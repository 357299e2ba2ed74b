#pragma once
// Differences of a dictionary property (user data, attributes, part selections, an instance's
// interpolation weights per master). Entries are matched by key: a node names the entry's key
// on each side (`leftValue`, `rightValue`), and applying it writes or removes that one entry.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceDictionary
    : public KWDifferenceNode<KWDifferenceDictionary, KWDifferenceObjects> {
public:
  using KWDifferenceNode::KWDifferenceNode;

  // "key: value" of the entry the node names on that side; KWValueNotSet without one. Master ids
  // of "instanceInterpolations" read as the master's nameUI.
  std::optional<std::string> leftValueDisplayString() const override;
  std::optional<std::string> rightValueDisplayString() const override;
  // The right dictionary takes the left entry (or loses it when the left side has none).
  void useLeft() override;
  // The left dictionary takes the right entry.
  void useRight() override;
};

class KWDifferenceDictionaryClass
    : public KWComparerClass<KWDifferenceDictionaryClass, KWDifferenceObjectsClass,
                             KWDifferenceDictionary> {
public:
  const char* name() const override { return "KWDifferenceDictionary"; }
  // Aligns the two sorted key lists; equal keys with unequal entries give one node each, a key
  // on one side only a node of its own. No context items. Absent dictionaries count as empty.
  KWDifferenceList differenceForKey(const std::optional<std::string>& key, const Value& leftObject,
                                    const Value& rightObject) const override;

protected:
  KWDifferenceDictionaryClass() = default;
};

} // namespace kw
