/*
 * Supplies the comparer for a layer's shape list: the keys compared for paths and for components,
 * whether a matched pair is compared in detail, and how each value reads. changesForClasses asks
 * needsDetails first and hands the pair to the objects comparer only when both sides are shapes of
 * one shapeType; otherwise a single simple change replaces one shape by the other.
 */
#include "difference/KWDifferenceShapes.h"

#include "difference/KWDifferenceDictionary.h"
#include "model/KWNumberFormat.h"
#include "model/KWPath.h"
#include "model/KWShape.h"

namespace kw {

// Both tables are function statics, built on the first call and returned by pointer, so a caller
// can keep the pointer.
const KWKeyTable* KWDifferenceShapesClass::classesForClass(const KWClassInfo* cls) const {
  static const KWKeyTable pathKeys = {
      {"nodes", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"closed", KWKeyMarker::kind("bool")},
      {"locked", KWKeyMarker::kind("bool")},
      {"attributes", KWKeyMarker::comparer(KWDifferenceDictionaryClass::shared())},
  };
  static const KWKeyTable componentKeys = {
      {"alignment", KWKeyMarker::kind("bool")},
      {"anchor", KWKeyMarker::kind("string")},
      {"componentName", KWKeyMarker::kind("string")},
      {"locked", KWKeyMarker::kind("bool")},
      {"pieceSettings", KWKeyMarker::comparer(KWDifferenceDictionaryClass::shared())},
      {"angle", KWKeyMarker::kind("float")},
      {"position", KWKeyMarker::kind("point")},
      {"scale", KWKeyMarker::kind("scale")},
      {"slantHorizontal", KWKeyMarker::kind("float")},
      {"slantVertical", KWKeyMarker::kind("float")},
      {"attributes", KWKeyMarker::comparer(KWDifferenceDictionaryClass::shared())},
  };
  // Only KWPath gets the path table; every other class, including a null one, gets the component
  // table.
  return cls == &KWPath::staticClassInfo() ? &pathKeys : &componentKeys;
}

// False when either side is not a KWShape, so a shape paired with nothing also becomes one
// replacement node.
bool KWDifferenceShapesClass::needsDetails(const Value& leftShape, const Value& rightShape) const {
  auto left = leftShape.objectAs<KWShape>();
  auto right = rightShape.objectAs<KWShape>();
  return left && right && left->shapeType() == right->shapeType();
}

KWDifferenceRef KWDifferenceShapesClass::changesForClasses(const KWKeyTable& keys,
                                                           const KWMatchedPair& pair) const {
  // A path and a component share no keys worth comparing: replace the one by the other.
  if (!needsDetails(pair.left.value, pair.right.value))
    return changeSimpleForKey(pair);
  return KWDifferenceObjectsClass::changesForClasses(keys, pair);
}

std::optional<std::string> KWDifferenceShapesClass::displayForValue(const Value& value,
                                                                    std::string_view key,
                                                                    std::string_view type) const {
  // Alignment is checked before the type, so its codes read as names: -1 to 3 map to words, and
  // any other code shows its number, e.g. 7 reads "7".
  if (key == "alignment") {
    switch (value.integerValue()) {
    case -1:
      return std::string("Disabled");
    case 0:
      return std::string("Default");
    case 1:
      return std::string("Force");
    case 2:
      return std::string("Aligned");
    case 3:
      return std::string("Horizontal");
    default:
      return std::to_string(value.integerValue());
    }
  }
  if (type == "point")
    return kwPointDisplay(value.pointValue());
  if (type == "scale")
    return kwScaleDisplay(value.pointValue());
  // No text: the cell then reads KWValueNotSet.
  if (value.isAbsent())
    return std::nullopt;
  // Whatever reaches here is neither alignment, point, scale nor absent.
  return value.description();
}

} // namespace kw
