#include "model/KWFeature.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWFeature::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("tag", kwField(&KWFeature::tag));
    t.add("code", kwField(&KWFeature::code));
    t.add("notes", kwField(&KWFeature::notes));
    t.add("automatic", kwField(&KWFeature::automatic));
    t.add("disabled", kwField(&KWFeature::disabled));
    t.add("labels", kwField(&KWFeature::labels));
    return t;
  }();
  static const KWClassInfo info{"KWFeature", nullptr, &table};
  return info;
}

KWObjectRef KWFeature::copy() const {
  auto c = std::make_shared<KWFeature>(*this);
  c->labels = labels.copy();
  return c;
}

} // namespace kw
