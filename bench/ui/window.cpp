// The window on large fonts, measured through its real classes on Qt's offscreen platform:
//  - selecting a changed 20,000-glyph font (2 masters, 1 % of glyphs edited) until its tree is
//    shown, and the longest stall of the event loop meanwhile (a 5 ms timer's largest gap, with
//    the CPU time the loop's thread spent in it);
//  - the same path's steps one after another on one thread, each with its wall and CPU time, to
//    see where the time goes (a loaded machine stretches wall time, not CPU time);
//  - ticking the "Dazura" root of 20,000 changed glyphs until every visible check box is redrawn;
//  - the outline's memory beside the difference tree's for those 20,000 glyphs.

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "documents/KWDocument.h"
#include "model/KWFont.h"
#include "model/KWHugePageMalloc.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"
#include "repository/KWRepository.h"
#include "repository/KWRepositoryItem.h"
#include "ui/KWDifferenceTreeModel.h"
#include "ui/KWOutlineView.h"
#include "ui/KWRepositoryWindow.h"
#include "workflow/KWCommitKernwrightFileOutlineViewController.h"
#include "workflow/KWCommitKernwrightRepositoryOutlineViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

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

double threadCPUSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double processCPUSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_SelectLargeFont(benchmark::State& state) {
  application();
  const fs::path folder = largeRepository();
  // Over all iterations. A stall is a gap between ticks; on a loaded machine most of one can be
  // the event loop's thread waiting for a core, so the CPU time it spent between two ticks is
  // kept too: the longest stall's, and the most of any gap (the work that blocked the loop).
  qint64 longestGap = 0;
  double longestGapCPU = 0, longestBusyCPU = 0;
  for (auto _ : state) {
    KWRepositoryWindow window(folder);
    window.show();
    QElapsedTimer sinceTick;
    double cpuAtTick = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const double cpu = threadCPUSeconds();
      const double busy = cpu - cpuAtTick;
      cpuAtTick = cpu;
      if (const qint64 gap = sinceTick.restart(); gap > longestGap) {
        longestGap = gap;
        longestGapCPU = busy;
      }
      longestBusyCPU = std::max(longestBusyCPU, busy);
    });
    QTest::qWait(50);
    QElapsedTimer clock;
    clock.start();
    const double processCPU = processCPUSeconds();
    sinceTick.start();
    cpuAtTick = threadCPUSeconds();
    ticker.start();
    // The event loop sleeps between events as the application's does: polling it would take a
    // core from the two loading threads.
    QEventLoop shown;
    QObject::connect(&window, &KWRepositoryWindow::loadingFinished, &shown, [&] {
      if (window.fileOutlineModel()->rowCount() > 0)
        shown.quit();
    });
    window.selectFile("Big.kernwright");
    if (window.isLoading() || window.fileOutlineModel()->rowCount() == 0)
      shown.exec();
    // The tree's first paint.
    window.repaint();
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    ticker.stop();
    state.counters["longest_stall_ms"] = double(longestGap);
    state.counters["longest_stall_cpu_ms"] = longestGapCPU * 1e3;
    state.counters["longest_busy_cpu_ms"] = longestBusyCPU * 1e3;
    // Every thread's CPU time: what the path costs whatever else the machine runs.
    state.counters["process_cpu_ms"] = (processCPUSeconds() - processCPU) * 1e3;
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
      state.counters["load_1min"] = load[0];
    window.close();
  }
}
BENCHMARK(BM_SelectLargeFont)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Wall and CPU milliseconds of one step, as counters "<name>_ms" and "<name>_cpu_ms".
template <class Step>
auto timed(benchmark::State& state, const std::string& name, Step&& step) {
  QElapsedTimer clock;
  clock.start();
  const double cpu = threadCPUSeconds();
  auto result = step();
  state.counters[name + "_ms"] = double(clock.nsecsElapsed()) / 1e6;
  state.counters[name + "_cpu_ms"] = (threadCPUSeconds() - cpu) * 1e3;
  return result;
}

// The tree of `roots` as the window shows it, every group expanded, in a view of the given size.
void showTree(KWDifferenceTreeModel& model, KWOutlineView& view, const KWDifferenceList& roots,
              int width, int height) {
  model.setPolicies(
      [](const KWDifferenceBase& node) {
        return KWCommitKernwrightFileOutlineViewController::shouldExpandItem(node);
      },
      nullptr);
  model.setContent(roots);
  view.setHideTriangles(true);
  view.setModel(&model);
  view.resize(width, height);
  view.expandAll();
  view.show();
}

// The selection's steps, one after another on this thread: reading the working copy, reading and
// parsing HEAD's version, building the glyph lookups, comparing, and the file outline showing the
// tree and painting it.
void BM_SelectLargeFontSteps(benchmark::State& state) {
  using Outline = KWCommitKernwrightRepositoryOutlineViewController;
  application();
  const fs::path folder = largeRepository();
  for (auto _ : state) {
    const double processCPU = processCPUSeconds();
    QElapsedTimer whole;
    whole.start();
    std::shared_ptr<KWDocument> workingCopy = timed(
        state, "load_working_copy", [&] { return Outline::loadFont(folder / "Big.kernwright"); });
    std::optional<KWHEADVersion> version = timed(state, "read_head_blob", [&] {
      return Outline::readHEADVersion(*KWRepository::initRepoWithURL(folder), "Big.kernwright");
    });
    std::shared_ptr<KWDocument> head = timed(
        state, "parse_head", [&] { return Outline::HEADDocument(*version, "Big.kernwright"); });
    // As the loading threads do, each for its own font.
    timed(state, "glyph_lookups", [&] {
      workingCopy->font()->glyphForName({});
      return head->font()->glyphForName({});
    });
    KWDifferenceList roots = timed(state, "compare", [&] {
      std::shared_ptr<KWFont> left = workingCopy->font(), right = head->font();
      return KWCompareFonts::compareFont(*left, *right, left->fontMasters(), right->fontMasters(),
                                         nullptr);
    });
    timed(state, "tree_and_paint", [&] {
      KWDifferenceTreeModel model;
      KWOutlineView view;
      showTree(model, view, roots, 300, 600);
      view.viewport()->repaint();
      state.counters["rows_made"] = double(model.rowRecordCount());
      return 0;
    });
    state.counters["whole_ms"] = double(whole.nsecsElapsed()) / 1e6;
    state.counters["process_cpu_ms"] = (processCPUSeconds() - processCPU) * 1e3;
    state.counters["roots"] = double(roots.size());
  }
}
BENCHMARK(BM_SelectLargeFontSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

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
  KWOutlineView view;
  showTree(model, view, roots, 400, 800);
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
