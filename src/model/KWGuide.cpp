#include "model/KWGuide.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWGuide::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("position", kwField(&KWGuide::position));
    t.add("angle", kwField(&KWGuide::angle));
    t.add("orientation", kwField(&KWGuide::orientation));
    t.add("locked", kwField(&KWGuide::locked));
    t.add("showMeasurement", kwField(&KWGuide::showMeasurement));
    t.add("name", kwField(&KWGuide::name));
    t.add("filter", kwField(&KWGuide::filter));
    return t;
  }();
  static const KWClassInfo info{"KWGuide", &KWElement::staticClassInfo(), &table};
  return info;
}

KWObjectRef KWGuide::copy() const {
  return std::make_shared<KWGuide>(*this);
}

} // namespace kw
