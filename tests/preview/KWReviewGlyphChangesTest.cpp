// What the review page says about a changed glyph: captions for what its picture shows, words for
// what the picture cannot show, and the metric lines drawn beneath its outlines.

#include "preview/KWReviewGlyphChanges.h"

#include "KWPreviewTestSupport.h"
#include "base/KWLocalization.h"
#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceRowTitles.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "preview/KWGlyphPreview.h"
#include "preview/KWPreviewMetricLines.h"
#include "preview/KWPreviewSubjects.h"

#include <gtest/gtest.h>

using namespace kw;
using namespace kw::test;

namespace {

struct Compared {
  std::shared_ptr<KWFont> left, right;
  KWDifferenceList roots;
  KWDifferenceRef glyph(const std::string& name) const {
    for (const KWDifferenceRef& root : roots)
      if (root->title() == KWLocalizedString("Dazura"))
        for (const KWDifferenceRef& glyph : *root->children())
          if (KWRowTitle(*glyph) == name)
            return glyph;
    return nullptr;
  }
};

// Glyph "a" (a square at x 100, 500 wide) in HEAD; `edit` makes the working copy's.
Compared compareEdited(const std::function<void(KWLayer&)>& edit) {
  Compared c;
  c.right = makeFont();
  c.left = makeFont();
  for (const auto& font : {c.left, c.right})
    addGlyph(*font, "a", {"0061"}, 500)->addShape(makeRect(100, 0, 100, 100));
  edit(*c.left->glyphForName("a")->layers()[0]);
  c.roots = KWCompareFonts::compareFont(*c.left, *c.right, c.left->fontMasters(),
                                        c.right->fontMasters(), nullptr);
  return c;
}

} // namespace

TEST(ReviewGlyphChanges, CaptionsSayWhatThePictureShowsAndWordsWhatItCannot) {
  struct Case {
    const char* name;
    std::function<void(KWLayer&)> edit;
    std::vector<std::string> captions; // empty: no picture
    size_t unseen;
  };
  const Case cases[] = {
      {"advance only", [](KWLayer& l) { l.width = 560; }, {"advance 500 → 560"}, 0},
      {"square moved",
       [](KWLayer& l) {
         l.setShapes({});
         l.addShape(makeRect(150, 0, 100, 100));
       },
       {"4 nodes moved"},
       0},
      {"advance and outline, advance first",
       [](KWLayer& l) {
         l.width = 716;
         l.setShapes({});
         l.addShape(makeRect(100, 0, 100, 100));
         l.addShape(makeRect(300, 0, 50, 50));
       },
       {"advance 500 → 716", "1 path added"},
       0},
      {"anchor added",
       [](KWLayer& l) {
         l.addAnchor(std::make_shared<KWAnchor>("top", KWPoint{250, 700}));
       },
       {"1 anchor added"},
       0},
      {"user data only: no picture",
       [](KWLayer& l) {
         l.userData = Value(Value::Dictionary{{"note", Value("checked")}});
       },
       {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Compared compared = compareEdited(c.edit);
    const KWDifferenceRef glyph = compared.glyph("a");
    ASSERT_TRUE(glyph);
    const KWReviewGlyphChanges changes = KWReviewGlyphChangesOf(*glyph);
    if (c.captions.empty()) {
      EXPECT_TRUE(changes.layers.empty());
    } else {
      ASSERT_EQ(changes.layers.size(), 1u);
      EXPECT_EQ(changes.layers[0].captions, c.captions);
      EXPECT_EQ(changes.layers[0].master, "Regular");
      EXPECT_EQ(changes.layers[0].left, compared.left->glyphForName("a")->layers()[0]);
      EXPECT_EQ(changes.layers[0].right, compared.right->glyphForName("a")->layers()[0]);
    }
    EXPECT_EQ(changes.unseen.size(), c.unseen);
    for (const std::string& line : changes.unseen)
      EXPECT_EQ(line.find("<KW"), std::string::npos) << line;
  }
}

TEST(ReviewGlyphChanges, MetricLinesShowBaselineMetricsAndBothAdvances) {
  // The 600 x 300 view with ascender 800 and descender -200: scale 0.230769, a 500 wide layer
  // at x 42.31 of its panel, baseline at y 58.
  const Compared compared = compareEdited([](KWLayer& l) { l.width = 600; });
  for (const auto& font : {compared.left, compared.right})
    setVerticalMetrics(*font, 800, -200);
  auto left = compared.left->glyphForName("a")->layers()[0];
  auto right = compared.right->glyphForName("a")->layers()[0];
  const KWPreviewPicture picture =
      KWLayersPreviewPicture(left, right, compared.roots, "a", {600, 300});

  const double scale = 300 / (1000 * static_cast<double>(1.3f));
  auto lines = [&](const KWPreviewColor& color) {
    std::vector<std::pair<KWPoint, KWPoint>> found;
    for (const auto* p : primitivesOfColor(picture, color))
      if (p->kind == KWPreviewPrimitive::StrokePath && p->path.elementCount() == 2)
        found.emplace_back(p->path.elements()[0].points[0], p->path.elements()[1].points[0]);
    return found;
  };
  // The baseline across each of the three panels.
  auto baselines = lines(KWPreviewBaselineColor);
  ASSERT_EQ(baselines.size(), 3u);
  for (const auto& [from, to] : baselines) {
    EXPECT_NEAR(from.y, 58, 1e-9);
    EXPECT_NEAR(to.x - from.x, 200, 1e-9);
  }
  // Ascender and descender on every panel (the font has no cap or x-height).
  auto metricLines = lines(KWPreviewMetricLineColor);
  ASSERT_EQ(metricLines.size(), 6u); // the overlay has them too
  EXPECT_NEAR(metricLines[0].first.y, 58 + 800 * scale, 1e-6);
  EXPECT_NEAR(metricLines[1].first.y, 58 - 200 * scale, 1e-6);

  // The working copy's advance (600) in green on the left panel and in the overlay, HEAD's (500)
  // in crimson on the right panel and in the overlay, each from descender to ascender.
  auto xs = [&](const std::vector<std::pair<KWPoint, KWPoint>>& found) {
    std::vector<double> x;
    for (const auto& [from, to] : found) {
      EXPECT_NEAR(from.x, to.x, 1e-9);
      EXPECT_NEAR(to.y - from.y, 1000 * scale, 1e-6);
      x.push_back(from.x);
    }
    return x;
  };
  const double leftOrigin = (200 - 600 * scale) / 2, rightOrigin = 400 + (200 - 500 * scale) / 2;
  const std::vector<double> green = xs(lines(KWGlyphPreview::leftColor));
  const std::vector<double> crimson = xs(lines(KWGlyphPreview::rightColor));
  ASSERT_EQ(green.size(), 4u);
  ASSERT_EQ(crimson.size(), 4u);
  EXPECT_NEAR(green[0], leftOrigin, 1e-9);
  EXPECT_NEAR(green[1], leftOrigin + 600 * scale, 1e-9);
  EXPECT_NEAR(crimson[0], rightOrigin, 1e-9);
  EXPECT_NEAR(crimson[1], rightOrigin + 500 * scale, 1e-9);
  // In the overlay both advances start at the working copy's origin.
  EXPECT_NEAR(crimson[3] - crimson[2], 500 * scale, 1e-9);
  EXPECT_NEAR(green[3] - green[2], 600 * scale, 1e-9);
  EXPECT_NEAR(green[2], leftOrigin + 200, 1e-9);
  EXPECT_NEAR(crimson[2], leftOrigin + 200, 1e-9);

  // Beneath the outlines: every line comes before the first filled outline.
  size_t lastLine = 0, firstOutline = picture.primitives.size();
  for (size_t i = 0; i < picture.primitives.size(); ++i) {
    const auto& p = picture.primitives[i];
    if (p.kind == KWPreviewPrimitive::StrokePath && p.lineWidth == 1)
      lastLine = i;
    if (p.kind == KWPreviewPrimitive::FillPath && firstOutline == picture.primitives.size())
      firstOutline = i;
  }
  EXPECT_LT(lastLine, firstOutline);
}
