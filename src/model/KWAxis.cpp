#include "model/KWAxis.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWAxis::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("name", kwField(&KWAxis::name));
    t.add("axisId", kwField(&KWAxis::axisId));
    t.add("tag", kwField(&KWAxis::tag));
    t.add("hidden", kwField(&KWAxis::hidden));
    return t;
  }();
  static const KWClassInfo info{"KWAxis", nullptr, &table};
  return info;
}

KWObjectRef KWAxis::copy() const {
  auto c = std::make_shared<KWAxis>(*this);
  return c;
}

} // namespace kw
