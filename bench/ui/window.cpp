// The window on large fonts, measured through its real classes on Qt's offscreen platform:
//  - selecting a changed 20,000-glyph font (2 masters, 1 % of glyphs edited) until its tree is
//    shown, and the longest stall of the event loop meanwhile (a 5 ms timer's largest gap);
//  - ticking the "Dazura" root of 20,000 changed glyphs until every visible check box is redrawn;
//  - the outline's memory beside the difference tree's for those 20,000 glyphs.

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWFont.h"
#include "model/KWHugePageMalloc.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"
#include "repository/KWRepositoryItem.h"
#include "ui/KWDifferenceTreeModel.h"
#include "ui/KWOutlineView.h"
#include "ui/KWRepositoryWindow.h"
#include "workflow/KWCommitKernwrightFileOutlineViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>

namespace kw {
namespace {
namespace fs = std::filesystem;

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_window";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A repository whose HEAD holds a generated font and whose working copy edits 1 % of it.
fs::path largeRepository() {
  static fs::path folder;
  if (!folder.empty())
    return folder;
  folder = fs::temp_directory_path() / ("kw-bench-window-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Two 70 MB fonts: gone when the program ends.
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  });
  KWFontGeneratorOptions options;
  options.seed = 7;
  options.glyphCount = 20000;
  options.masterCount = 2;
  std::shared_ptr<KWFont> font = KWFontGenerator(options).generate();
  const std::string path = (folder / "Big.kernwright").string();
  KWWriteFont(*font, path, KWFontFileTypeSingleFile, nullptr);
  const std::string git = "git -C '" + folder.string() + "' ";
  if (std::system((git + "init -q && " + git + "add Big.kernwright && " + git +
                   "-c user.name=Bench -c user.email=bench@kernwright.invalid commit -q -m base")
                      .c_str()) != 0)
    std::abort();
  KWFontEditOptions edits;
  edits.seed = 3;
  edits.probability = 0.01;
  KWWriteFont(*KWEditedFont(*font, edits, nullptr), path, KWFontFileTypeSingleFile, nullptr);
  return folder;
}

void BM_SelectLargeFont(benchmark::State& state) {
  application();
  const fs::path folder = largeRepository();
  for (auto _ : state) {
    KWRepositoryWindow window(folder);
    window.show();
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    QTest::qWait(50);
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticker.start();
    window.selectFile("Big.kernwright");
    while (window.isLoading() || window.fileOutlineModel()->rowCount() == 0)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::processEvents();
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    ticker.stop();
    state.counters["longest_stall_ms"] = double(longestGap);
    window.close();
  }
}
BENCHMARK(BM_SelectLargeFont)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Dazura" with `count` changed glyphs, each a group of three changed values.
KWDifferenceRef manyGlyphs(size_t count) {
  KWDifferenceList glyphs;
  glyphs.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    KWDifferenceList values;
    for (const char* key : {"width", "leftMetricsKey", "paths"}) {
      auto value = std::make_shared<KWDifferenceKeyValue>();
      value->setKey(std::string(key));
      value->setLeftValue(Value(std::string("left value")));
      value->setRightValue(Value(std::string("right value")));
      values.push_back(value);
    }
    glyphs.push_back(KWDifferenceGroup::make("glyph" + std::to_string(i), values));
  }
  return KWDifferenceGroup::make("Dazura", glyphs);
}

size_t allocatedBytes() {
  return mallinfo2().uordblks;
}

void BM_TickRootOf20000Glyphs(benchmark::State& state) {
  application();
  KWDifferenceList roots{manyGlyphs(20000)};
  // As in the window (argument 1): the changed file's item observes the roots too.
  KWRepositoryFile item;
  if (state.range(0))
    item.setDifferences(roots);
  KWDifferenceTreeModel model;
  model.setPolicies(
      [](const KWDifferenceBase& node) {
        return KWCommitKernwrightFileOutlineViewController::shouldExpandItem(node);
      },
      nullptr);
  model.setContent(roots);
  KWOutlineView view;
  view.setHideTriangles(true);
  view.setModel(&model);
  view.resize(400, 800);
  view.expandAll();
  view.show();
  QTest::qWait(50);
  bool refreshed = false;
  QObject::connect(&model, &KWDifferenceTreeModel::marksChanged, [&] { refreshed = true; });
  const QModelIndex dazura = model.index(0, KWDifferenceTreeModel::CheckboxColumn);
  bool on = true;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    refreshed = false;
    model.setData(dazura, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    while (!refreshed)
      QCoreApplication::processEvents();
    view.viewport()->repaint();
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    on = !on;
  }
}
BENCHMARK(BM_TickRootOf20000Glyphs)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OutlineMemoryBesideTree(benchmark::State& state) {
  application();
  for (auto _ : state) {
    const size_t before = allocatedBytes();
    KWDifferenceList roots{manyGlyphs(20000)};
    const size_t tree = allocatedBytes() - before;
    auto* model = new KWDifferenceTreeModel;
    model->setPolicies(
        [](const KWDifferenceBase& node) {
          return KWCommitKernwrightFileOutlineViewController::shouldExpandItem(node);
        },
        nullptr);
    auto* view = new KWOutlineView;
    view->setHideTriangles(true);
    view->setModel(model);
    view->resize(400, 800);
    model->setContent(roots);
    view->expandAll();
    view->show();
    QTest::qWait(20);
    const size_t outline = allocatedBytes() - before - tree;
    state.counters["tree_MB"] = tree / 1e6;
    state.counters["outline_MB"] = outline / 1e6;
    state.counters["outline_per_tree"] = double(outline) / double(tree);
    state.counters["row_records"] = double(model->rowRecordCount());
    delete view;
    delete model;
  }
}
BENCHMARK(BM_OutlineMemoryBesideTree)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kw

// The heap as the application has it (huge pages where the system offers them).
int main(int argc, char** argv) {
  kw::KWRestartWithHugePageMalloc(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
