#include "model/KWCustomParameter.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWCustomParameter::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("name", kwField(&KWCustomParameter::name));
    t.add("value", kwField(&KWCustomParameter::value));
    t.add("disabled", kwField(&KWCustomParameter::disabled));
    return t;
  }();
  static const KWClassInfo info{"KWCustomParameter", nullptr, &table};
  return info;
}

KWObjectRef KWCustomParameter::copy() const {
  auto c = std::make_shared<KWCustomParameter>(*this);
  c->value = value.copy();
  return c;
}

} // namespace kw
