/*
 * Lists the glyph-level keys and how each one is compared. Plain values are compared by kind,
 * userData entry by entry through the dictionary comparer, and partsSettings as an object list.
 * The "layers" entry carries a null marker rather than a comparer.
 */
#include "difference/KWDifferenceGlyph.h"

#include "difference/KWDifferenceDictionary.h"

namespace kw {

const KWKeyTable* KWDifferenceGlyphClass::classesForClass(const KWClassInfo*) const {
  // A function-local static, built on the first call and returned for every class argument, null
  // included, because the argument is unused.
  static const KWKeyTable keys = {
      {"colorIndex", KWKeyMarker::kind("int")},
      // A plain value here; layers hand their colour to the colour comparer.
      {"color", KWKeyMarker::kind("color")},
      {"leftKerningGroup", KWKeyMarker::kind("string")},
      {"rightKerningGroup", KWKeyMarker::kind("string")},
      {"topKerningGroup", KWKeyMarker::kind("string")},
      {"bottomKerningGroup", KWKeyMarker::kind("string")},
      {"leftMetricsKey", KWKeyMarker::kind("string")},
      {"widthMetricsKey", KWKeyMarker::kind("string")},
      {"rightMetricsKey", KWKeyMarker::kind("string")},
      {"topMetricsKey", KWKeyMarker::kind("string")},
      {"vertWidthMetricsKey", KWKeyMarker::kind("string")},
      {"bottomMetricsKey", KWKeyMarker::kind("string")},
      {"name", KWKeyMarker::kind("string")},
      {"id", KWKeyMarker::kind("string")},
      {"unicodes", KWKeyMarker::kind("set")},
      {"export", KWKeyMarker::kind("bool")},
      {"production", KWKeyMarker::kind("string")},
      {"note", KWKeyMarker::kind("string")},
      {"script", KWKeyMarker::kind("string")},
      {"category", KWKeyMarker::kind("string")},
      {"subCategory", KWKeyMarker::kind("string")},
      {"userData", KWKeyMarker::comparer(KWDifferenceDictionaryClass::shared())},
      {"partsSettings", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"layers", KWKeyMarker::null()},
      {"lastChange", KWKeyMarker::kind("NSDate")},
  };
  return &keys;
}

} // namespace kw
