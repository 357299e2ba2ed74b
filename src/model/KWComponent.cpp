/*
 * Registers the component as a one-line record: componentName, the shared transform fields, then
 * alignment, anchor, locked, attributes and pieceSettings, plus a derived bounds key. Resolution
 * walks from the component's layer to its glyph, font and the named glyph, then picks that glyph's
 * layer for the owner's masterIdForComponents. The outline is drawn by the target layer into fresh
 * paths, moved by the component's transform, and appended to the caller's closed and open paths.
 */
#include "model/KWComponent.h"

#include "model/KWField.h"
#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"

#include <algorithm>

namespace kw {

const KWClassInfo& KWComponent::staticClassInfo() {
  static const KWRecordFields record = [] {
    std::vector<KWField> fields{
        kwValue<&KWComponent::componentName>("componentName", KWFieldAlways)};
    for (KWField& f : transformFields())
      fields.push_back(std::move(f));
    fields.push_back(kwValue<&KWComponent::alignment>("alignment"));
    fields.push_back(kwValue<&KWComponent::anchor>("anchor"));
    fields.push_back(kwValue<&KWComponent::locked>("locked"));
    fields.push_back(kwValue<&KWComponent::attributes>("attributes"));
    fields.push_back(kwValue<&KWComponent::pieceSettings>("pieceSettings"));
    auto r = kwRecord<KWComponent>("component", KWRecordLayout::OneLine, std::move(fields));
    r.properties.add("bounds",
                     kwDerived<KWComponent>([](const KWComponent& c) { return c.bounds(); }));
    return r;
  }();
  static const KWClassInfo info{"KWComponent", &KWTransformableElement::staticClassInfo(),
                                &record.properties, &record};
  return info;
}

KWObjectRef KWComponent::copy() const {
  return kwCopy(*this);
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
  // masterIdForComponents lets a background layer resolve against its foreground's master rather
  // than its own.
  return target->layerForId(owner->masterIdForComponents());
}

void KWComponent::appendOutline(KWBezierPath& closed, KWBezierPath& open,
                                std::vector<const KWLayer*>& resolving) const {
  auto target = componentLayer();
  if (!target)
    return;
  // Drawing into fresh paths first keeps the transform off what the caller already holds;
  // resolving goes to the target layer as given.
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
  // Open paths join the closed ones so bounds cover both; an unresolved component leaves both
  // empty and gets the zero rectangle.
  closed.append(open);
  return closed.bounds();
}

std::string KWComponent::description() const {
  return "<KWComponent " + componentName + ">";
}

} // namespace kw
