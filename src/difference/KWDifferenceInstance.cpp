/*
 * Gives instance nodes their key table: each listed instance key is compared either as a plain
 * value of the named kind or through a shared comparer, such as the info-object comparer for axis
 * values and the dictionary comparer for interpolations.
 */
#include "difference/KWDifferenceInstance.h"

#include "difference/KWDifferenceDictionary.h"
#include "difference/KWDifferenceInfoObject.h"

namespace kw {

const KWKeyTable* KWDifferenceInstanceClass::classesForClass(const KWClassInfo*) const {
  // Built once, on the first call; every call returns the same table pointer, and the class
  // argument is never read.
  static const KWKeyTable instanceKeys = {
      {"customParameters", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"exports", KWKeyMarker::kind("bool")},
      {"instanceInterpolations", KWKeyMarker::comparer(KWDifferenceDictionaryClass::shared())},
      {"axesValues", KWKeyMarker::comparer(KWDifferenceInfoObjectClass::shared())},
      {"isBold", KWKeyMarker::kind("bool")},
      {"isItalic", KWKeyMarker::kind("bool")},
      {"linkStyle", KWKeyMarker::kind("string")},
      {"manualInterpolation", KWKeyMarker::kind("bool")},
      {"name", KWKeyMarker::kind("string")},
      {"properties", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"weightClass", KWKeyMarker::kind("string")},
      {"widthClass", KWKeyMarker::kind("string")},
      {"type", KWKeyMarker::kind("int")},
      {"visible", KWKeyMarker::kind("bool")},
  };
  return &instanceKeys;
}

} // namespace kw
