#include "model/KWNumberDefinition.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWNumberDefinition::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("id", kwField(&KWNumberDefinition::id));
    t.add("name", kwField(&KWNumberDefinition::name));
    return t;
  }();
  static const KWClassInfo info{"KWNumberDefinition", nullptr, &table};
  return info;
}

KWObjectRef KWNumberDefinition::copy() const {
  auto c = std::make_shared<KWNumberDefinition>(*this);
  return c;
}

} // namespace kw
