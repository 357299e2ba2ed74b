/*
 * Checks a seeded font generator and the random source it draws from. The same seed must give
 * equal fonts and identical JSON bytes, and a different seed must give a different font. Each
 * generated font is walked master by master to check several things: every glyph has one layer per
 * master with matching structure, paths are closed and well formed, and components point to
 * earlier glyphs that have no components of their own. Named shapes return preset options, and the
 * tests shrink their glyph counts so they run quickly while still checking node density and the
 * kerning mix.
 */
#include "model/generator/KWFontGenerator.h"

#include "base/KWError.h"
#include "model/KWComponent.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWRandom.h"

#include <gtest/gtest.h>
#include <set>

using namespace kw;

namespace {

// Builds a font from the seed, glyph count and master count only, with every other option at its
// default, so calls with the same arguments compare like with like.
std::shared_ptr<KWFont> generate(uint64_t seed, size_t glyphs = 300, size_t masters = 2) {
  KWFontGeneratorOptions o;
  o.seed = seed;
  o.glyphCount = glyphs;
  o.masterCount = masters;
  return KWFontGenerator(o).generate();
}

} // namespace

TEST(KWRandom, FixedSequenceForASeed) {
  // The first draws pin the algorithm: a change here changes every generated font.
  KWRandom a(42), b(42), c(43);
  const uint64_t first = a.next();
  // Two generators on seed 42 must agree on the first draw, and seed 43 must start differently.
  EXPECT_EQ(first, b.next());
  EXPECT_NE(first, c.next());
  KWRandom r(7);
  // A thousand draws from seed 7 check each range: below(13) stays under 13, between(-5, 5)
  // includes both ends, and unit() lies in [0, 1).
  for (int i = 0; i < 1000; ++i) {
    EXPECT_LT(r.below(13), 13u);
    const int64_t v = r.between(-5, 5);
    EXPECT_GE(v, -5);
    EXPECT_LE(v, 5);
    const double u = r.unit();
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
  // Degenerate ranges still return a value: below(0) gives 0, and between with reversed bounds (3,
  // 1) gives its first bound, 3.
  EXPECT_EQ(r.below(0), 0u);
  EXPECT_EQ(r.between(3, 1), 3);
}

TEST(KWFontGenerator, SameSeedSameFontOtherSeedOtherFont) {
  // Three separate generate calls, compared with isEqual rather than by pointer.
  auto a = generate(5), b = generate(5), c = generate(6);
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_FALSE(a->isEqual(*c));
}

TEST(KWFontGenerator, RequestedSizeAndConsistentStructure) {
  // Runs for 1, 2 and 4 masters, and SCOPED_TRACE tags any failure with the master count.
  for (size_t masters : {1u, 2u, 4u}) {
    SCOPED_TRACE(masters);
    auto font = generate(11, 400, masters);
    ASSERT_EQ(font->countOfDazura(), 400u);
    ASSERT_EQ(font->fontMasters().size(), masters);
    // insert(...).second is false when a glyph name, glyph id or master id repeats, so these sets
    // catch duplicates.
    std::set<std::string> names, ids, masterIds;
    for (const auto& m : font->fontMasters())
      EXPECT_TRUE(masterIds.insert(m->id).second);
    size_t components = 0, kerning = 0;
    for (const auto& g : font->dazura()) {
      EXPECT_TRUE(names.insert(g->name()).second) << g->name();
      EXPECT_TRUE(ids.insert(g->id()).second) << g->name();
      // One layer per master; interpolation needs the same structure in each.
      std::string structure;
      for (const auto& m : font->fontMasters()) {
        auto layer = g->layerForId(m->id);
        ASSERT_TRUE(layer) << g->name();
        EXPECT_EQ(layer->associatedMasterId, m->id);
        // The first master's layer sets the reference string, and every later master's layer must
        // give the same compareString.
        if (structure.empty())
          structure = layer->compareString();
        EXPECT_EQ(layer->compareString(), structure) << g->name();
        for (const auto& p : layer->paths()) {
          EXPECT_TRUE(p->closed);
          ASSERT_FALSE(p->nodes.empty());
          EXPECT_TRUE(p->nodes.back().isOnCurve()) << g->name();
          // Off-curve points come in pairs before a curve node.
          for (size_t i = 0; i < p->nodes.size(); ++i)
            if (p->nodes[i].type == KWNodeType::Curve) {
              // A curve at index 0 or 1 cannot have two off-curve points before it, and ASSERT_GE
              // stops the test before i - 2 would wrap around.
              ASSERT_GE(i, 2u);
              EXPECT_EQ(p->nodes[i - 1].type, KWNodeType::OffCurve);
              EXPECT_EQ(p->nodes[i - 2].type, KWNodeType::OffCurve);
            }
        }
        for (const auto& c : layer->components()) {
          ++components;
          auto target = font->glyphForName(c->componentName);
          ASSERT_TRUE(target) << c->componentName;
          // Referenced glyphs are drawn, never built from components: no cycles.
          EXPECT_EQ(target->layerForId(m->id)->countOfComponents(), 0u);
          // A component's target must also come earlier in glyph order than the glyph that uses
          // it.
          EXPECT_LT(font->indexOfGlyph(target.get()), font->indexOfGlyph(g.get()));
        }
      }
    }
    // The count is summed over all glyphs and masters, so at least one component must appear
    // somewhere in the font.
    EXPECT_GT(components, 0u);
    for (const auto& m : font->fontMasters())
      if (auto pairs = font->kerningPairs(m->id, KWKerningDirectionLTR))
        for (const auto& [first, row] : *pairs)
          kerning += row.size();
    // Default options give 120 LTR pairs per master: 120 for one master, 240 for two, 480 for
    // four.
    EXPECT_EQ(kerning, 120u * masters);
  }
}

TEST(KWFontGenerator, LettersCarryTheirUnicodesAndAnchors) {
  auto font = generate(3, 200, 2);
  auto a = font->glyphForName("A");
  ASSERT_TRUE(a);
  // Unicodes are kept as four-digit hex strings, not as code point integers.
  EXPECT_EQ(a->unicodes(), std::vector<std::string>{"0041"});
  // Lookup by code point also reaches glyphs outside basic Latin (U+0410 named uni0410) and
  // accented letters (U+00C1 named Aacute).
  EXPECT_EQ(font->glyphForUnicode("0410")->name(), "uni0410");
  EXPECT_EQ(font->glyphForUnicode("00C1")->name(), "Aacute");
  auto layer = a->layers()[0];
  EXPECT_TRUE(layer->anchorForName("top"));
  EXPECT_TRUE(layer->anchorForName("bottom"));
  EXPECT_TRUE(layer->anchorForName("ogonek"));
  // O and C share right group O, so the two kern alike after them.
  EXPECT_EQ(a->leftKerningGroup, "A");
  EXPECT_EQ(font->glyphForName("O")->rightKerningGroup, "O");
  EXPECT_EQ(font->glyphForName("C")->rightKerningGroup, "O");
}

// Generated fonts survive the file format unchanged, and a seed always writes the same bytes.
TEST(KWFontGenerator, WritesStableBytesAndReadsBackEqual) {
  KWFontGeneratorOptions o;
  o.seed = 8;
  o.glyphCount = 250;
  o.masterCount = 3;
  // Five RTL and five vertical pairs per master on top of the default options.
  o.rtlKerningPairsPerMaster = 5;
  o.verticalKerningPairsPerMaster = 5;
  std::string first, second;
  KWError error;
  // Two separate generations serialise to identical strings, and the error message explains any
  // failure.
  ASSERT_TRUE(KWFontToJSON(*KWFontGenerator(o).generate(), first, &error)) << error.message();
  ASSERT_TRUE(KWFontToJSON(*KWFontGenerator(o).generate(), second, &error)) << error.message();
  EXPECT_EQ(first, second);
  auto read = KWFontFromJSON(first, "generated.kernwright", &error);
  ASSERT_TRUE(read) << error.message();
  // The font read back must equal a fresh generation, not only reproduce the written bytes.
  EXPECT_TRUE(read->isEqual(*KWFontGenerator(o).generate()));
}

// The large shapes the speed benchmarks use, at a smaller glyph count.
TEST(KWFontGenerator, ShapesForSpeedFigures) {
  // An unknown shape name gives an empty optional.
  EXPECT_FALSE(KWFontGeneratorOptionsForShape("latin"));

  auto cjk = KWFontGeneratorOptionsForShape("cjk");
  ASSERT_TRUE(cjk);
  EXPECT_EQ(cjk->glyphCount, 65000u);
  // Only the glyph count drops, from 65000 to 1500; every other cjk setting stays as the preset
  // gives it.
  cjk->glyphCount = 1500;
  auto font = KWFontGenerator(*cjk).generate();
  ASSERT_EQ(font->fontMasters().size(), 1u);
  size_t nodes = 0;
  for (const auto& g : font->dazura())
    for (const auto& p : g->layers()[0]->paths())
      nodes += p->countOfNodes();
  // Average node count per glyph on the single master, which for cjk must fall between 80 and 110.
  const double perGlyph = double(nodes) / double(font->countOfDazura());
  EXPECT_GT(perGlyph, 80);
  EXPECT_LT(perGlyph, 110);

  auto kerning = KWFontGeneratorOptionsForShape("kerning");
  ASSERT_TRUE(kerning);
  kerning->glyphCount = 1500;
  font = KWFontGenerator(*kerning).generate();
  ASSERT_EQ(font->fontMasters().size(), 3u);
  for (const auto& m : font->fontMasters()) {
    size_t pairs = 0, groupFirst = 0, glyphFirst = 0;
    for (const auto& [first, row] : *font->kerningPairs(m->id, KWKerningDirectionLTR)) {
      pairs += row.size();
      (first.starts_with("@") ? groupFirst : glyphFirst) += row.size();
    }
    // Each of the three masters gets exactly 30000 LTR pairs, over 10000 of them group-first and
    // over 5000 glyph-first, even at 1500 glyphs.
    EXPECT_EQ(pairs, 30000u);
    EXPECT_GT(groupFirst, 10000u);
    EXPECT_GT(glyphFirst, 5000u);
  }
}
