#include "model/KWClass.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWClass::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("name", kwField(&KWClass::name));
    t.add("code", kwField(&KWClass::code));
    t.add("notes", kwField(&KWClass::notes));
    t.add("automatic", kwField(&KWClass::automatic));
    t.add("disabled", kwField(&KWClass::disabled));
    return t;
  }();
  static const KWClassInfo info{"KWClass", nullptr, &table};
  return info;
}

KWObjectRef KWClass::copy() const {
  auto c = std::make_shared<KWClass>(*this);
  return c;
}

} // namespace kw
