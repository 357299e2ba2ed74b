#pragma once
// Differences of a layer's shape list. Shapes are matched as a list (no context lines); a path
// matched with a path, or a component with a component, is compared key by key, while a path
// matched with a component becomes one node that replaces the one by the other.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceShapes : public KWDifferenceNode<KWDifferenceShapes, KWDifferenceObjects> {
public:
  using KWDifferenceNode::KWDifferenceNode;
};

class KWDifferenceShapesClass
    : public KWComparerClass<KWDifferenceShapesClass, KWDifferenceObjectsClass,
                             KWDifferenceShapes> {
public:
  const char* name() const override { return "KWDifferenceShapes"; }
  // The path table for KWPath, the component table for any other class.
  const KWKeyTable* classesForClass(const KWClassInfo* cls) const override;
  // Key by key when needsDetails holds, else one replacement node.
  KWDifferenceRef changesForClasses(const KWKeyTable& keys,
                                    const KWMatchedPair& pair) const override;
  // Alignment names, points, scales in percent; anything else by its plain description.
  std::optional<std::string> displayForValue(const Value& value, std::string_view key,
                                             std::string_view type) const override;

  // Both are shapes of the same shapeType.
  bool needsDetails(const Value& leftShape, const Value& rightShape) const;

protected:
  KWDifferenceShapesClass() = default;
};

} // namespace kw
