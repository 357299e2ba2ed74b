// Glyph lookups and kerning resolution on a font of 20,000 glyphs: each call must stay constant
// or logarithmic in the glyph count, including right after an edit of the glyph list.

#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace kw;

// Makes one master "m1" and glyphs named "glyph<i>" with id "id<i>", each with one code point of
// at least four uppercase hex digits counting up from 0x100. Glyph 0 gets "0100" and glyph 19999
// gets "4F1F", so no two glyphs share a code.
std::shared_ptr<KWFont> makeFont(size_t glyphCount) {
  auto font = std::make_shared<KWFont>();
  auto master = std::make_shared<KWFontMaster>();
  master->id = "m1";
  font->addFontMaster(master);
  char hex[16];
  for (size_t i = 0; i < glyphCount; ++i) {
    auto g = std::make_shared<KWGlyph>("glyph" + std::to_string(i));
    g->setId("id" + std::to_string(i));
    std::snprintf(hex, sizeof hex, "%04zX", 0x100 + i);
    g->setUnicodes({hex});
    // The kerning groups cycle over 50 names per side, so each group holds glyphCount / 50 glyphs,
    // which is 400 at 20,000.
    g->rightKerningGroup = "L" + std::to_string(i % 50);
    g->leftKerningGroup = "R" + std::to_string(i % 50);
    font->addGlyph(g);
  }
  // Sets 2,500 class pairs, one for each left/right group pairing, valued -(i + j) and keyed by
  // the group names with the @MMK_L_ and @MMK_R_ prefixes.
  for (size_t i = 0; i < 50; ++i)
    for (size_t j = 0; j < 50; ++j)
      font->setKerningForFontMasterID("m1", "@MMK_L_L" + std::to_string(i),
                                      "@MMK_R_R" + std::to_string(j), -double(i + j), 0);
  return font;
}

void BM_GlyphForName(benchmark::State& state) {
  auto font = makeFont(size_t(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    // Walks the names in order and wraps around; building the name string is timed along with the
    // lookup.
    auto g = font->glyphForName("glyph" + std::to_string(i++ % font->countOfDazura()));
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_GlyphForName)->Arg(2000)->Arg(20000);

void BM_IndexOfGlyphAndUnicode(benchmark::State& state) {
  auto font = makeFont(size_t(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const auto& g = font->dazura()[i++ % font->countOfDazura()];
    benchmark::DoNotOptimize(font->indexOfGlyph(g.get()));
    benchmark::DoNotOptimize(font->glyphForUnicodes(g->unicodes()));
  }
}
BENCHMARK(BM_IndexOfGlyphAndUnicode)->Arg(2000)->Arg(20000);

void BM_KerningGroupResolution(benchmark::State& state) {
  auto font = makeFont(size_t(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const auto& a = font->dazura()[i % font->countOfDazura()];
    // The right glyph's index strides by 7 from 3, so consecutive calls pair different glyphs and
    // groups: i = 1 pairs glyph 1 with glyph 10.
    const auto& b = font->dazura()[(i * 7 + 3) % font->countOfDazura()];
    benchmark::DoNotOptimize(font->kerningForFontMasterID("m1", a.get(), b.get(), 0));
    ++i;
  }
}
BENCHMARK(BM_KerningGroupResolution)->Arg(2000)->Arg(20000);

// Appending keeps the index; the lookup after each append must not rebuild it.
void BM_AppendThenLookup(benchmark::State& state) {
  // The font gains one glyph each iteration, so it ends with the argument plus the iteration
  // count.
  auto font = makeFont(size_t(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    auto g = std::make_shared<KWGlyph>("extra" + std::to_string(i++));
    font->addGlyph(g);
    benchmark::DoNotOptimize(font->glyphForName(g->name()));
  }
}
BENCHMARK(BM_AppendThenLookup)->Arg(2000)->Arg(20000);

} // namespace

BENCHMARK_MAIN();
