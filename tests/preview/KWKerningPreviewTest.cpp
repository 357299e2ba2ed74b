// The kerning preview: representative glyphs, sample sequences, bands and the set rows.

#include "preview/KWKerningPreview.h"

#include "KWPreviewTestSupport.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKerning.h"
#include "model/KWKerning.h"

#include <gtest/gtest.h>

using namespace kw;
using namespace kw::test;

namespace {

std::shared_ptr<KWGlyph> glyph(const KWFont& font, const std::string& name) {
  return font.glyphForName(name);
}

// Sets subCategory to Uppercase or Lowercase, which the sample sequences use when choosing context
// glyphs.
void addCased(KWFont& font, const std::string& name, std::vector<std::string> unicodes, bool upper,
              double width = 500) {
  addGlyph(font, name, std::move(unicodes), width);
  font.glyphForName(name)->subCategory = upper ? "Uppercase" : "Lowercase";
}

// Null entries show as <missing>, so absent pair members stay visible when sequences are compared.
std::vector<std::string> names(const KWSampleSequence& sequence) {
  std::vector<std::string> out;
  for (const auto& g : sequence)
    out.push_back(g ? g->name() : "<missing>");
  return out;
}

// A kerning difference with the first and second key of each side; nullopt leaves that key unset.
std::shared_ptr<KWDifferenceKerning> pair(std::optional<std::string> leftFirst,
                                          std::optional<std::string> leftSecond,
                                          std::optional<std::string> rightFirst,
                                          std::optional<std::string> rightSecond) {
  auto node = std::make_shared<KWDifferenceKerning>();
  node->setLeftFirstKey(std::move(leftFirst));
  node->setLeftSecondKey(std::move(leftSecond));
  node->setRightFirstKey(std::move(rightFirst));
  node->setRightSecondKey(std::move(rightSecond));
  return node;
}

} // namespace

TEST(KWKerningPreview, RepresentativeGlyphOfAGroup) {
  auto font = makeFont();
  for (const char* name : {"D", "O", "Q", "V"})
    addGlyph(*font, name);
  // D is in right group O while O itself is not, Q is in both O groups, and V is in left group V.
  glyph(*font, "D")->rightKerningGroup = "O";
  glyph(*font, "Q")->rightKerningGroup = "O";
  glyph(*font, "Q")->leftKerningGroup = "O";
  glyph(*font, "V")->leftKerningGroup = "V";

  struct Case {
    const char* what;
    std::string key;
    const char* expected; // null: none
  };
  // An id key finds the glyph it names. @MMK_L_ groups match right kerning groups, so @MMK_L_O
  // finds D, the first member in font order. @MMK_R_ groups match left kerning groups, so @MMK_R_O
  // finds Q.
  const Case cases[] = {
      {"a glyph id", "id-V", "V"},
      {"an unknown id", "id-W", nullptr},
      {"the group's namesake is not in it: first member in font order", "@MMK_L_O", "D"},
      {"second-member group: left groups count", "@MMK_R_O", "Q"},
      {"the namesake is in the group", "@MMK_R_V", "V"},
      {"no member", "@MMK_L_X", nullptr},
  };
  for (const Case& c : cases) {
    auto found = KWKerningPreview::glyphForGroupID(c.key, *font);
    EXPECT_EQ(found ? found->name() : "<none>", c.expected ? c.expected : "<none>") << c.what;
  }
  // Once O joins right group O, O is chosen over D, even though D comes first.
  glyph(*font, "O")->rightKerningGroup = "O";
  EXPECT_EQ(KWKerningPreview::glyphForGroupID("@MMK_L_O", *font)->name(), "O")
      << "the namesake wins once it is in the group";
}

TEST(KWKerningPreview, SampleSequencesHaveContextMatchingTheCase) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> context; // name, unicode
    std::optional<std::string> first, second;
    std::vector<std::string> expected;
  };
  const std::vector<std::pair<std::string, std::string>> latin = {{"H", "0048"}, {"n", "006E"}};
  // Uppercase members get H on both sides, and a lowercase first member gets n before it. Without
  // H, En or a bar is used. With no context glyph, only the pair remains. No context is added next
  // to a missing member, and none follows when the second key is absent.
  const Case cases[] = {
      {"two uppercase glyphs", latin, "id-A", "id-V", {"H", "A", "V", "H"}},
      {"no H: Cyrillic En",
       {{"En", "041D"}, {"Eta", "0397"}},
       "id-A",
       "id-V",
       {"En", "A", "V", "En"}},
      {"lowercase first, uppercase second", latin, "id-a", "id-V", {"n", "a", "V", "H"}},
      {"only the bar", {{"bar", "007C"}}, "id-a", "id-V", {"bar", "a", "V", "bar"}},
      {"no context glyph at all", {}, "id-A", "id-V", {"A", "V"}},
      {"second member missing: no context after it",
       latin,
       "id-A",
       "id-nothing",
       {"H", "A", "<missing>"}},
      {"first member missing", latin, "id-nothing", "id-V", {"<missing>", "V", "H"}},
      {"first key only", latin, "id-A", std::nullopt, {"H", "A"}},
  };
  for (const Case& c : cases) {
    auto font = makeFont();
    addCased(*font, "A", {"0041"}, true);
    addCased(*font, "V", {"0056"}, true);
    addCased(*font, "a", {"0061"}, false);
    for (const auto& [name, unicode] : c.context)
      addCased(*font, name, {unicode}, unicode == "0048");
    EXPECT_EQ(names(KWKerningPreview::dazuraForFirstKey(c.first, c.second, *font)), c.expected)
        << c.what;
  }
}

TEST(KWKerningPreview, KerningBandsSpanTheMetricsAndMoveThePen) {
  KWKerningPreview preview;
  // At 0.2, 1000 units of metrics become 200 points.
  preview.setScale(0.2);
  const KWGlyphMetrics metrics{.ascender = 800, .descender = -200};
  struct Case {
    const char* what;
    double kerning;
    std::optional<KWRect> band;
    std::optional<KWPreviewColor> color;
    double penX;
  };
  // -50 x 0.2 gives a 10-wide band from 90 to 100 and moves the pen back to 90. +30 gives a 6-wide
  // band after the pen and moves it to 106. 0.05 and twice KWNoKerning draw nothing and leave the
  // pen at 100.
  const Case cases[] = {
      {"-50 at 0.2: 10 units wide, ending at the pen", -50, KWRect{{90, -17}, {10, 217}},
       KWKerningPreview::negativeKerningColor, 90},
      {"positive: after the pen, yellow", 30, KWRect{{100, -17}, {6, 217}},
       KWKerningPreview::positiveKerningColor, 106},
      {"0.05: nothing", 0.05, std::nullopt, std::nullopt, 100},
      {"no kerning", KWNoKerning * 2, std::nullopt, std::nullopt, 100},
  };
  for (const Case& c : cases) {
    KWPreviewPicture picture;
    // Returns the pen moved by the scaled kerning and appends at most one band to picture.
    KWPoint pen = preview.drawKerningRect(c.kerning, {100, 40}, metrics, picture);
    EXPECT_DOUBLE_EQ(pen.x, c.penX) << c.what;
    EXPECT_EQ(pen.y, 40) << c.what;
    if (!c.band) {
      EXPECT_TRUE(picture.primitives.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(picture.primitives.size(), 1u) << c.what;
    const KWRect& r = picture.primitives[0].rect;
    EXPECT_NEAR(r.origin.x, c.band->origin.x, 1e-9) << c.what;
    EXPECT_NEAR(r.origin.y, c.band->origin.y, 1e-9) << c.what;
    EXPECT_NEAR(r.size.width, c.band->size.width, 1e-9) << c.what;
    EXPECT_NEAR(r.size.height, c.band->size.height, 1e-9) << c.what;
    EXPECT_EQ(picture.primitives[0].color, *c.color) << c.what;
  }
}

TEST(KWKerningPreview, BothHalvesSetThePairAsEachVersionKernsIt) {
  auto left = makeFont(), right = makeFont();
  for (auto* font : {left.get(), right.get()}) {
    addCased(*font, "H", {"0048"}, true, 700);
    addCased(*font, "T", {"0054"}, true, 600);
    addCased(*font, "V", {"0056"}, true, 650);
    font->glyphForName("T")->leftKerningGroup = "T";
  }
  // Both fonts have the same glyphs, and only the T-V kerning differs: -80 on the left, +20 on the
  // right.
  left->setKerningForFontMasterID("m1", "id-T", "id-V", -80, KWKerningDirectionLTR);
  right->setKerningForFontMasterID("m1", "id-T", "id-V", 20, KWKerningDirectionLTR);
  KWKerningPreview preview;
  preview.setFonts(left, right);
  preview.setMasters(left->fontMasters()[0], right->fontMasters()[0]);
  // A group whose first child is the pair counts like the pair.
  auto group =
      KWDifferenceGroup::make(KWRowKind::kerningRoot, {pair("id-T", "id-V", "id-T", "id-V")});
  preview.setDifferenceObjects({group});
  // Wide enough for both samples at the height's scale.
  KWPreviewPicture picture = preview.draw({{0, 0}, {1400, 260}});

  const double s = 260 / (1000 * 1.2999999523162842); // 0.2
  EXPECT_NEAR(preview.scale(), s, 1e-12);
  EXPECT_EQ(preview.metrics().ascender, 800);
  EXPECT_EQ(preview.metrics().descender, -200);
  auto bands = primitivesWhere(picture, [](const KWPreviewPrimitive& p) {
    // Alpha below 1 keeps the translucent kerning bands and drops opaque rects.
    return p.kind == KWPreviewPrimitive::FillRect && p.color.rgba.alpha < 1;
  });
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0]->color, KWKerningPreview::negativeKerningColor);
  EXPECT_EQ(bands[1]->color, KWKerningPreview::positiveKerningColor);
  // H T V H: 700 + 600 - 80 + 650 + 700 = 2570 units, centred in the 700-wide left half.
  const double leftStart = (700 - 2570 * s) / 2;
  EXPECT_NEAR(bands[0]->rect.origin.x, leftStart + (700 + 600 - 80) * s, 1e-9);
  EXPECT_NEAR(bands[0]->rect.size.width, 80 * s, 1e-9);
  // The right sample is 700 + 600 + 20 + 650 + 700 = 2670 units; its band starts 1300 units in,
  // after H and T, because positive kerning is drawn after the pen.
  const double rightStart = 700 + (700 - 2670 * s) / 2;
  EXPECT_NEAR(bands[1]->rect.origin.x, rightStart + 1300 * s, 1e-9);
  // Four glyphs a side, baseline at the descender depth.
  auto glyphs = primitivesWhere(picture, [](const KWPreviewPrimitive& p) {
    return p.kind == KWPreviewPrimitive::FillPath && p.color == KWKerningPreview::glyphColor;
  });
  EXPECT_EQ(glyphs.size(), 8u);

  // Anything but a kerning pair first leaves the view white.
  preview.setDifferenceObjects({differenceOf(Value(), Value()), group});
  picture = preview.draw({{0, 0}, {1400, 260}});
  ASSERT_EQ(picture.primitives.size(), 1u);
  EXPECT_EQ(picture.primitives[0].color, KWKerningPreview::backgroundColor);
}

TEST(KWKerningPreview, ASampleWiderThanItsHalfIsDrawnSmallerNotCut) {
  auto font = makeFont();
  addCased(*font, "H", {"0048"}, true, 700);
  addCased(*font, "T", {"0054"}, true, 600);
  addCased(*font, "V", {"0056"}, true, 650);
  KWKerningPreview preview;
  preview.setFonts(font, font);
  preview.setMasters(font->fontMasters()[0], font->fontMasters()[0]);
  preview.setDifferenceObjects({pair("id-T", "id-V", "id-T", "id-V")});
  const double byHeight = 260 / (1000 * 1.2999999523162842);
  // At 1400 the height's scale still fits. At 1000 and below, each 2650-unit sample is scaled to
  // 92 % of half the width, so 500 x 0.92 / 2650 is about 0.174 at 1000, and all eight glyphs are
  // still drawn.
  for (double width : {1400.0, 1000.0, 600.0, 300.0}) {
    KWPreviewPicture picture = preview.draw({{0, 0}, {width, 260}});
    // H T V H: 2650 units a side; the height's scale while it fits its half with a margin.
    EXPECT_NEAR(preview.scale(), std::min(byHeight, width / 2 * 0.92 / 2650), 1e-12) << width;
    auto glyphs = primitivesWhere(picture, [](const KWPreviewPrimitive& p) {
      return p.kind == KWPreviewPrimitive::FillPath && p.color == KWKerningPreview::glyphColor;
    });
    EXPECT_EQ(glyphs.size(), 8u) << width;
  }
}

TEST(KWKerningPreview, AMissingGlyphIsAnEmptySignCentredAsDrawn) {
  auto font = makeFont();
  addCased(*font, "H", {"0048"}, true, 700);
  addCased(*font, "A", {"0041"}, true, 600);
  KWKerningPreview preview;
  preview.setFonts(font, font);
  preview.setMasters(font->fontMasters()[0], font->fontMasters()[0]);
  // The left second key names no glyph, so the left sample is H A followed by a sign, while the
  // right sample is H A A H.
  preview.setDifferenceObjects({pair("id-A", "id-gone", "id-A", "id-A")});
  KWPreviewPicture picture = preview.draw({{0, 0}, {1000, 260}});
  const double s = preview.scale();
  auto signs = primitivesOfColor(picture, KWPreviewColor::fixed(1, 0, 0, 0.6));
  ASSERT_EQ(signs.size(), 1u);
  // H A <missing>: 700 + 600 + 500 units, the sign after both glyphs, 500 units square.
  const double start = (500 - 1800 * s) / 2;
  KWRect b = signs[0]->path.bounds();
  EXPECT_NEAR(b.origin.x, start + 1300 * s, 1e-9);
  EXPECT_NEAR(b.size.width, 500 * s, 1e-9);
  EXPECT_NEAR(b.origin.y, 200 * s, 1e-9) << "on the baseline";
  // The sign's stroke is a twentieth of its side: 500 s / 20.
  EXPECT_NEAR(signs[0]->lineWidth, 500 * s / 20, 1e-9);
}
