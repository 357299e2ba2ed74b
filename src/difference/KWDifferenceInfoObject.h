#pragma once
// Differences of the per-master (or per-instance) values of the font's metrics, stems, numbers
// and axes. The font defines each once; the values are lined up in the font's order, compared as
// a list, and applying a node copies the value's fields in place. A value whose definition is on
// one side only goes with its definition.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceInfoObject
    : public KWDifferenceNode<KWDifferenceInfoObject, KWDifferenceObjects> {
public:
  using KWDifferenceNode::KWDifferenceNode;

  // The right value object takes the left one's position and overshoot (metric values) or value.
  void useLeft() override;
  void useRight() override;
};

class KWDifferenceInfoObjectClass
    : public KWComparerClass<KWDifferenceInfoObjectClass, KWDifferenceObjectsClass,
                             KWDifferenceInfoObject> {
public:
  const char* name() const override { return "KWDifferenceInfoObject"; }
  // Absent key: nothing. Otherwise the two value lists of valuesForKey, aligned.
  KWDifferenceList differenceForKey(const std::optional<std::string>& key, const Value& leftObject,
                                    const Value& rightObject) const override;

  // One value object per definition of the object's font, in the font's order, for
  // "metricValues", "stemValues", "numberValues" or "axesValues"; empty for any other key, for an
  // object without a font and for the axes of a variable instance.
  static Value::List valuesForKey(std::string_view key, const Value& object);

protected:
  KWDifferenceInfoObjectClass() = default;
};

} // namespace kw
