#include "model/KWComponent.h"

#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/KWPropertyBuilders.h"

#include <algorithm>

namespace kw {

const KWClassInfo& KWComponent::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("componentName", kwField(&KWComponent::componentName));
    t.add("alignment", kwField(&KWComponent::alignment));
    t.add("anchor", kwField(&KWComponent::anchor));
    t.add("pieceSettings", kwField(&KWComponent::pieceSettings));
    t.add("bounds", kwDerived<KWComponent>([](const KWComponent& c) { return c.bounds(); }));
    return t;
  }();
  static const KWClassInfo info{"KWComponent", &KWTransformableElement::staticClassInfo(), &table};
  return info;
}

KWObjectRef KWComponent::copy() const {
  auto c = std::make_shared<KWComponent>();
  copyTransformTo(*c);
  c->componentName = componentName;
  c->alignment = alignment;
  c->anchor = anchor;
  c->pieceSettings = pieceSettings.copy();
  return c;
}

std::shared_ptr<KWLayer> KWComponent::componentLayer() const {
  auto owner = layer();
  if (!owner)
    return nullptr;
  auto glyph = owner->glyph();
  auto font = glyph ? glyph->font() : nullptr;
  auto target = font ? font->glyphForName(componentName) : nullptr;
  if (!target)
    return nullptr;
  return target->layerForId(owner->masterIdForComponents());
}

void KWComponent::appendOutline(KWBezierPath& closed, KWBezierPath& open,
                                std::vector<const KWLayer*>& resolving) const {
  auto target = componentLayer();
  if (!target)
    return;
  KWBezierPath c, o;
  target->appendOutline(c, o, resolving);
  KWAffineTransform t = transform();
  c.transform(t);
  o.transform(t);
  closed.append(c);
  open.append(o);
}

KWRect KWComponent::bounds() const {
  KWBezierPath closed, open;
  std::vector<const KWLayer*> resolving;
  appendOutline(closed, open, resolving);
  closed.append(open);
  return closed.bounds();
}

bool KWComponent::isEqual(const KWObject& other) const {
  if (&other.classInfo() != &staticClassInfo())
    return false;
  const auto& o = static_cast<const KWComponent&>(other);
  return componentName == o.componentName && transformEqual(o) && alignment == o.alignment &&
         anchor == o.anchor && pieceSettings == o.pieceSettings;
}

std::string KWComponent::description() const {
  return "<KWComponent " + componentName + ">";
}

} // namespace kw
