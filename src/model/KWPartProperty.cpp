#include "model/KWPartProperty.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWPartProperty::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("name", kwField(&KWPartProperty::name));
    t.add("bottomValue", kwField(&KWPartProperty::bottomValue));
    t.add("topValue", kwField(&KWPartProperty::topValue));
    return t;
  }();
  static const KWClassInfo info{"KWPartProperty", nullptr, &table};
  return info;
}

KWObjectRef KWPartProperty::copy() const {
  auto c = std::make_shared<KWPartProperty>(*this);
  return c;
}

} // namespace kw
