#include "difference/KWDifferenceFeatures.h"

#include "model/KWFeature.h"

namespace kw {

const KWKeyTable* KWDifferenceFeaturesClass::classesForClass(const KWClassInfo* cls) const {
  static const KWKeyTable featureKeys = {
      {"tag", KWKeyMarker::kind("string")},
      {"code", KWKeyMarker::kind("string")},
      {"notes", KWKeyMarker::kind("string")},
      {"automatic", KWKeyMarker::kind("bool")},
      {"disabled", KWKeyMarker::kind("bool")},
      {"labels", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
  };
  // OpenType classes and feature prefixes are named, not tagged, and have no labels.
  static const KWKeyTable otherKeys = {
      {"name", KWKeyMarker::kind("string")},   {"code", KWKeyMarker::kind("string")},
      {"notes", KWKeyMarker::kind("string")},  {"automatic", KWKeyMarker::kind("bool")},
      {"disabled", KWKeyMarker::kind("bool")},
  };
  // Exactly the feature class: a subclass would not have the feature's keys by design.
  return cls == &KWFeature::staticClassInfo() ? &featureKeys : &otherKeys;
}

} // namespace kw
