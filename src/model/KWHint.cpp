#include "model/KWHint.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWHint::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("type", kwField(&KWHint::type));
    t.add("horizontal", kwField(&KWHint::horizontal));
    t.add("originIndex", kwField(&KWHint::originIndex));
    t.add("targetIndex", kwField(&KWHint::targetIndex));
    t.add("otherIndex1", kwField(&KWHint::otherIndex1));
    t.add("otherIndex2", kwField(&KWHint::otherIndex2));
    t.add("origin", kwField(&KWHint::origin));
    t.add("width", kwField(&KWHint::width));
    t.add("stem", kwField(&KWHint::stem));
    t.add("options", kwField(&KWHint::options));
    t.add("settings", kwField(&KWHint::settings));
    t.add("scale", kwField(&KWHint::scale));
    t.add("name", kwField(&KWHint::name));
    return t;
  }();
  static const KWClassInfo info{"KWHint", &KWElement::staticClassInfo(), &table};
  return info;
}

void KWHint::setNilValueForKey(std::string_view key) {
  if (key == "stem")
    stem = KWNotFound;
  else if (key == "scale")
    scale = {1, 1};
  else
    KWObject::setNilValueForKey(key);
}

KWObjectRef KWHint::copy() const {
  auto c = std::make_shared<KWHint>(*this);
  c->settings = settings.copy();
  return c;
}

} // namespace kw
