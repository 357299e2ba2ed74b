// One frame of the glyph preview in the window for a 2,000-node glyph: computing the picture and
// painting it with QPainter into an offscreen image the size of the preview pane, with and
// without point marks. Target: 16 ms a frame.

#include "KWBenchLargeGlyph.h"
#include "ui/KWPreviewWidget.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace kw {
namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_preview_window";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void BM_GlyphPreviewFrame(benchmark::State& state) {
  application();
  auto glyph = bench::makeLargeGlyph();
  KWPreviewWidget widget;
  widget.resize(900, 300);
  if (state.range(0))
    widget.setDifferenceObjects(glyph.selection);
  widget.showGlyph(glyph.left, glyph.right);
  QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    widget.render(&frame);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GlyphPreviewFrame)->Arg(0)->Arg(1)->ArgName("marks")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kw

BENCHMARK_MAIN();
