/*
 * Compares two masters that the font comparison has already paired. A fixed key table drives
 * compareLeft, and the plain "id" row is then swapped for a KWDifferenceMasterId row. No group
 * node wraps the result: the caller receives the rows directly.
 */
#include "difference/KWDifferenceFontMaster.h"

#include "difference/KWDifferenceDictionary.h"
#include "difference/KWDifferenceIds.h"
#include "difference/KWDifferenceInfoObject.h"
#include "model/KWObject.h"

namespace kw {

const KWKeyTable* KWDifferenceFontMasterClass::classesForClass(const KWClassInfo*) const {
  // Built once on first use. The same table serves every class, a null argument included, since
  // the argument is never read.
  static const KWKeyTable masterKeys = {
      {"axesValues", KWKeyMarker::comparer(KWDifferenceInfoObjectClass::shared())},
      {"alignmentZones", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"customParameters", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"metricValues", KWKeyMarker::comparer(KWDifferenceInfoObjectClass::shared())},
      {"guides", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"stemValues", KWKeyMarker::comparer(KWDifferenceInfoObjectClass::shared())},
      {"numberValues", KWKeyMarker::comparer(KWDifferenceInfoObjectClass::shared())},
      {"name", KWKeyMarker::kind("string")},
      {"iconName", KWKeyMarker::kind("string")},
      {"userData", KWKeyMarker::comparer(KWDifferenceDictionaryClass::shared())},
      {"visible", KWKeyMarker::kind("bool")},
      {"id", KWKeyMarker::kind("string")},
  };
  return &masterKeys;
}

KWDifferenceList KWDifferenceFontMasterClass::differenceForKey(const std::optional<std::string>&,
                                                               const Value& leftObject,
                                                               const Value& rightObject) const {
  const KWObjectRef& left = leftObject.objectValue();
  const KWObjectRef& right = rightObject.objectValue();
  // A master present on one side only is the font comparison's business, not a key difference.
  if (!left || !right || !left->isKindOfClass(right->classInfo()))
    return {};
  // Looking the table up by the left master's class changes nothing, because classesForClass
  // returns the master table for any class.
  KWDifferenceList differences =
      compareLeft(leftObject, rightObject, *classesForClass(&left->classInfo()));
  // The id row renames the master with everything stored under its id.
  kwReplaceKeyRows<KWDifferenceMasterId>(differences, "id");
  return differences;
}

} // namespace kw
