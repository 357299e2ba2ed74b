// The detail outline's first paint for a glyph with 2,000 changed nodes (one layer, ten paths of
// 200 changed nodes each, with unchanged context rows between them): from the file outline's
// selection to the end of the first paint of the outline, through the real controller, view,
// model and cells on Qt's offscreen platform.

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "ui/KWDifferenceView.h"
#include "ui/KWOutlineView.h"
#include "workflow/KWCommitKernwrightDifferenceViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace kw {
namespace {

// Creates the process's one QApplication on the first call and never deletes it. argc and argv are
// static because Qt keeps referring to them, and the offscreen platform is chosen only when
// QT_QPA_PLATFORM is not already set.
QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_detail";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Makes a key-value difference whose title also serves as its key, with the given strings as its
// left and right values and the given change kind.
KWDifferenceRef node(const std::string& title, std::string left, std::string right,
                     int16_t change) {
  auto value = std::make_shared<KWDifferenceKeyValue>(title, Value(), Value(), Value(left),
                                                      Value(right), change);
  value->setTitle(title);
  return value;
}

// Nests the tree as glyph "A", one layer, "Shapes", ten paths, and one "Nodes" group in each path.
// With changed = 2000, each path gets 200 changed rows plus an unchanged copy row after every 20th
// (n = 0, 20, …, 180), so 210 rows a path. A count not divisible by 10 loses its remainder.
KWDifferenceRef glyphWithChangedNodes(size_t changed) {
  KWDifferenceList paths;
  for (size_t p = 0; p < 10; ++p) {
    KWDifferenceList nodes;
    for (size_t n = 0; n < changed / 10; ++n) {
      nodes.push_back(node("nodes", "curve " + std::to_string(300 + n) + " 12",
                           "curve " + std::to_string(310 + n) + " 14", KWChangeChange));
      if (n % 20 == 0)
        nodes.push_back(node("nodes", "line 0 0", "line 0 0", KWChangeCopy));
    }
    auto nodesGroup = KWDifferenceGroup::make("Nodes", nodes);
    paths.push_back(KWDifferenceGroup::make("PATH (" + std::to_string(p) + ")", {nodesGroup}));
  }
  auto shapes = KWDifferenceGroup::make("Shapes", paths);
  auto layer = KWDifferenceGroup::make("LAYER (Regular)", {shapes});
  auto glyph = KWDifferenceGroup::make("A", {layer});
  glyph->setType(KWDifferenceTypeGlyph);
  return glyph;
}

void BM_DetailFirstPaint(benchmark::State& state) {
  application();
  const KWDifferenceRef glyph = glyphWithChangedNodes(size_t(state.range(0)));
  KWCommitKernwrightFileOutlineViewController files;
  for (auto _ : state) {
    KWCommitKernwrightDifferenceViewController controller;
    // Jobs run on a later turn of the event loop, which is why the loop below pumps events until
    // the controller reports the detail view up to date.
    controller.setScheduler(
        [](std::function<void()> job) { QTimer::singleShot(0, std::move(job)); });
    KWDifferenceView view;
    view.setController(&controller);
    view.resize(700, 800);
    view.show();
    // Lets the events from showing the view finish before the clock starts, so only the
    // selection's work is timed.
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    controller.didChangeSelectionIndexPath(files, KWIndexPath{4, 0}, {glyph});
    while (controller.detailViewNeedsUpdate())
      QCoreApplication::processEvents();
    // repaint paints at once, so the first paint ends inside the timed span.
    view.detailOutlineView()->viewport()->repaint();
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    view.setController(nullptr);
  }
  state.counters["changed_nodes"] = double(state.range(0));
}
BENCHMARK(BM_DetailFirstPaint)
    ->Arg(2000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kw

BENCHMARK_MAIN();
