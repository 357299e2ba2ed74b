#include "model/KWAnchor.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWAnchor::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("name", kwField(&KWAnchor::name));
    t.add("position", kwField(&KWAnchor::position));
    t.add("userData", kwField(&KWAnchor::userData));
    return t;
  }();
  static const KWClassInfo info{"KWAnchor", &KWElement::staticClassInfo(), &table};
  return info;
}

KWObjectRef KWAnchor::copy() const {
  auto c = std::make_shared<KWAnchor>(*this);
  c->userData = userData.copy();
  return c;
}

bool KWAnchor::isEqual(const KWObject& other) const {
  if (&other.classInfo() != &staticClassInfo())
    return false;
  const auto& o = static_cast<const KWAnchor&>(other);
  return name == o.name && position == o.position && userData == o.userData;
}

std::string KWAnchor::description() const {
  return "<KWAnchor " + name + " " + Value(position).description() + ">";
}

} // namespace kw
