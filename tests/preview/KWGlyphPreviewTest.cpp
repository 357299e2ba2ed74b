// The glyph preview's geometry, overlay, empty signs and marks, checked on its primitives.

#include "preview/KWGlyphPreview.h"

#include "KWPreviewTestSupport.h"
#include "base/KWLog.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kw;
using namespace kw::test;

namespace {

// Colours the tests look primitives up by: text for glyph fills, the secondary label colour for
// the overlay outlines, and a fixed red at 0.6 alpha for empty signs.
const KWPreviewColor kText = KWPreviewColor::named(KWPreviewColorRole::Text);
const KWPreviewColor kOverlap = KWPreviewColor::named(KWPreviewColorRole::SecondaryLabel);
const KWPreviewColor kRed = KWPreviewColor::fixed(1, 0, 0, 0.6);

// A view rect with its origin at 0, 0.
KWRect boundsOf(double width, double height) {
  return {{0, 0}, {width, height}};
}

// The horizontal extent of a path's bounds.
std::pair<double, double> xRange(const KWBezierPath& path) {
  // Returns the path's left and right x, used to find where a scaled outline starts.
  KWRect b = path.bounds();
  return {b.origin.x, b.origin.x + b.size.width};
}

// A pair of fonts and their glyph-a layers, built fresh by each test so that edits in one test
// never reach another.
struct Sides {
  std::shared_ptr<KWFont> leftFont = makeFont(), rightFont = makeFont();
  std::shared_ptr<KWLayer> left, right;
};

// Two fonts with glyph "a": a 100-unit square on the left, moved 50 units right on HEAD's side.
Sides squares() {
  Sides s;
  s.left = addGlyph(*s.leftFont, "a", {}, 500);
  s.left->addShape(makeRect(100, 0, 100, 100));
  s.right = addGlyph(*s.rightFont, "a", {}, 500);
  s.right->addShape(makeRect(150, 0, 100, 100));
  return s;
}

} // namespace

TEST(KWGlyphPreview, ScaleCombinesBothSidesAndIgnoresAMissingOne) {
  struct Case {
    const char* what;
    std::optional<KWGlyphMetrics> left, right;
    double ascender, descender;
  };
  KWGlyphMetrics tall{.ascender = 800, .descender = -200};
  KWGlyphMetrics deep{.ascender = 700, .descender = -300};
  const Case cases[] = {
      {"both: larger ascender, smaller descender", tall, deep, 800, -300},
      {"left only", deep, std::nullopt, 700, -300},
      {"right only", std::nullopt, tall, 800, -200},
  };
  for (const Case& c : cases) {
    KWGlyphMetrics metrics{.width = 77, .italicAngle = 5};
    // Takes the larger ascender and the deeper descender of the sides present, writes only those
    // two fields into metrics, and returns panel height / ((ascender - descender) *
    // 1.2999999523162842); for both sides that is 300 / (1100 * 1.2999999523162842).
    const double scale = KWGlyphPreview::scaleForMetrics(
        c.left ? &*c.left : nullptr, c.right ? &*c.right : nullptr, boundsOf(600, 300), metrics);
    EXPECT_EQ(metrics.ascender, c.ascender) << c.what;
    EXPECT_EQ(metrics.descender, c.descender) << c.what;
    EXPECT_EQ(metrics.width, 77) << c.what << ": other fields untouched";
    EXPECT_EQ(metrics.italicAngle, 5) << c.what;
    EXPECT_DOUBLE_EQ(scale, 300 / ((c.ascender - c.descender) * 1.2999999523162842)) << c.what;
  }
}

TEST(KWGlyphPreview, OriginCentresTheAdvanceAndLiftsTheBaseline) {
  KWGlyphMetrics metrics{.ascender = 800, .descender = -200};
  struct Case {
    KWRect panel;
    double width;
    double x, y;
  };
  // 800 - (-200) = 1000 units in a 300-high panel.
  const double s = 300 / (1000 * 1.2999999523162842); // 0.230769...
  // x centres the scaled advance in the panel and adds the panel's x; a zero advance gives the
  // panel centre, 100. y is 1.25 x 200 x s rounded to a whole number (57.69 gives 58 here), plus
  // the panel's y, which makes 68 at y 10.
  const Case cases[] = {
      {{{0, 0}, {200, 300}}, 500, (200 - 500 * s) / 2, 58},
      {{{400, 0}, {200, 300}}, 500, 400 + (200 - 500 * s) / 2, 58},
      {{{0, 10}, {200, 300}}, 0, 100, 68},
      // 1.25 x 200 x 0.1538 = 38.46: rounded down
      {{{0, 0}, {200, 200}}, 1000, (200 - 1000 * s * 2 / 3) / 2, 38},
  };
  for (const Case& c : cases) {
    // The scale is derived inside from the panel height and the metrics, which is why the 200-high
    // panel uses s x 2/3.
    KWPoint origin = KWGlyphPreview::originForLayer(c.width, c.panel, metrics);
    EXPECT_NEAR(origin.x, c.x, 1e-9);
    EXPECT_EQ(origin.y, c.y);
  }
  EXPECT_NEAR((200 - 500 * s) / 2, 42.31, 0.005);
  KWGlyphMetrics empty{};
  // All metrics are zero and the panel has no height; the test pins the exact x that results.
  KWPoint nowhere = KWGlyphPreview::originForLayer(500, {{0, 0}, {200, 0}}, empty);
  EXPECT_EQ(nowhere.x, 9223372036854775808.0) << "0/0 is not a number";
}

TEST(KWGlyphPreview, ThePartsNumbersOnARealView) {
  Sides s = squares();
  // The left side's 800 and -200 reach past the right's 700 and -150 at both ends, so the height
  // stays 1000 and the scale is 300 / 1300, about 0.230769, as in the origin test.
  setVerticalMetrics(*s.leftFont, 800, -200);
  setVerticalMetrics(*s.rightFont, 700, -150);
  KWGlyphPreview preview;
  preview.setLeftLayer(s.left);
  preview.setRightLayer(s.right);
  // The 600-wide view splits into three 200-wide panels: left at 0, overlay at 200 and right at
  // 400.
  KWPreviewPicture picture = preview.draw(boundsOf(600, 300));
  EXPECT_NEAR(preview.scale(), 0.230769, 1e-6);
  EXPECT_NEAR(preview.leftOrigin().x, 42.31, 0.005);
  EXPECT_EQ(preview.leftOrigin().y, 58);
  EXPECT_NEAR(preview.rightOrigin().x, 400 + 42.31, 0.005);
  EXPECT_EQ(preview.rightOrigin().y, 58);

  // The left square in the left panel: x from 42.31 + 100 s to 42.31 + 200 s.
  auto fills = primitivesWhere(picture, [](const KWPreviewPrimitive& p) {
    return p.kind == KWPreviewPrimitive::FillPath && p.color == kText;
  });
  ASSERT_EQ(fills.size(), 2u);
  const double scale = preview.scale();
  EXPECT_NEAR(xRange(fills[0]->path).first, preview.leftOrigin().x + 100 * scale, 1e-9);
  // The square's bottom edge at y 0 lands on the baseline, 58.
  EXPECT_NEAR(fills[0]->path.bounds().origin.y, 58, 1e-9);
  EXPECT_NEAR(xRange(fills[1]->path).first, preview.rightOrigin().x + 150 * scale, 1e-9);
}

TEST(KWGlyphPreview, OverlayShowsWhatOnlyOneSideCovers) {
  Sides s = squares();
  KWGlyphPreview preview;
  preview.setLeftLayer(s.left);
  preview.setRightLayer(s.right);
  KWPreviewPicture picture = preview.draw(boundsOf(600, 300));
  const double scale = preview.scale();
  // Both sides are drawn in the overlay panel from this one origin, 200 to the right of the left
  // origin, so their outlines line up.
  const double middleOrigin = preview.leftOrigin().x + 200;

  // Colour strips at both edges.
  auto strips = primitivesWhere(
      picture, [](const KWPreviewPrimitive& p) { return p.kind == KWPreviewPrimitive::FillRect; });
  // strips[0] is the background; each strip is 8 wide at an outer edge of the view, the left
  // colour at 0 and the right colour at 600 - 8 = 592.
  ASSERT_EQ(strips.size(), 3u); // background and two strips
  EXPECT_EQ(strips[1]->rect, (KWRect{{0, 0}, {8, 300}}));
  EXPECT_EQ(strips[1]->color, KWGlyphPreview::leftColor);
  EXPECT_EQ(strips[2]->rect, (KWRect{{592, 0}, {8, 300}}));
  EXPECT_EQ(strips[2]->color, KWGlyphPreview::rightColor);

  // Both outlines in the overlap colour, both placed on the same origin in the middle panel.
  auto overlap = primitivesOfColor(picture, kOverlap);
  ASSERT_EQ(overlap.size(), 2u);
  // overlap[0] is the left square at x 100 and overlap[1] the right one at x 150, both scaled by s
  // from the shared origin.
  EXPECT_NEAR(xRange(overlap[0]->path).first, middleOrigin + 100 * scale, 1e-9);
  EXPECT_NEAR(xRange(overlap[1]->path).first, middleOrigin + 150 * scale, 1e-9);

  // HEAD's outline outside the working copy's in crimson, and the reverse in green.
  auto outside = primitivesWhere(picture, [](const KWPreviewPrimitive& p) {
    return p.kind == KWPreviewPrimitive::FillOutside;
  });
  // Each FillOutside paints path only where mask does not cover it: first the right outline masked
  // by the left one, then the left masked by the right.
  ASSERT_EQ(outside.size(), 2u);
  EXPECT_EQ(outside[0]->color, KWGlyphPreview::rightColor);
  EXPECT_EQ(outside[0]->path, overlap[1]->path);
  EXPECT_EQ(outside[0]->mask, overlap[0]->path);
  EXPECT_EQ(outside[1]->color, KWGlyphPreview::leftColor);
  EXPECT_EQ(outside[1]->path, overlap[0]->path);
  EXPECT_EQ(outside[1]->mask, overlap[1]->path);
}

TEST(KWGlyphPreview, IdenticalOutlinesLeaveNothingColouredAndANewOutlineIsAllGreen) {
  Sides same = squares();
  // The right square moves to the left one's position, so the two outlines match.
  same.right->setShapes({});
  same.right->addShape(makeRect(100, 0, 100, 100));
  KWGlyphPreview preview;
  preview.setLeftLayer(same.left);
  preview.setRightLayer(same.right);
  KWPreviewPicture picture = preview.draw(boundsOf(600, 300));
  for (const auto* p : primitivesWhere(picture, [](const KWPreviewPrimitive& p) {
         return p.kind == KWPreviewPrimitive::FillOutside;
       }))
    EXPECT_TRUE(pathsNear(p->path, p->mask)) << "each outline is masked by an identical one";

  Sides added = squares();
  // With the right layer emptied, nothing masks the left square, and it becomes the one leftColor
  // fill.
  added.right->setShapes({});
  preview.setLeftLayer(added.left);
  preview.setRightLayer(added.right);
  picture = preview.draw(boundsOf(600, 300));
  auto green = primitivesWhere(picture, [](const KWPreviewPrimitive& p) {
    return p.kind == KWPreviewPrimitive::FillOutside && p.color == KWGlyphPreview::leftColor;
  });
  ASSERT_EQ(green.size(), 1u);
  EXPECT_FALSE(green[0]->path.isEmpty());
  EXPECT_TRUE(green[0]->mask.isEmpty()) << "nothing of HEAD's hides any of it";
}

TEST(KWGlyphPreview, AMissingSideShowsTheEmptySignAndNoOverlay) {
  struct Case {
    const char* what;
    bool left, right;
    double emptyPanelX; // negative: none
  };
  // The sign sits in the panel of the absent side: the right panel at 400 when only the left is
  // set, and the left panel at 0 when only the right is set.
  const Case cases[] = {
      {"left only", true, false, 400},
      {"right only", false, true, 0},
      {"neither: background only", false, false, -1},
  };
  for (const Case& c : cases) {
    Sides s = squares();
    KWGlyphPreview preview;
    if (c.left)
      preview.setLeftLayer(s.left);
    if (c.right)
      preview.setRightLayer(s.right);
    KWPreviewPicture picture = preview.draw(boundsOf(600, 300));
    auto signs = primitivesOfColor(picture, kRed);
    if (c.emptyPanelX < 0) {
      // Without any layer, only the background is drawn.
      EXPECT_EQ(picture.primitives.size(), 1u) << c.what;
      continue;
    }
    ASSERT_EQ(signs.size(), 1u) << c.what;
    // The middle 40 % of a 200 x 300 panel is 80 x 120; the sign is the centred 80 x 80 square.
    KWRect b = signs[0]->path.bounds();
    // An 80-wide sign centred in a 200-wide panel starts 60 in; vertically it starts at (300 - 80)
    // / 2 = 110.
    EXPECT_NEAR(b.origin.x, c.emptyPanelX + 60, 1e-6) << c.what;
    EXPECT_NEAR(b.size.width, 80, 1e-6) << c.what;
    EXPECT_NEAR(b.origin.y, 110, 1e-6) << c.what;
    EXPECT_NEAR(b.size.height, 80, 1e-6) << c.what;
    EXPECT_DOUBLE_EQ(signs[0]->lineWidth, 4) << c.what;
    EXPECT_TRUE(primitivesOfColor(picture, kOverlap).empty()) << c.what << ": no overlay";
    EXPECT_TRUE(primitivesOfColor(picture, KWGlyphPreview::leftColor).empty()) << c.what;
    EXPECT_EQ(primitivesOfColor(picture, kText).size(), 2u) << c.what << ": fill and open paths";
  }
}

TEST(KWGlyphPreview, InvalidMetricsAreLoggedAndLeaveOnlyTheBackground) {
  std::vector<std::string> lines;
  // Collects every log line into lines so the test can count what draw reports.
  KWLogCapture capture([&](const std::string& line) { lines.push_back(line); });
  auto detached = std::make_shared<KWLayer>(); // no master: all metrics 0
  KWGlyphPreview preview;
  preview.setLeftLayer(detached);
  KWPreviewPicture picture = preview.draw(boundsOf(600, 300));
  // Zero ascender and descender give no height, so draw logs one line and leaves only the
  // background.
  EXPECT_EQ(picture.primitives.size(), 1u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("invalid metrics"), std::string::npos);

  // Metrics mirrored around the baseline are a real height and draw.
  lines.clear();
  Sides s = squares();
  // 500 and -500 span 1000 units, the same height as the default metrics.
  setVerticalMetrics(*s.leftFont, 500, -500);
  preview.setLeftLayer(s.left);
  picture = preview.draw(boundsOf(600, 300));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(primitivesOfColor(picture, kText).size(), 2u);
}

TEST(KWGlyphPreview, SelectedElementsAreMarkedOnTheirSidePanel) {
  Sides s = squares();
  // One line node, two off-curve points and a curve node; this path is added after the square, so
  // paths().back() is this path.
  auto leftPath = makePath({line(100, 0), off(150, 50), off(180, 80), curve(200, 100)});
  s.left->addShape(leftPath);
  s.left->addAnchor(std::make_shared<KWAnchor>("top", KWPoint{250, 700}));
  auto component = makeComponent("a", {300, 0});
  s.right->addShape(component);
  auto leftPathOnLayer = s.left->paths().back();

  KWGlyphPreview preview;
  preview.setLeftLayer(s.left);
  preview.setRightLayer(s.right);
  // Each difference pairs a left value with a right one, and an empty Value marks an element that
  // exists only on the other side.
  preview.setDifferenceObjects({
      differenceOf(leftPathOnLayer->objectInNodesAtIndex(1), Value()), // off-curve, left only
      differenceOf(leftPathOnLayer->objectInNodesAtIndex(0), Value()), // on-curve
      differenceOf(s.left->anchorForName("top"), Value()),
      differenceOf(Value(), component), // only in HEAD: still marked on the right
  });
  KWPreviewPicture picture = preview.draw(boundsOf(600, 200)); // s = 200 / 200 + 2 = 3
  const double scale = preview.scale();
  // Map glyph units to view points from each side's origin and the preview's scale, so the
  // expected mark positions use the same placement as the drawing.
  const KWAffineTransform left = KWPreviewTransform(preview.leftOrigin(), scale);
  const KWAffineTransform right = KWPreviewTransform(preview.rightOrigin(), scale);
  const KWPreviewColor halo = KWGlyphPreview::handleFrameColor;

  struct Mark {
    const char* what;
    KWPreviewPrimitive::Kind kind;
    KWPreviewColor color;
    KWRect bounds;
    double lineWidth;
  };
  // Expected mark centres: the off-curve point, the on-curve point and the anchor, all mapped into
  // the left panel.
  KWPoint offCurve = left.apply({150, 50}), onCurve = left.apply({100, 0});
  KWPoint anchor = left.apply({250, 700});
  // Each mark is a halo in handleFrameColor drawn under a core in the side's colour; their sizes
  // are fixed in view points, not scaled with the glyph.
  const Mark marks[] = {
      {"off-curve halo: circle of radius 2.5",
       KWPreviewPrimitive::FillPath,
       halo,
       {{offCurve.x - 2.5, offCurve.y - 2.5}, {5, 5}},
       0},
      {"off-curve core: radius 1.5",
       KWPreviewPrimitive::FillPath,
       KWGlyphPreview::leftColor,
       {{offCurve.x - 1.5, offCurve.y - 1.5}, {3, 3}},
       0},
      {"on-curve halo: square of side 6",
       KWPreviewPrimitive::FillPath,
       halo,
       {{onCurve.x - 3, onCurve.y - 3}, {6, 6}},
       0},
      {"on-curve core: side 4",
       KWPreviewPrimitive::FillPath,
       KWGlyphPreview::leftColor,
       {{onCurve.x - 2, onCurve.y - 2}, {4, 4}},
       0},
      {"anchor halo: X over 6 x 6, 3 wide",
       KWPreviewPrimitive::StrokePath,
       halo,
       {{anchor.x - 3, anchor.y - 3}, {6, 6}},
       3},
      {"anchor core: 1.2 wide",
       KWPreviewPrimitive::StrokePath,
       KWGlyphPreview::leftColor,
       {{anchor.x - 3, anchor.y - 3}, {6, 6}},
       1.2},
  };
  // The marks follow the outlines, the overlay and the strips, in the order of the selection.
  auto drawn = primitivesWhere(picture, [&](const KWPreviewPrimitive& p) {
    // Halo-coloured primitives, plus leftColor ones that are neither strips nor outside fills,
    // leave only the marks of the left-side elements.
    return p.color == halo ||
           (p.color == KWGlyphPreview::leftColor && p.kind != KWPreviewPrimitive::FillRect &&
            p.kind != KWPreviewPrimitive::FillOutside);
  });
  // Six primitives, two for each selected left element; the component appears only in the right
  // colour and is checked below.
  ASSERT_EQ(drawn.size(), std::size(marks));
  for (size_t i = 0; i < std::size(marks); ++i) {
    const Mark& m = marks[i];
    EXPECT_EQ(drawn[i]->kind, m.kind) << m.what;
    EXPECT_EQ(drawn[i]->color, m.color) << m.what;
    KWRect b = drawn[i]->path.bounds();
    EXPECT_NEAR(b.origin.x, m.bounds.origin.x, 1e-6) << m.what;
    EXPECT_NEAR(b.origin.y, m.bounds.origin.y, 1e-6) << m.what;
    EXPECT_NEAR(b.size.width, m.bounds.size.width, 1e-6) << m.what;
    EXPECT_NEAR(b.size.height, m.bounds.size.height, 1e-6) << m.what;
    EXPECT_DOUBLE_EQ(drawn[i]->lineWidth, m.lineWidth) << m.what;
  }

  // The component: its outline (the square moved by 300) in crimson on the right panel.
  auto crimson = primitivesWhere(picture, [](const KWPreviewPrimitive& p) {
    return p.kind == KWPreviewPrimitive::FillPath && p.color == KWGlyphPreview::rightColor;
  });
  ASSERT_EQ(crimson.size(), 1u);
  KWRect b = crimson[0]->path.bounds();
  // The square's x of 150 plus the component's offset of 300 puts its left edge at 450 units in
  // the right panel.
  EXPECT_NEAR(b.origin.x, right.apply({450, 0}).x, 1e-6);
  EXPECT_NEAR(b.size.width, 100 * scale, 1e-6);
}

TEST(KWGlyphPreview, LayersFollowTheSelectedElements) {
  Sides s = squares();
  // A second glyph b on each side, each with a top anchor, so that differences can point outside
  // glyph a.
  auto otherLeft = addGlyph(*s.leftFont, "b", {}, 300);
  otherLeft->addAnchor(std::make_shared<KWAnchor>("top", KWPoint{10, 10}));
  auto otherRight = addGlyph(*s.rightFont, "b", {}, 300);
  otherRight->addAnchor(std::make_shared<KWAnchor>("top", KWPoint{10, 20}));
  KWGlyphPreview preview;
  preview.setLeftLayer(s.left);
  preview.setRightLayer(s.right);
  // The only difference is b's anchor on the right side, so draw switches the right layer to b and
  // leaves the left layer as it was.
  preview.setDifferenceObjects({differenceOf(Value(), otherRight->anchorForName("top"))});
  preview.draw(boundsOf(600, 300));
  EXPECT_EQ(preview.leftLayer(), s.left);
  EXPECT_EQ(preview.rightLayer(), otherRight) << "a difference only in HEAD moves that side";

  // b's left anchor sets the left layer, and a path of a's right layer sets the right one.
  preview.setDifferenceObjects({differenceOf(otherLeft->anchorForName("top"), Value()),
                                differenceOf(Value(), s.right->paths()[0])});
  preview.draw(boundsOf(600, 300));
  EXPECT_EQ(preview.leftLayer(), otherLeft);
  EXPECT_EQ(preview.rightLayer(), s.right) << "later nodes win";

  // An empty selection changes neither layer.
  preview.setDifferenceObjects({});
  preview.draw(boundsOf(600, 300));
  EXPECT_EQ(preview.leftLayer(), otherLeft) << "the layers stay for later pictures";
}
