#include "model/KWFeaturePrefix.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWFeaturePrefix::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("name", kwField(&KWFeaturePrefix::name));
    t.add("code", kwField(&KWFeaturePrefix::code));
    t.add("notes", kwField(&KWFeaturePrefix::notes));
    t.add("automatic", kwField(&KWFeaturePrefix::automatic));
    t.add("disabled", kwField(&KWFeaturePrefix::disabled));
    return t;
  }();
  static const KWClassInfo info{"KWFeaturePrefix", nullptr, &table};
  return info;
}

KWObjectRef KWFeaturePrefix::copy() const {
  auto c = std::make_shared<KWFeaturePrefix>(*this);
  return c;
}

} // namespace kw
