#include "model/KWStemDefinition.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWStemDefinition::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("id", kwField(&KWStemDefinition::id));
    t.add("name", kwField(&KWStemDefinition::name));
    t.add("horizontal", kwField(&KWStemDefinition::horizontal));
    t.add("filter", kwField(&KWStemDefinition::filter));
    return t;
  }();
  static const KWClassInfo info{"KWStemDefinition", nullptr, &table};
  return info;
}

KWObjectRef KWStemDefinition::copy() const {
  auto c = std::make_shared<KWStemDefinition>(*this);
  return c;
}

} // namespace kw
