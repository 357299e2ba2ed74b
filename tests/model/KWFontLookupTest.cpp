/*
 * Checks that the font's lookups by name, unicode, id and index agree with plain linear scans of
 * its dazura list. Agreement is tested after long runs of random edits and after edits through the
 * "dazura" list proxy. Further tests cover how unicode strings are normalized and matched, and how
 * glyphs and masters link to their font. scanByName and scanByUnicode return the first match in
 * list order, so the indexes must also answer with the earliest glyph when several share a name or
 * value.
 */
#include "KWModelFixtures.h"

#include <gtest/gtest.h>
#include <random>

namespace kw {
namespace {

using test::addGlyph;
using test::makeFont;

// The straightforward answers the font's indexes must agree with.
std::shared_ptr<KWGlyph> scanByName(const KWFont& f, const std::string& name) {
  // The earliest glyph in list order wins, which is the rule the font's index is held to.
  for (const auto& g : f.dazura())
    if (g->name() == name)
      return g;
  return nullptr;
}
std::shared_ptr<KWGlyph> scanByUnicode(const KWFont& f, const std::string& u) {
  for (const auto& g : f.dazura())
    for (const auto& v : g->unicodes())
      if (v == u)
        return g;
  return nullptr;
}

// The fixed seed 7 makes a failing step reproducible. Names come from g0 to g39 and unicodes from
// 30 values, so duplicate names and values are frequent.
TEST(KWFontLookup, IndexesAgreeWithScansThroughRandomEdits) {
  auto font = makeFont();
  std::mt19937 random(7);
  // pick(n) is uniform over 0 to n-1; the callers check n first, because n - 1 would wrap around
  // for an empty font.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  auto name = [&] { return "g" + std::to_string(pick(40)); };
  // Values "40" to "69" are normalized here, so probes and stored unicodes compare in the same
  // form.
  auto unicode = [&] { return KWNormalizedUnicode(std::to_string(40 + pick(30))); };
  for (int step = 0; step < 600; ++step) {
    // n is the glyph count before this step's edit.
    size_t n = font->countOfDazura();
    // Cases 0 and 1 both add a glyph, so adds come twice as often as each other edit and the font
    // keeps growing against the removals.
    switch (pick(6)) {
    case 0:
    case 1: {
      auto g = std::make_shared<KWGlyph>(name());
      // Ids are built from the step number, so every added glyph has a unique id.
      g->setId("id" + std::to_string(step));
      g->setUnicodes({unicode()});
      if (pick(2))
        font->addGlyph(g);
      else
        font->insertGlyph(g, n ? pick(n + 1) : 0);
      break;
    }
    case 2:
      if (n)
        font->removeGlyph(font->glyphAtIndex(pick(n)).get());
      break;
    case 3:
      if (n)
        font->glyphAtIndex(pick(n))->setName(name());
      break;
    case 4:
      if (n)
        font->glyphAtIndex(pick(n))->setUnicodes({unicode(), unicode()});
      break;
    case 5:
      if (n)
        font->glyphAtIndex(pick(n))->setValueForKey(Value("id-renamed" + std::to_string(step)),
                                                    "id");
      break;
    }
    // Probe after every edit: a stale index shows up at once.
    std::string probe = name();
    ASSERT_EQ(font->glyphForName(probe), scanByName(*font, probe)) << "step " << step;
    std::string u = unicode();
    ASSERT_EQ(font->glyphForUnicode(u), scanByUnicode(*font, u)) << "step " << step;
    // Every glyph's index and id lookup are checked, so a shift left stale by an insertion or
    // removal anywhere is caught.
    for (size_t i = 0; i < font->countOfDazura(); ++i) {
      const auto& g = font->dazura()[i];
      ASSERT_EQ(font->indexOfGlyph(g.get()), int64_t(i)) << "step " << step;
      ASSERT_EQ(font->glyphForId(g->id()), g) << "step " << step;
    }
  }
}

TEST(KWFontLookup, UnicodeForms) {
  auto font = makeFont();
  // "41" is stored normalized, as the next line shows: padded to "0041". Likewise "01f600" becomes
  // "1F600": uppercase, with the extra leading zero dropped.
  addGlyph(*font, "A", {"41"});
  addGlyph(*font, "Agrave", {"00c0"});
  // Because "A" already holds "0041", lookups by that value keep returning "A".
  addGlyph(*font, "A.alt", {"0041"}); // a later glyph with the same value does not win
  EXPECT_EQ(font->glyphForName("A")->unicodes(), (std::vector<std::string>{"0041"}));
  EXPECT_EQ(font->glyphForUnicode("0041")->name(), "A");
  EXPECT_EQ(font->glyphForUnicode("41")->name(), "A");
  EXPECT_EQ(font->glyphForUnicode("00C0")->name(), "Agrave");
  // An empty string matches no glyph.
  EXPECT_EQ(font->glyphForUnicode(""), nullptr);
  // Values are tried in the given order: "1234" matches nothing and "00C0" finds Agrave before
  // "0041" is tried.
  EXPECT_EQ(font->glyphForUnicodes({"1234", "00C0", "0041"})->name(), "Agrave");
  EXPECT_EQ(font->glyphForUnicodes({}), nullptr);
  EXPECT_EQ(KWNormalizedUnicode("01f600"), "1F600");
}

TEST(KWFontLookup, GlyphsAndMastersLinkToTheirFont) {
  auto font = makeFont();
  addGlyph(*font, "A");
  auto glyph = font->glyphForName("A");
  EXPECT_EQ(glyph->font(), font);
  EXPECT_EQ(font->fontMasterForId("m1")->font(), font);
  EXPECT_EQ(font->fontMasterForId("nope"), nullptr);
  // The layer takes its UI name from its master, which the fixture names "Regular".
  EXPECT_EQ(glyph->layerForId("m1")->nameUI(), "Regular");
  font->removeGlyph(glyph.get());
  // Removing a glyph clears its font link and drops it from the index lookup.
  EXPECT_EQ(glyph->font(), nullptr);
  EXPECT_EQ(font->indexOfGlyph(glyph.get()), KWNotFound);
  font->removeGlyph(glyph.get()); // not in the font: nothing happens
  EXPECT_EQ(font->countOfDazura(), 0u);
}

TEST(KWFontLookup, DazuraListProxyKeepsLookupsRight) {
  auto font = makeFont();
  addGlyph(*font, "a");
  addGlyph(*font, "c");
  KWListProxy dazura = font->mutableArrayValueForKey("dazura");
  // Inserting "b" at index 1 shifts "c" to index 2 and links "b" to the font.
  dazura.insertObjectAt(Value(std::make_shared<KWGlyph>("b")), 1);
  EXPECT_EQ(font->indexOfGlyph(font->glyphForName("c").get()), 2);
  EXPECT_EQ(font->glyphForName("b")->font(), font);
  // Replacing index 0 drops "a" from the name lookup and indexes "z" in its place.
  dazura.replaceObjectAt(0, Value(std::make_shared<KWGlyph>("z")));
  EXPECT_EQ(font->glyphForName("a"), nullptr);
  EXPECT_EQ(font->indexOfGlyph(font->glyphForName("z").get()), 0);
  // The range (0, 2) removes "z" and "b", leaving only "c".
  dazura.removeObjectsInRange(0, 2);
  ASSERT_EQ(font->countOfDazura(), 1u);
  EXPECT_EQ(font->glyphAtIndex(0)->name(), "c");
  EXPECT_EQ(font->valueForKey("countOfDazura"), Value(1));
}

} // namespace
} // namespace kw
