/*
 * Tests outline geometry: curve bounds, sidebearings and glyph metrics, component resolution
 * through transforms and across reference cycles, background layers, and the structure-only
 * compare string. Shapes are built with the shared fixtures, and layer bounds are checked as the
 * combination of each shape's resolved outline. expectRect compares each rectangle field within
 * 1e-9, so bounds computed from curve evaluation can pass without exact equality. The last test
 * checks the point and transform comparisons that allow a small tolerance.
 */
#include "KWModelFixtures.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWComparePoint.h"
#include "model/KWMetric.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kw {
namespace {

using namespace test;

void expectRect(KWRect r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.origin.x, x, 1e-9);
  EXPECT_NEAR(r.origin.y, y, 1e-9);
  EXPECT_NEAR(r.size.width, w, 1e-9);
  EXPECT_NEAR(r.size.height, h, 1e-9);
}

// Each case pairs a path with its expected bounds, given as origin then size; SCOPED_TRACE labels
// a failure with the case name.
TEST(KWGeometry, CurveExtremaBetweenNodesCountAndControlPointsDoNot) {
  struct Case {
    const char* what;
    std::shared_ptr<KWPath> path;
    KWRect bounds;
  } cases[] = {
      // A cubic arch from (0,0) to (100,0) with controls at height 100 peaks at 75.
      {"cubic",
       makePath({line(0, 0), off(0, 100), off(100, 100), curve(100, 0)}),
       {{0, 0}, {100, 75}}},
      // Quadratic with one control at height 100 peaks at 50.
      {"quadratic", makePath({line(0, 0), off(50, 100), qcurve(100, 0)}), {{0, 0}, {100, 50}}},
      // Two controls of a TrueType spline: the curve passes through the implied on-curve point
      // (50, 100) between them.
      {"quadratic spline",
       makePath({line(0, 0), off(0, 100), off(100, 100), qcurve(100, 0)}),
       {{0, 0}, {100, 100}}},
      // A closed path whose first node is off-curve closes through its last on-curve node.
      {"starts off-curve",
       makePath({off(100, 100), curve(100, 0), line(0, 0), off(0, 100)}),
       {{0, 0}, {100, 75}}},
      {"open", makePath({line(0, 0), line(10, 20)}, false), {{0, 0}, {10, 20}}},
      {"empty", makePath({}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectRect(c.path->bounds(), c.bounds.origin.x, c.bounds.origin.y, c.bounds.size.width,
               c.bounds.size.height);
  }
}

TEST(KWGeometry, SidebearingsFollowTheBounds) {
  auto font = makeFont();
  auto layer = addGlyph(*font, "n", {}, 600);
  // With no shapes, LSB is 0 and RSB equals the full width of 600.
  EXPECT_EQ(layer->LSB(), 0);
  EXPECT_EQ(layer->RSB(), 600);
  layer->addShape(makeRect(50, 0, 400, 500));
  layer->addShape(makePath({line(0, 0), line(520, 0)}, false)); // open paths count too
  EXPECT_EQ(layer->LSB(), 0);
  // The bounds run from x 0, the open line's start, to 520, its end, so LSB is 0 and RSB is 600 -
  // 520 = 80.
  EXPECT_EQ(layer->RSB(), 80);
  // Read by key, RSB comes back as a double.
  EXPECT_EQ(layer->valueForKey("RSB"), Value(80.0));
  // The open path goes only into drawOpenBezierPath, as two elements; drawBezierPath holds just
  // the closed rectangle.
  EXPECT_EQ(layer->drawOpenBezierPath().elementCount(), 2u);
  EXPECT_EQ(layer->drawBezierPath().bounds(), (KWRect{{50, 0}, {400, 500}}));
}

TEST(KWGeometry, NestedComponentsResolveThroughTheirTransforms) {
  auto font = makeFont();
  addGlyph(*font, "dot")->addShape(makeRect(0, 0, 10, 10));
  // Dot's 10 by 10 square scaled by (2, 3) and moved up 100 becomes 20 by 30 at (0, 100) inside
  // colon.
  addGlyph(*font, "colon")->addShape(makeComponent("dot", {0, 100}, {2, 3}));
  auto layer = addGlyph(*font, "x");
  layer->addShape(makeComponent("colon", {50, 0}));
  layer->addShape(makeComponent("missing", {1000, 1000})); // unresolved: draws nothing
  // Colon moved right by 50 puts the square at (50, 100), 20 by 30; the missing glyph adds
  // nothing.
  expectRect(layer->bounds(), 50, 100, 20, 30);
  // The component's own bounds match the layer's, since the component is the only shape that draws
  // anything.
  expectRect(font->glyphForName("x")->layerForId("m1")->components()[0]->bounds(), 50, 100, 20, 30);
  EXPECT_EQ(layer->drawBezierPath().bounds(), layer->bounds());
}

TEST(KWGeometry, ComponentRotationAndSlantMoveTheOutline) {
  auto font = makeFont();
  addGlyph(*font, "bar")->addShape(makeRect(0, 0, 10, 100));
  auto layer = addGlyph(*font, "rotated");
  auto c = makeComponent("bar");
  c->angle = 90;
  layer->addShape(c);
  // Rotating the 10 by 100 bar by 90 degrees turns it into x -100 to 0 and y 0 to 10.
  expectRect(layer->bounds(), -100, 0, 100, 10);
  c->angle = 0;
  c->slantHorizontal = 45; // x moves by y
  // At a 45 degree slant the top edge, at y 100, moves right by 100, so the width becomes 10 + 100
  // = 110.
  expectRect(layer->bounds(), 0, 0, 110, 100);
}

TEST(KWGeometry, ComponentCycleIsNotFollowed) {
  auto font = makeFont();
  auto a = addGlyph(*font, "A");
  auto b = addGlyph(*font, "B");
  a->addShape(makeRect(0, 0, 10, 10));
  a->addShape(makeComponent("B", {100, 0}));
  b->addShape(makeComponent("A", {100, 0}));
  // A component naming its own glyph is the shortest cycle.
  b->addShape(makeComponent("B")); // and a self-reference
  // Drawing A reaches B, whose reference back to A is the cycle: only A's own rectangle.
  expectRect(a->bounds(), 0, 0, 10, 10);
  // Drawing B follows A once (moved by 100), then stops at A's reference back to B.
  expectRect(b->bounds(), 100, 0, 10, 10);
}

TEST(KWGeometry, BackgroundComponentsResolveForTheForegroundMaster) {
  auto font = makeFont();
  addGlyph(*font, "dot")->addShape(makeRect(0, 0, 10, 10));
  auto layer = addGlyph(*font, "x");
  auto background = std::make_shared<KWBackgroundLayer>();
  layer->setBackground(background);
  background->addShape(makeComponent("dot", {5, 5}));
  // The background answers glyph() with its foreground's glyph, which is how its components find
  // "dot" in the font.
  EXPECT_EQ(background->glyph(), layer->glyph());
  expectRect(background->bounds(), 5, 5, 10, 10);
  // A background layer has no background of its own.
  EXPECT_EQ(background->background(), nullptr);
}

TEST(KWGeometry, CompareStringSeesStructureNotPositions) {
  auto font = makeFont();
  auto base = addGlyph(*font, "a");
  base->addShape(makeRect(0, 0, 10, 10));
  base->addShape(makeComponent("b"));
  auto same = std::static_pointer_cast<KWLayer>(base->copy());
  std::static_pointer_cast<KWPath>(same->shapes()[0])->nodes[0].x = 5;
  std::static_pointer_cast<KWComponent>(same->shapes()[1])->offset = {40, 40};
  // Moving a node or a component offset leaves the compare string unchanged, because it encodes
  // structure and not positions.
  EXPECT_EQ(base->compareString(), same->compareString());

  // Keeps the text before the first "**", or the whole string when there is none; each change
  // below must alter that part.
  auto prefix = [](const std::string& s) { return s.substr(0, s.find("**")); };
  struct Change {
    const char* what;
    std::function<void(KWLayer&)> apply;
  } changes[] = {
      {"node added",
       [](KWLayer& l) { std::static_pointer_cast<KWPath>(l.shapes()[0])->nodes.push_back({}); }},
      {"order swapped",
       [](KWLayer& l) {
         auto first = l.shapes()[0];
         l.removeShapeAtIndex(0);
         // Moving the first shape to the end swaps the two shapes.
         l.addShape(first);
       }},
      {"path replaced by component",
       [](KWLayer& l) {
         l.removeShapeAtIndex(0);
         l.insertShape(makeComponent("c"), 0);
       }},
      {"shape removed", [](KWLayer& l) { l.removeShapeAtIndex(1); }},
  };
  for (const auto& c : changes) {
    // Each change is applied to a fresh copy, so the changes do not add up.
    auto changed = std::static_pointer_cast<KWLayer>(base->copy());
    c.apply(*changed);
    EXPECT_NE(prefix(base->compareString()), prefix(changed->compareString())) << c.what;
  }
}

TEST(KWGeometry, GlyphMetricsComeFromTheMaster) {
  auto font = makeFont();
  auto ascender = std::make_shared<KWMetric>();
  ascender->id = "asc";
  ascender->type = "ascender";
  font->addMetric(ascender);
  auto master = font->fontMasters()[0];
  // The master's ascender value becomes the layer's ascender in glyphMetrics.
  master->valueForMetric(ascender)->position = 750;
  auto layer = addGlyph(*font, "a", {}, 520);
  KWGlyphMetrics m = layer->glyphMetrics();
  EXPECT_EQ(m.width, 520);
  EXPECT_EQ(m.ascender, 750);
  EXPECT_EQ(m.descender, -200); // no descender metric: a fifth of the em below
  // A layer with no glyph, font or master reports ascender 0.
  EXPECT_EQ(KWLayer().glyphMetrics().ascender, 0);
}

TEST(KWGeometry, ToleranceComparisons) {
  // An offset of 0.009 on each axis passes, while 0.02 on one axis fails.
  EXPECT_TRUE(KWComparePoint({10, 10}, {10.009, 9.991}));
  EXPECT_FALSE(KWComparePoint({10, 10}, {10.02, 10}));
  KWAffineTransform t{1, 0, 0, 1, 5, 5};
  // Offsets of 0.0005 in the transform pass, while 0.01 in the third entry fails.
  EXPECT_TRUE(KWCompareTransformStruct(t, {1.0005, 0, 0, 1, 5, 5.0005}));
  EXPECT_FALSE(KWCompareTransformStruct(t, {1, 0, 0.01, 1, 5, 5}));
}

} // namespace
} // namespace kw
