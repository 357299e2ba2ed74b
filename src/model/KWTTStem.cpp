#include "model/KWTTStem.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWTTStem::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("name", kwField(&KWTTStem::name));
    t.add("width", kwField(&KWTTStem::width));
    t.add("horizontal", kwField(&KWTTStem::horizontal));
    t.add("deltas", kwField(&KWTTStem::deltas));
    return t;
  }();
  static const KWClassInfo info{"KWTTStem", nullptr, &table};
  return info;
}

KWObjectRef KWTTStem::copy() const {
  auto c = std::make_shared<KWTTStem>(*this);
  c->deltas = deltas.copy();
  return c;
}

} // namespace kw
