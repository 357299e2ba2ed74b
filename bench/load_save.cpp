// Loading and saving a large native font: 20,000 glyphs x 2 masters, about 2 million nodes.
// Reports MB/s of the single-file format and the peak resident memory of one load.

#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kw;

std::shared_ptr<KWFont> buildLargeFont(size_t glyphCount, size_t masterCount) {
  auto font = std::make_shared<KWFont>();
  font->familyName = "Bench Sans";
  for (size_t m = 0; m < masterCount; ++m) {
    auto master = std::make_shared<KWFontMaster>();
    master->id = "m" + std::to_string(m);
    font->addFontMaster(master);
  }
  uint64_t seed = 42;
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return double((seed >> 33) % 100000) / 100.0; // 0 ... 999.99, two decimals
  };
  for (size_t g = 0; g < glyphCount; ++g) {
    auto glyph = std::make_shared<KWGlyph>("glyph" + std::to_string(g));
    for (size_t m = 0; m < masterCount; ++m) {
      auto layer = std::make_shared<KWLayer>();
      layer->associatedMasterId = "m" + std::to_string(m);
      layer->width = 500 + double(g % 300);
      for (int c = 0; c < 2; ++c) {
        auto path = std::make_shared<KWPath>();
        path->nodes.reserve(25);
        for (int n = 0; n < 25; ++n)
          path->nodes.push_back({next(), next() - 200,
                                 n % 3 == 2 ? KWNodeType::Curve : KWNodeType::OffCurve,
                                 n % 6 == 2});
        layer->addShape(path);
      }
      glyph->setLayer(layer, "m" + std::to_string(m));
    }
    font->addGlyph(glyph);
  }
  for (size_t g = 0; g + 1 < glyphCount; g += 10)
    font->setKerningForFontMasterID("m0", "glyph" + std::to_string(g),
                                    "glyph" + std::to_string(g + 1), -double(g % 50), 0);
  return font;
}

struct Corpus {
  std::string path;
  std::shared_ptr<KWFont> font;
  size_t bytes = 0;
  Corpus() {
    path = (std::filesystem::temp_directory_path() / "kw_bench_load_save.kernwright").string();
    font = buildLargeFont(20000, 2);
    KWError error;
    if (!font->saveToURL(path, KWFontFileTypeSingleFile, &error))
      std::fprintf(stderr, "save failed: %s\n", error.message().c_str());
    bytes = std::filesystem::file_size(path);
  }
  ~Corpus() { std::filesystem::remove(path); }
};

Corpus& corpus() {
  static Corpus c;
  return c;
}

void BM_LoadSingleFile(benchmark::State& state) {
  Corpus& c = corpus();
  for (auto _ : state) {
    KWError error;
    auto font = KWFont::initWithURL(c.path, &error);
    if (!font)
      state.SkipWithError(error.message().c_str());
    benchmark::DoNotOptimize(font);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.bytes));
}
BENCHMARK(BM_LoadSingleFile)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SerialiseSingleFile(benchmark::State& state) {
  Corpus& c = corpus();
  for (auto _ : state) {
    std::string out;
    KWError error;
    KWFontToJSON(*c.font, out, &error);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.bytes));
}
BENCHMARK(BM_SerialiseSingleFile)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SaveSingleFile(benchmark::State& state) {
  Corpus& c = corpus();
  std::string path = c.path + ".out";
  for (auto _ : state) {
    KWError error;
    if (!c.font->saveToURL(path, KWFontFileTypeSingleFile, &error))
      state.SkipWithError(error.message().c_str());
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.bytes));
}
BENCHMARK(BM_SaveSingleFile)->Unit(benchmark::kMillisecond)->MinTime(2);

// Peak memory of one load, measured in a fresh child process so the benchmark's own font and
// earlier iterations do not count.
void reportPeakMemoryOfALoad() {
  Corpus& c = corpus();
  pid_t child = ::fork();
  if (child == 0) {
    KWError error;
    auto font = KWFont::initWithURL(c.path, &error);
    _exit(font ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  struct rusage usage;
  ::getrusage(RUSAGE_CHILDREN, &usage);
  double peak = double(usage.ru_maxrss) * 1024.0; // kilobytes on Linux
  std::printf("file size: %.1f MB; peak RSS of a load: %.1f MB (%.2fx the file)\n",
              double(c.bytes) / 1e6, peak / 1e6, peak / double(c.bytes));
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  reportPeakMemoryOfALoad();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
