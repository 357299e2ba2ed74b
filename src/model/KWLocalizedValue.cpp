#include "model/KWLocalizedValue.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWLocalizedValue::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("languageTag", kwField(&KWLocalizedValue::languageTag));
    t.add("value", kwField(&KWLocalizedValue::value));
    return t;
  }();
  static const KWClassInfo info{"KWLocalizedValue", nullptr, &table};
  return info;
}

KWObjectRef KWLocalizedValue::copy() const {
  auto c = std::make_shared<KWLocalizedValue>(*this);
  return c;
}

} // namespace kw
