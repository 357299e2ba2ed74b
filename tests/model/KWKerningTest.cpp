/*
 * Tests kerning on the font: tables kept per master and per direction, keyed by a left id and then
 * a right id. Each id is either a glyph id or a kerning group id built from a glyph's group name.
 * The fixture gives T and V their own right groups and puts o and e in one shared left group, so a
 * single group pair covers several glyph pairs. The reads show that the raw direction numbers 0
 * and 4 passed to the setters and removers line up with the LTR and vertical directions.
 */
#include "KWModelFixtures.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

using test::addGlyph;
using test::makeFont;

// Builds a fresh font with T, o, e and V for each test, so kerning written by one test cannot
// affect another.
class KWKerningTest : public ::testing::Test {
protected:
  void SetUp() override {
    font = makeFont();
    addGlyph(*font, "T");
    addGlyph(*font, "o");
    addGlyph(*font, "e");
    addGlyph(*font, "V");
    T = font->glyphForName("T");
    o = font->glyphForName("o");
    e = font->glyphForName("e");
    V = font->glyphForName("V");
    T->rightKerningGroup = "T";
    V->rightKerningGroup = "V";
    o->leftKerningGroup = "o";
    // Putting o and e in the same group lets a single group pair kern T against both.
    e->leftKerningGroup = "o";
  }
  // Reads kerning only for master "m1"; the direction defaults to left to right.
  double kern(const std::shared_ptr<KWGlyph>& a, const std::shared_ptr<KWGlyph>& b,
              uint8_t direction = KWKerningDirectionLTR) {
    return font->kerningForFontMasterID("m1", a.get(), b.get(), direction);
  }
  std::shared_ptr<KWFont> font;
  std::shared_ptr<KWGlyph> T, o, e, V;
};

TEST_F(KWKerningTest, ResolutionPrefersGlyphPairsThenMixedThenGroups) {
  // A glyph's right group becomes a left-side key with the prefix "@MMK_L_", and a left group
  // becomes a right-side key with the prefix "@MMK_R_".
  EXPECT_EQ(T->rightKerningGroupId(), "@MMK_L_T");
  EXPECT_EQ(o->leftKerningGroupId(), "@MMK_R_o");
  EXPECT_EQ(kern(T, o), KWNoKerning);
  font->setKerningForFontMasterID("m1", "@MMK_L_T", "@MMK_R_o", -80, 0);
  EXPECT_EQ(kern(T, o), -80);
  // e shares group "o", so the group pair gives -80 for T,e as well.
  EXPECT_EQ(kern(T, e), -80);
  font->setKerningForFontMasterID("m1", "@MMK_L_T", "id-e", -60, 0); // group-glyph
  EXPECT_EQ(kern(T, e), -60);
  font->setKerningForFontMasterID("m1", "id-T", "@MMK_R_o", -70, 0); // glyph-group
  // The glyph-group pair now outranks the group-glyph pair for T,e.
  EXPECT_EQ(kern(T, e), -70);
  EXPECT_EQ(kern(T, o), -70);
  font->setKerningForFontMasterID("m1", "id-T", "id-o", -90, 0); // glyph-glyph
  // The glyph-glyph pair outranks the rest, but only for T,o; T,e stays at -70.
  EXPECT_EQ(kern(T, o), -90);
  EXPECT_EQ(kern(V, o), KWNoKerning);
  EXPECT_EQ(kern(o, T), KWNoKerning); // order matters
  // Master "m2" has no pairs, so its lookup finds nothing.
  EXPECT_EQ(font->kerningForFontMasterID("m2", T.get(), o.get(), 0), KWNoKerning);
  EXPECT_EQ(kern(T, o, KWKerningDirectionRTL), KWNoKerning); // directions are separate
}

TEST_F(KWKerningTest, RemoveDropsEmptyRowsAndIgnoresAbsentKeys) {
  font->setKerningForFontMasterID("m1", "id-T", "id-o", -10, 0);
  font->setKerningForFontMasterID("m1", "id-T", "id-e", -20, 0);
  font->removeKerningForFontMasterID("m1", "id-T", "id-x", 0);
  font->removeKerningForFontMasterID("m9", "id-T", "id-o", 0);
  // None of these four removals matches a stored pair: the right id, the master, the direction or
  // the keys differ.
  font->removeKerningForFontMasterID("m1", "id-T", "id-o", 4);
  font->removeKerningForFontMasterID("m1", "", "", 0);
  EXPECT_EQ(font->kerningPairs("m1", 0)->at("id-T").size(), 2u);
  font->removeKerningForFontMasterID("m1", "id-T", "id-o", 0);
  font->removeKerningForFontMasterID("m1", "id-T", "id-e", 0);
  // Removing the last pair of a row drops the row, and an empty master table is dropped too, so
  // the lookup returns nullptr.
  EXPECT_EQ(font->kerningPairs("m1", 0), nullptr);
  EXPECT_TRUE(font->masterKerning("m1", 0).isAbsent());
}

TEST_F(KWKerningTest, PairsUnderNoKeyAreNotWritten) {
  font->setKerningForFontMasterID("", "id-T", "id-o", -10, 0);
  font->setKerningForFontMasterID("m1", "", "id-o", -10, 0);
  font->setKerningForFontMasterID("m1", "id-T", "id-o", -10, 7);
  // None of the three writes lands in the LTR table: an empty master id, an empty left id and
  // direction 7 each leave it empty.
  EXPECT_TRUE(font->valueForKey("kerningLTR").dictionaryValue().empty());
}

TEST_F(KWKerningTest, ValueFormRoundTripsAndStaysSorted) {
  font->setKerningForFontMasterID("m1", "id-T", "id-o", -10, 4);
  font->setKerningForFontMasterID("m1", "@MMK_L_A", "@MMK_R_B", 5.5, 4);
  font->setKerningForFontMasterID("m1", "@MMK_L_A", "@MMK_R_A", 1, 4);
  EXPECT_EQ(kern(T, o, KWKerningDirectionVertical), -10);
  Value table = font->masterKerning("m1", 4);
  // Keys are listed sorted, so "@MMK_L_A" comes before "id-T" and "@MMK_R_A" before "@MMK_R_B",
  // though both were inserted later.
  EXPECT_EQ(table.description(),
            "{@MMK_L_A = {@MMK_R_A = 1; @MMK_R_B = 5.5;}; id-T = {id-o = -10;};}");
  auto other = makeFont();
  // Only the vertical tables are copied across, so the other font has nothing under direction 0.
  other->setValueForKey(font->valueForKey("kerningVertical"), "kerningVertical");
  EXPECT_EQ(other->masterKerning("m1", 4), table);
  EXPECT_TRUE(other->masterKerning("m1", 0).isAbsent());
}

TEST_F(KWKerningTest, VerticalPairsUseBottomAndTopGroups) {
  T->bottomKerningGroup = "flat";
  o->topKerningGroup = "round";
  // Vertical lookups use the first glyph's bottom group and the second glyph's top group, with the
  // same L and R prefixes.
  font->setKerningForFontMasterID("m1", "@MMK_L_flat", "@MMK_R_round", 30, 4);
  EXPECT_EQ(kern(T, o, KWKerningDirectionVertical), 30);
  EXPECT_EQ(kern(T, o), KWNoKerning);
}

} // namespace
} // namespace kw
