#include "model/KWAlignmentZone.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWAlignmentZone::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("position", kwField(&KWAlignmentZone::position));
    t.add("size", kwField(&KWAlignmentZone::size));
    t.add("name", kwField(&KWAlignmentZone::name));
    return t;
  }();
  static const KWClassInfo info{"KWAlignmentZone", nullptr, &table};
  return info;
}

KWObjectRef KWAlignmentZone::copy() const {
  auto c = std::make_shared<KWAlignmentZone>(*this);
  return c;
}

} // namespace kw
