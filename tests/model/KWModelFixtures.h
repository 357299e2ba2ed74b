/*
 * Builds small in-memory fonts for the model tests. makeFont gives a font with a single master
 * whose id is "m1". addGlyph adds a glyph with a layer tied to that same "m1" and returns the
 * layer, so a test can fill it with shapes made by the path, node and component helpers. The
 * helpers set fields directly and run no checks.
 */
#pragma once
// Small fonts built in code for the model tests.

#include "model/KWComponent.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"

#include <initializer_list>

namespace kw::test {

// Copies the node list into a new path. closed defaults to true, so an open contour must pass
// false.
inline std::shared_ptr<KWPath> makePath(std::initializer_list<KWNodeData> nodes,
                                        bool closed = true) {
  auto path = std::make_shared<KWPath>();
  path->nodes = nodes;
  path->closed = closed;
  return path;
}

// Each node helper gives one node of a fixed type at (x, y) with its last field, the smooth flag,
// left false.
inline KWNodeData line(double x, double y) {
  return {x, y, KWNodeType::Line, false};
}
inline KWNodeData curve(double x, double y) {
  return {x, y, KWNodeType::Curve, false};
}
inline KWNodeData off(double x, double y) {
  return {x, y, KWNodeType::OffCurve, false};
}
inline KWNodeData qcurve(double x, double y) {
  return {x, y, KWNodeType::QCurve, false};
}

// Four line nodes that start at (x, y), go along x first and then to y + h; makePath closes the
// path by default. For example, makeRect(0, 0, 10, 20) gives (0,0), (10,0), (10,20), (0,20).
inline std::shared_ptr<KWPath> makeRect(double x, double y, double w, double h) {
  return makePath({line(x, y), line(x + w, y), line(x + w, y + h), line(x, y + h)});
}

// Scale defaults to {1, 1}, so a component given only a name keeps an identity scale.
inline std::shared_ptr<KWComponent> makeComponent(const std::string& name, KWPoint offset = {},
                                                  KWPoint scale = {1, 1}) {
  auto c = std::make_shared<KWComponent>();
  c->componentName = name;
  c->offset = offset;
  c->scale = scale;
  return c;
}

// A font with one master "m1" and glyphs added with addGlyph below.
inline std::shared_ptr<KWFont> makeFont() {
  auto font = std::make_shared<KWFont>();
  auto master = std::make_shared<KWFontMaster>();
  master->id = "m1";
  master->name = "Regular";
  font->addFontMaster(master);
  return font;
}

// Adds a glyph with a master layer for "m1" of the given width; returns the layer.
inline std::shared_ptr<KWLayer> addGlyph(KWFont& font, const std::string& name,
                                         std::vector<std::string> unicodes = {},
                                         double width = 500) {
  // The id is built from the name, such as "id-A" for "A", so two glyphs get the same id only if
  // they share a name.
  auto glyph = std::make_shared<KWGlyph>(name);
  glyph->setId("id-" + name);
  glyph->setUnicodes(std::move(unicodes));
  auto layer = std::make_shared<KWLayer>();
  layer->associatedMasterId = "m1";
  layer->width = width;
  glyph->setLayer(layer, "m1");
  font.addGlyph(glyph);
  return layer;
}

} // namespace kw::test
