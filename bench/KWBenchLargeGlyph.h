/*
 * Builds two single-master fonts, each holding one glyph "large" of 20 closed rings of 100 nodes,
 * with the right font's rings moved 6 units along x. It also pairs nodes into 60 difference
 * objects that take the same node index of the same path on both sides. makeLargeGlyph adds master
 * "m1" to each font before addLargeGlyph creates the layer that names that master.
 */
#pragma once
// A glyph of 2,000 nodes in both versions (20 contours of 100 nodes, curves and handles; HEAD's
// contours shifted a little), with 60 of its points selected as differences.

#include "difference/KWDifferenceBase.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"

#include <cmath>
#include <memory>

namespace kw::bench {

struct KWLargeGlyph {
  std::shared_ptr<KWFont> leftFont, rightFont;
  std::shared_ptr<KWLayer> left, right;
  KWDifferenceList selection;
};

inline std::shared_ptr<KWLayer> addLargeGlyph(KWFont& font, double shift) {
  auto glyph = std::make_shared<KWGlyph>("large");
  glyph->setId("large");
  auto layer = std::make_shared<KWLayer>();
  layer->associatedMasterId = "m1";
  layer->width = 1000;
  glyph->setLayer(layer, "m1");
  font.addGlyph(glyph);
  for (int contour = 0; contour < 20; ++contour) {
    auto path = std::make_shared<KWPath>();
    // There are five rings to a row and four rows: contour 7 sits at cx = 100 + 2*200 + shift =
    // 500 + shift, cy = 100 + 1*170 = 270, with radius 60 + 1*10 = 70.
    const double cx = 100 + (contour % 5) * 200 + shift, cy = 100 + (contour / 5) * 170;
    const double radius = 60 + (contour % 3) * 10;
    for (int i = 0; i < 100; ++i) {
      const double angle = 2 * M_PI * i / 100;
      const double r = radius * (1 + 0.1 * std::sin(7 * angle));
      // Of the 100 nodes, index 99 is a line, the 33 other multiples of 3 are curves, and the
      // other 66 are off-curve handles.
      KWNodeType type = i == 99      ? KWNodeType::Line
                        : i % 3 == 0 ? KWNodeType::Curve
                                     : KWNodeType::OffCurve;
      path->nodes.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle), type, false});
    }
    layer->addShape(path);
  }
  return layer;
}

inline KWLargeGlyph makeLargeGlyph() {
  KWLargeGlyph g;
  for (auto* font : {&g.leftFont, &g.rightFont}) {
    *font = std::make_shared<KWFont>();
    auto master = std::make_shared<KWFontMaster>();
    master->id = "m1";
    (*font)->addFontMaster(master);
  }
  g.left = addLargeGlyph(*g.leftFont, 0);
  g.right = addLargeGlyph(*g.rightFont, 6);
  // Difference i takes node i of path i % 20, so each path gets three selected nodes (path 5 gets
  // nodes 5, 25 and 45), and every index stays below 100.
  for (int i = 0; i < 60; ++i) {
    auto node = std::make_shared<KWDifferenceBase>();
    auto leftPath = g.left->paths()[i % 20], rightPath = g.right->paths()[i % 20];
    node->setLeftValue(leftPath->objectInNodesAtIndex(i));
    node->setRightValue(rightPath->objectInNodesAtIndex(i));
    g.selection.push_back(node);
  }
  return g;
}

} // namespace kw::bench
