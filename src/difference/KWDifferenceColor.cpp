/*
 * Supplies the colour comparer's factories: newInstance keeps copies as KWDifferenceColor, and the
 * single shared class object builds fresh colour nodes.
 */
#include "difference/KWDifferenceColor.h"

namespace kw {

KWDifferenceRef KWDifferenceColor::newInstance() const {
  return std::make_shared<KWDifferenceColor>();
}

const KWDifferenceColorClass& KWDifferenceColorClass::shared() {
  static const KWDifferenceColorClass instance;
  return instance;
}

std::shared_ptr<KWDifferenceObject> KWDifferenceColorClass::newNode() const {
  return std::make_shared<KWDifferenceColor>();
}

} // namespace kw
