// Loading and saving a large native font: 20,000 glyphs x 2 masters made by the generator.
// Reports MB/s of the single-file format and the peak resident memory of one load.

#include "model/KWFont.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWFontGenerator.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kw;

// 20,000 glyphs x 2 masters (about 70 MB, 1.2 million nodes) with kerning, anchors, components
// and hints as in a real font.
std::shared_ptr<KWFont> buildLargeFont(size_t glyphCount, size_t masterCount) {
  KWFontGeneratorOptions options;
  options.seed = 42;
  options.glyphCount = glyphCount;
  options.masterCount = masterCount;
  options.kerningPairsPerMaster = 4000;
  return KWFontGenerator(options).generate();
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
constexpr const char* kLoadOnlyFlag = "--load-only";

int loadOnly(const char* path) {
  KWError error;
  auto font = KWFont::initWithURL(path, &error);
  return font ? 0 : 1;
}

void reportPeakMemoryOfALoad() {
  Corpus& c = corpus();
  // A fresh process, so that the peak holds the load alone and not the memory this one
  // already uses (a forked child would inherit and count it).
  pid_t child = ::fork();
  if (child == 0) {
    ::execl("/proc/self/exe", "bench_load_save", kLoadOnlyFlag, c.path.c_str(), nullptr);
    _exit(127);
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
  if (argc == 3 && std::string(argv[1]) == kLoadOnlyFlag)
    return loadOnly(argv[2]);
  benchmark::Initialize(&argc, argv);
  reportPeakMemoryOfALoad();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
