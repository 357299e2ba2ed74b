#pragma once
// Differences of a layer's shape list. Shapes are matched as a list (no context lines); a path
// matched with a path, or a component with a component, is compared key by key, while a path
// matched with a component becomes one node that replaces the one by the other.

#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceShapes : public KWDifferenceObjects {
public:
  using KWDifferenceObjects::KWDifferenceObjects;

protected:
  KWDifferenceRef newInstance() const override;
};

class KWDifferenceShapesClass : public KWDifferenceObjectsClass {
public:
  static const KWDifferenceShapesClass& shared();

  const char* name() const override { return "KWDifferenceShapes"; }
  std::shared_ptr<KWDifferenceObjects> newNode() const override;
  // The path table for KWPath, the component table for any other class.
  const KWKeyTable* classesForClass(const KWClassInfo* cls) const override;
  // Key by key when needsDetails holds, else one replacement node.
  KWDifferenceRef changesForClasses(const KWKeyTable& keys, const std::optional<std::string>& key,
                                    const Value& leftObject, const Value& rightObject,
                                    const Value& leftValue, const Value& rightValue,
                                    uint64_t leftIndex, uint64_t rightIndex) const override;
  // Alignment names, points, scales in percent; anything else by its plain description.
  std::optional<std::string> displayForValue(const Value& value, std::string_view key,
                                             std::string_view type) const override;

  // Both are shapes of the same shapeType.
  bool needsDetails(const Value& leftShape, const Value& rightShape) const;

protected:
  KWDifferenceShapesClass() = default;
};

} // namespace kw
