/*
 * Tests KWEditedFont, which returns an edited copy of a font according to a seed, a probability
 * and a set of edit kinds, and can fill a KWFontEditReport. Fonts come from KWFontGenerator with a
 * fixed seed. The aspects helper reduces a font to one text per aspect, and changedAspects
 * compares two of these maps, so a test can tell which parts of the font an edit touched. The
 * tests check that editing is repeatable and leaves its input unchanged, that the share of changed
 * glyphs follows the probability, that each kind stays within its aspects, and that the kerning
 * counts in the report add up.
 */
#include "model/generator/KWFontEdits.h"

#include "model/KWAnchor.h"
#include "model/KWClass.h"
#include "model/KWComponent.h"
#include "model/KWFeature.h"
#include "model/KWFeaturePrefix.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"
#include "model/generator/KWFontGenerator.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace kw;

namespace {

// Fixed seed 21, with 10 right-to-left kerning pairs per master so that the RTL kerning edits have
// pairs to work on.
std::shared_ptr<KWFont> generate(size_t glyphs, size_t masters = 2) {
  KWFontGeneratorOptions o;
  o.seed = 21;
  o.glyphCount = glyphs;
  o.masterCount = masters;
  o.rtlKerningPairsPerMaster = 10;
  return KWFontGenerator(o).generate();
}

std::string number(double v) {
  // The trailing comma keeps consecutive numbers apart, so "1," followed by "23," is not mistaken
  // for "12," followed by "3,".
  return std::to_string(v) + ",";
}

// One text per aspect of a font, to see which aspects an edit touched.
std::map<std::string, std::string> aspects(const KWFont& font) {
  // Each key gathers its text across every glyph, layer, master and direction in order. Any edit
  // to that aspect therefore changes the key's text, unless the edit happens to restore the same
  // text.
  std::map<std::string, std::string> a;
  for (const auto& g : font.dazura()) {
    a["glyphs"] += g->name() + ",";
    a["metricsKeys"] += g->leftMetricsKey + "|" + g->rightMetricsKey + "|" + g->widthMetricsKey;
    a["userData"] += g->userData.description();
    for (const auto& l : g->layers()) {
      a["structure"] += l->compareString();
      a["widths"] += number(l->width);
      a["metricsKeys"] += l->leftMetricsKey + "|" + l->rightMetricsKey + "|" + l->widthMetricsKey;
      for (const auto& s : l->shapes()) {
        if (auto p = std::dynamic_pointer_cast<KWPath>(s))
          for (const auto& n : p->nodes)
            a["shapes"] += number(n.x) + number(n.y);
        if (auto c = std::dynamic_pointer_cast<KWComponent>(s))
          a["shapes"] += c->componentName + number(c->offset.x) + number(c->offset.y);
      }
      for (const auto& an : l->anchors())
        a["anchors"] += an->name + number(an->position.x) + number(an->position.y);
    }
  }
  // All three directions for every master, so kerning edits show up even if they touch only RTL or
  // vertical kerning.
  for (uint8_t d : {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical})
    for (const auto& m : font.fontMasters())
      a["kerning"] += font.masterKerning(m->id, d).description();
  for (const auto& f : font.features())
    a["features"] += f->code;
  for (const auto& c : font.classes())
    a["features"] += c->code;
  for (const auto& p : font.featurePrefixes())
    a["features"] += p->code;
  a["userData"] += font.userData.description();
  for (const auto& m : font.fontMasters()) {
    a["userData"] += m->userData.description();
    for (const auto& v : m->metricValues())
      a["masterValues"] += number(v->position) + number(v->overshoot);
    for (const auto& v : m->stemValues())
      a["masterValues"] += number(v->value);
  }
  return a;
}

std::set<std::string> changedAspects(const KWFont& before, const KWFont& after) {
  auto a = aspects(before), b = aspects(after);
  std::set<std::string> out;
  for (const auto& [k, v] : a)
    if (b[k] != v)
      out.insert(k);
  for (const auto& [k, v] : b)
    if (!a.count(k))
      out.insert(k);
  return out;
}

} // namespace

TEST(KWFontEdits, DeterministicAndLeavesTheOriginalAlone) {
  auto font = generate(200);
  // A copy made before editing, so that the last check can prove KWEditedFont did not modify its
  // input.
  auto pristine = std::static_pointer_cast<KWFont>(font->copy());
  KWFontEditOptions o;
  o.seed = 9;
  o.probability = 0.2;
  auto a = KWEditedFont(*font, o), b = KWEditedFont(*font, o);
  // Two runs with the same seed and options must give equal fonts.
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_FALSE(a->isEqual(*font));
  EXPECT_TRUE(font->isEqual(*pristine));
  o.seed = 10;
  EXPECT_FALSE(KWEditedFont(*font, o)->isEqual(*a));
  o.probability = 0;
  // With probability 0 no edit is applied, and the result equals the input.
  EXPECT_TRUE(KWEditedFont(*font, o)->isEqual(*font));
}

// The glyphs that differ are exactly the reported ones, and about the requested share.
TEST(KWFontEdits, ChangesTheRequestedShareOfGlyphs) {
  auto font = generate(2000, 1);
  for (double p : {0.05, 0.3}) {
    SCOPED_TRACE(p);
    KWFontEditOptions o;
    o.seed = 4;
    o.probability = p;
    KWFontEditReport report;
    auto edited = KWEditedFont(*font, o, &report);
    std::set<std::string> changed, reported;
    for (const auto& g : font->dazura()) {
      auto e = edited->glyphForName(g->name());
      // A glyph counts as changed if it is missing from the edited font or differs from the
      // original.
      if (!e || !e->isEqual(*g))
        changed.insert(g->name());
    }
    reported.insert(report.editedGlyphs.begin(), report.editedGlyphs.end());
    reported.insert(report.removedGlyphs.begin(), report.removedGlyphs.end());
    // The glyphs that differ must be exactly the union of the edited and removed lists in the
    // report.
    EXPECT_EQ(changed, reported);
    for (const auto& name : report.addedGlyphs) {
      EXPECT_TRUE(edited->glyphForName(name)) << name;
      EXPECT_FALSE(font->glyphForName(name)) << name;
    }
    // Added glyphs count toward the share too. With 2000 glyphs, the 0.03 tolerance allows ±60
    // glyphs around the target, for example 100 for p = 0.05.
    const double share = double(changed.size() + report.addedGlyphs.size()) / 2000.0;
    EXPECT_NEAR(share, p, 0.03);
  }
}

TEST(KWFontEdits, EachKindChangesWhatItSays) {
  struct Case {
    KWFontEditKind kind;
    // must lists aspects the kind has to change, and may lists aspects it is allowed to change as
    // well.
    std::set<std::string> must, may;
  };
  const std::set<std::string> glyphAspects = {"glyphs",  "structure",   "shapes",   "widths",
                                              "anchors", "metricsKeys", "userData", "kerning"};
  const Case cases[] = {
      {KWFontEditMoveNodes, {"shapes"}, {}},
      {KWFontEditWidths, {"widths"}, {}},
      {KWFontEditMetricsKeys, {"metricsKeys"}, {}},
      {KWFontEditAnchors, {"anchors"}, {}},
      {KWFontEditShapes, {"shapes", "structure"}, {}},
      // Removing a glyph takes its layers and kerning with it.
      {KWFontEditGlyphs, {"glyphs", "structure"}, glyphAspects},
      {KWFontEditKerning, {"kerning"}, {}},
      {KWFontEditFeatureCode, {"features"}, {}},
      {KWFontEditMasterMetrics, {"masterValues"}, {}},
      {KWFontEditUserData, {"userData"}, {}},
  };
  auto font = generate(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    KWFontEditOptions o;
    o.seed = 77;
    o.probability = 0.3;
    // Restricting the options to one kind isolates that kind's effect.
    o.kinds = c.kind;
    KWFontEditReport report;
    auto edited = KWEditedFont(*font, o, &report);
    const auto changed = changedAspects(*font, *edited);
    for (const auto& aspect : c.must)
      EXPECT_TRUE(changed.count(aspect)) << aspect;
    for (const auto& aspect : changed)
      EXPECT_TRUE(c.must.count(aspect) || c.may.count(aspect)) << "unexpected change: " << aspect;
  }
}

TEST(KWFontEdits, KerningEditsAreCountedAndRemovedGlyphsLoseTheirPairs) {
  auto font = generate(300);
  KWFontEditOptions o;
  o.seed = 5;
  o.probability = 0.5;
  o.kinds = KWFontEditKerning;
  KWFontEditReport report;
  auto edited = KWEditedFont(*font, o, &report);
  auto countPairs = [](const KWFont& f) {
    size_t n = 0;
    // Only LTR and RTL pairs are counted, so the report's counts are checked against those two
    // directions.
    for (uint8_t d : {KWKerningDirectionLTR, KWKerningDirectionRTL})
      for (const auto& m : f.fontMasters())
        if (auto pairs = f.kerningPairs(m->id, d))
          for (const auto& [first, row] : *pairs)
            n += row.size();
    return n;
  };
  EXPECT_GT(report.changedKerningPairs, 0u);
  EXPECT_GT(report.addedKerningPairs, 0u);
  EXPECT_GT(report.removedKerningPairs, 0u);
  // The pair count after editing must equal the original count plus added pairs minus removed
  // ones. Changed pairs leave the count unchanged.
  EXPECT_EQ(countPairs(*edited),
            countPairs(*font) + report.addedKerningPairs - report.removedKerningPairs);

  o.kinds = KWFontEditGlyphs;
  // Probability 1 with only glyph edits, so that some glyphs are removed and the kerning cleanup
  // can be checked.
  o.probability = 1;
  KWFontEditReport glyphs;
  auto thinned = KWEditedFont(*font, o, &glyphs);
  ASSERT_FALSE(glyphs.removedGlyphs.empty());
  std::set<std::string> removedIds;
  for (const auto& name : glyphs.removedGlyphs)
    removedIds.insert(font->glyphForName(name)->id());
  for (const auto& m : thinned->fontMasters())
    for (const auto& [first, row] : *thinned->kerningPairs(m->id, KWKerningDirectionLTR)) {
      EXPECT_FALSE(removedIds.count(first));
      for (const auto& [second, value] : row)
        EXPECT_FALSE(removedIds.count(second));
    }
  // Component bases stay, so every component still resolves.
  for (const auto& g : thinned->dazura())
    for (const auto& l : g->layers())
      for (const auto& c : l->components())
        EXPECT_TRUE(thinned->glyphForName(c->componentName)) << c->componentName;
}
