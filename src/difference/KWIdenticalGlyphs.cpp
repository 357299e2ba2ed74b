/*
 * Decides whether two glyphs are exactly the same without the full key-by-key comparison.
 * kwGlyphsIdentical checks the glyph's own fields, then each layer pair by position through
 * identicalLayer. identicalLayer compares shapes, anchors and hints in order and recurses into
 * background layers. The helpers identical, identicalShape and identicalHint answer false for any
 * kind or element they do not inspect. So true means proven identical, and false means only that
 * the full comparison must decide.
 */
#include "difference/KWIdenticalGlyphs.h"

#include "model/KWAnchor.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWComponent.h"
#include "model/KWGlyph.h"
#include "model/KWHint.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"

namespace kw {
namespace {

// Same kind and same content; numbers of different kinds (1 and 1.0) and model objects count as
// different, so every doubtful value leads to the full comparison.
bool identical(const Value& a, const Value& b) {
  // Kinds must match first, so an integer 1 and a float 1.0 count as different.
  if (a.kind() != b.kind())
    return false;
  switch (a.kind()) {
  case Value::Kind::Absent:
    return true;
  // Lists and ordered sets compare element by element in order, so the same elements in a
  // different order count as different.
  case Value::Kind::List:
  case Value::Kind::OrderedSet: {
    const Value::List& x = a.listValue();
    const Value::List& y = b.listValue();
    if (x.size() != y.size())
      return false;
    for (size_t i = 0; i < x.size(); ++i)
      if (!identical(x[i], y[i]))
        return false;
    return true;
  }
  case Value::Kind::Dictionary: {
    const Value::Dictionary& x = a.dictionaryValue();
    const Value::Dictionary& y = b.dictionaryValue();
    if (x.size() != y.size())
      return false;
    // Both dictionaries are walked in step, pair by pair in iteration order; the first differing
    // key or value answers false.
    for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
      if (i->first != j->first || !identical(i->second, j->second))
        return false;
    return true;
  }
  case Value::Kind::Object:
    // A model object inside a value is never vouched for, even when both sides hold the same one.
    return false;
  default:
    return a == b; // scalars; NaN is unequal to itself
  }
}

bool identicalShape(const KWShape& a, const KWShape& b) {
  // Classes are compared by the identity of their class info, so a subclass never matches its base
  // class.
  if (&a.classInfo() != &b.classInfo() || a.locked != b.locked ||
      !identical(a.attributes, b.attributes))
    return false;
  // Only paths and components are looked into; any other shape class reaches the final false.
  if (&a.classInfo() == &KWPath::staticClassInfo()) {
    const auto& p = static_cast<const KWPath&>(a);
    const auto& q = static_cast<const KWPath&>(b);
    // Nodes are compared as a whole with ==, with no tolerance on coordinates.
    return p.closed == q.closed && p.nodes == q.nodes;
  }
  if (&a.classInfo() == &KWComponent::staticClassInfo()) {
    const auto& c = static_cast<const KWComponent&>(a);
    const auto& d = static_cast<const KWComponent&>(b);
    // Every transform field of a component must be exactly equal; there is no tolerance as in the
    // full comparison.
    return c.componentName == d.componentName && c.alignment == d.alignment &&
           c.anchor == d.anchor && identical(c.pieceSettings, d.pieceSettings) &&
           c.offset == d.offset && c.scale == d.scale && c.angle == d.angle &&
           c.slantHorizontal == d.slantHorizontal && c.slantVertical == d.slantVertical;
  }
  return false; // a shape kind not looked into here
}

bool identicalHint(const KWHint& a, const KWHint& b) {
  // Every stored field of a hint is compared exactly, whatever the hint's type.
  return &a.classInfo() == &b.classInfo() && a.type == b.type && a.horizontal == b.horizontal &&
         a.originIndex == b.originIndex && a.targetIndex == b.targetIndex &&
         a.otherIndex1 == b.otherIndex1 && a.otherIndex2 == b.otherIndex2 && a.origin == b.origin &&
         a.width == b.width && a.stem == b.stem && a.options == b.options &&
         identical(a.settings, b.settings) && a.scale == b.scale && a.name == b.name;
}

bool identicalLayer(const KWLayer& a, const KWLayer& b) {
  if (&a.classInfo() != &b.classInfo())
    return false;
  // Elements not looked into here send the pair to the full comparison.
  if (!a.annotations().empty() || !b.annotations().empty() || !a.guides().empty() ||
      !b.guides().empty() || a.backgroundImage() || b.backgroundImage())
    return false;
  // Ids, names, widths, colours, metrics keys and lock state must be exactly equal; user data,
  // attributes and part selection go through identical.
  if (!(a.layerId == b.layerId && a.associatedMasterId == b.associatedMasterId &&
        a.name == b.name && a.width == b.width && a.vertWidth == b.vertWidth &&
        a.color == b.color && a.colorIndex == b.colorIndex && a.locked == b.locked &&
        a.leftMetricsKey == b.leftMetricsKey && a.widthMetricsKey == b.widthMetricsKey &&
        a.rightMetricsKey == b.rightMetricsKey && a.topMetricsKey == b.topMetricsKey &&
        a.vertWidthMetricsKey == b.vertWidthMetricsKey &&
        a.bottomMetricsKey == b.bottomMetricsKey && identical(a.userData, b.userData) &&
        identical(a.attributes, b.attributes) && identical(a.partSelection, b.partSelection)))
    return false;
  const auto& shapes = a.shapes();
  const auto& otherShapes = b.shapes();
  // Shapes are compared by position, so reordered shapes make the layers differ.
  if (shapes.size() != otherShapes.size())
    return false;
  for (size_t i = 0; i < shapes.size(); ++i)
    if (!identicalShape(*shapes[i], *otherShapes[i]))
      return false;
  const auto& anchors = a.anchors();
  const auto& otherAnchors = b.anchors();
  if (anchors.size() != otherAnchors.size())
    return false;
  for (size_t i = 0; i < anchors.size(); ++i) {
    const KWAnchor& x = *anchors[i];
    const KWAnchor& y = *otherAnchors[i];
    // Anchors are compared by position in the list, on name, position and user data.
    if (x.name != y.name || !(x.position == y.position) || !identical(x.userData, y.userData))
      return false;
  }
  const auto& hints = a.hints();
  const auto& otherHints = b.hints();
  if (hints.size() != otherHints.size())
    return false;
  for (size_t i = 0; i < hints.size(); ++i)
    if (!identicalHint(*hints[i], *otherHints[i]))
      return false;
  const auto background = a.background();
  const auto otherBackground = b.background();
  // A background must be present on both sides or on neither; both absent counts as identical.
  if (!background || !otherBackground)
    return !background && !otherBackground;
  // Background layers are held to the same rules, so annotations, guides or an image in either
  // background also answer false.
  return identicalLayer(*background, *otherBackground);
}

} // namespace

bool kwGlyphsIdentical(const KWGlyph& a, const KWGlyph& b) {
  // Glyphs with parts settings always go to the full comparison.
  if (&a.classInfo() != &b.classInfo() || !a.partsSettings().empty() || !b.partsSettings().empty())
    return false;
  if (!(a.name() == b.name() && a.id() == b.id() && a.unicodes() == b.unicodes() &&
        a.category == b.category && a.subCategory == b.subCategory && a.script == b.script &&
        a.production == b.production && a.note == b.note && a.color == b.color &&
        a.colorIndex == b.colorIndex && a.exportGlyph == b.exportGlyph &&
        a.leftKerningGroup == b.leftKerningGroup && a.rightKerningGroup == b.rightKerningGroup &&
        a.topKerningGroup == b.topKerningGroup && a.bottomKerningGroup == b.bottomKerningGroup &&
        a.leftMetricsKey == b.leftMetricsKey && a.widthMetricsKey == b.widthMetricsKey &&
        a.rightMetricsKey == b.rightMetricsKey && a.topMetricsKey == b.topMetricsKey &&
        a.vertWidthMetricsKey == b.vertWidthMetricsKey &&
        a.bottomMetricsKey == b.bottomMetricsKey && identical(a.userData, b.userData) &&
        a.lastChange == b.lastChange))
    return false;
  const auto& layers = a.layers();
  const auto& otherLayers = b.layers();
  // Layers are paired by position in each glyph's list, not by id.
  if (layers.size() != otherLayers.size())
    return false;
  for (size_t i = 0; i < layers.size(); ++i)
    if (!identicalLayer(*layers[i], *otherLayers[i]))
      return false;
  return true;
}

} // namespace kw
