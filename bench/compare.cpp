// Comparing two versions of a large font: 20,000 glyphs x 2 masters, the working copy differing
// in about 1 % of the glyphs and 1 % of the kerning pairs, both saved as files. Loading both and
// comparing them is measured against `git diff --no-index` of the same two files (run the
// benchmarks with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for
// medians); two identical fonts show the cost of the comparison itself beyond loading. Peak
// memory of the process is reported as the counter peak_rss_mb.

#include "base/KWConcurrently.h"
#include "difference/KWCompareFonts.h"
#include "difference/KWModelSemantics.h"
#include "model/KWFont.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace kw;
namespace fs = std::filesystem;

struct Files {
  fs::path dir, head, working;
  Files() {
    dir = fs::temp_directory_path() / ("kw-bench-compare-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    head = dir / "head.kernwright";
    working = dir / "working.kernwright";
    KWFontGeneratorOptions options;
    options.glyphCount = 20000;
    options.masterCount = 2;
    options.kerningPairsPerMaster = 4000;
    auto font = KWFontGenerator(options).generate();
    KWFontEditOptions edits;
    edits.seed = 11;
    edits.probability = 0.01;
    edits.kinds = KWFontEditGlyphKinds | KWFontEditKerning;
    auto edited = KWEditedFont(*font, edits);
    KWError error;
    if (!font->saveToURL(head.string(), 1, &error) ||
        !edited->saveToURL(working.string(), 1, &error)) {
      std::fprintf(stderr, "cannot write the fonts: %s\n", error.message().c_str());
      std::exit(1);
    }
  }
  ~Files() { fs::remove_all(dir); }
};

const Files& files() {
  static Files instance;
  return instance;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

std::shared_ptr<KWFont> load(const fs::path& path) {
  KWError error;
  auto font = KWFont::initWithURL(path.string(), &error);
  if (!font) {
    std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), error.message().c_str());
    std::exit(1);
  }
  return font;
}

void compareFiles(benchmark::State& state, const fs::path& left, const fs::path& right) {
  size_t roots = 0;
  for (auto _ : state) {
    // Both versions are read at once, as the repository outline does.
    auto [l, r] = KWRunConcurrently([&] { return load(left); }, [&] { return load(right); });
    KWDifferenceList result =
        KWCompareFonts::compareFont(*l, *r, l->fontMasters(), r->fontMasters(), nullptr);
    roots = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["roots"] = double(roots);
  state.counters["peak_rss_mb"] = peakMegabytes();
}

void BM_LoadAndCompare(benchmark::State& state) {
  compareFiles(state, files().working, files().head);
}
BENCHMARK(BM_LoadAndCompare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GitDiffNoIndex(benchmark::State& state) {
  const std::string command = "git diff --no-index '" + files().working.string() + "' '" +
                              files().head.string() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    int status = std::system(command.c_str());
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_GitDiffNoIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAndCompareIdentical(benchmark::State& state) {
  compareFiles(state, files().head, files().head);
}
BENCHMARK(BM_LoadAndCompareIdentical)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto [l, r] =
        KWRunConcurrently([&] { return load(files().head); }, [&] { return load(files().head); });
    benchmark::DoNotOptimize(l);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Comparison alone on fonts already loaded: the part the loading comparison adds.
void BM_CompareLoaded(benchmark::State& state) {
  auto l = load(files().working);
  auto r = load(files().head);
  for (auto _ : state) {
    KWDifferenceList result =
        KWCompareFonts::compareFont(*l, *r, l->fontMasters(), r->fontMasters(), nullptr);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_CompareLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
