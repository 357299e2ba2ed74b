#include "model/KWFontInfoValueLocalized.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWFontInfoValueLocalized::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("key", kwField(&KWFontInfoValueLocalized::key));
    t.add("values", kwObjectList(&KWFontInfoValueLocalized::values, KWNoParent{}));
    return t;
  }();
  static const KWClassInfo info{"KWFontInfoValueLocalized", nullptr, &table};
  return info;
}

KWObjectRef KWFontInfoValueLocalized::copy() const {
  auto c = std::make_shared<KWFontInfoValueLocalized>();
  c->key = key;
  c->values = kwCopyObjects(values);
  return c;
}

std::shared_ptr<KWLocalizedValue>
KWFontInfoValueLocalized::valueForLanguage(std::string_view languageTag) const {
  for (const auto& v : values)
    if (v->languageTag == languageTag)
      return v;
  return nullptr;
}

} // namespace kw
