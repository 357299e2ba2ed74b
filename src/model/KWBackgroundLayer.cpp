#include "model/KWBackgroundLayer.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWBackgroundLayer::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("foreground",
          kwDerived<KWBackgroundLayer>([](const KWBackgroundLayer& l) { return l.foreground(); }));
    return t;
  }();
  static const KWClassInfo info{"KWBackgroundLayer", &KWLayer::staticClassInfo(), &table};
  return info;
}

void KWBackgroundLayer::setForeground(const std::shared_ptr<KWLayer>& layer) {
  foreground_ = layer;
}

std::string KWBackgroundLayer::masterIdForComponents() const {
  auto f = foreground();
  return f ? f->masterIdForComponents() : KWLayer::masterIdForComponents();
}

KWObjectRef KWBackgroundLayer::copy() const {
  auto c = std::make_shared<KWBackgroundLayer>();
  copyInto(*c);
  return c;
}

} // namespace kw
