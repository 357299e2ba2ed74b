// The glyph preview of a 2,000-node glyph without a window: computing its picture (outlines,
// overlay, 60 point marks), and writing that picture as SVG. Target: the SVG in 20 ms.

#include "KWBenchLargeGlyph.h"
#include "preview/KWGlyphPreview.h"
#include "preview/KWPreviewSVG.h"

#include <benchmark/benchmark.h>

namespace kw {
namespace {

void BM_GlyphPreviewPicture(benchmark::State& state) {
  auto glyph = bench::makeLargeGlyph();
  KWGlyphPreview preview;
  preview.setLeftLayer(glyph.left);
  preview.setRightLayer(glyph.right);
  preview.setDifferenceObjects(glyph.selection);
  for (auto _ : state)
    benchmark::DoNotOptimize(preview.draw({{0, 0}, {900, 300}}));
}
BENCHMARK(BM_GlyphPreviewPicture)->Unit(benchmark::kMillisecond);

void BM_GlyphPreviewSVG(benchmark::State& state) {
  auto glyph = bench::makeLargeGlyph();
  KWGlyphPreview preview;
  preview.setLeftLayer(glyph.left);
  preview.setRightLayer(glyph.right);
  preview.setDifferenceObjects(glyph.selection);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string svg = KWPreviewSVG(preview.draw({{0, 0}, {900, 300}}));
    bytes = svg.size();
    benchmark::DoNotOptimize(svg);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GlyphPreviewSVG)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kw

BENCHMARK_MAIN();
