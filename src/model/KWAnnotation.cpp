#include "model/KWAnnotation.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWAnnotation::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("type", kwField(&KWAnnotation::type));
    t.add("position", kwField(&KWAnnotation::position));
    t.add("text", kwField(&KWAnnotation::text));
    t.add("angle", kwField(&KWAnnotation::angle));
    t.add("width", kwField(&KWAnnotation::width));
    return t;
  }();
  static const KWClassInfo info{"KWAnnotation", &KWElement::staticClassInfo(), &table};
  return info;
}

KWObjectRef KWAnnotation::copy() const {
  return std::make_shared<KWAnnotation>(*this);
}

} // namespace kw
