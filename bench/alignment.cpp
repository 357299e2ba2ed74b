// Fast list alignment against the literal reference on the two shapes that hurt the literal one
// most: long lists with one change (quadratic scan per level) and lists of mutually equal
// elements (cubic run re-measuring). Prints the literal/fast ratio of the median times at the end;
// run with --benchmark_repetitions=N for stable medians.

#include "difference/KWSequenceAlignment.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

class IntCorrespondence : public kw::KWSequenceCorrespondence {
public:
  IntCorrespondence(std::vector<int> left, std::vector<int> right)
      : left_(std::move(left)), right_(std::move(right)) {}
  bool equal(int32_t i, int32_t j) const override { return left_[i] == right_[j]; }
  bool leftHasSimilarityTest(int32_t) const override { return false; }
  bool rightHasSimilarityTest(int32_t) const override { return false; }
  bool similar(int32_t, int32_t) const override { return false; }
  int32_t leftCount() const { return int32_t(left_.size()); }
  int32_t rightCount() const { return int32_t(right_.size()); }

private:
  std::vector<int> left_, right_;
};

IntCorrespondence oneChangedInTheMiddle() {
  std::vector<int> left(2000);
  for (int k = 0; k < 2000; ++k)
    left[k] = k;
  std::vector<int> right = left;
  right[1000] = -1;
  return {left, right};
}

// Many short runs and ties: the fast search gets little to skip here, so this shows its cost when
// it is closest to the literal one's per-level scan.
IntCorrespondence randomFourLetters() {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> letter(0, 3);
  std::vector<int> left(2000), right(2000);
  for (int& v : left)
    v = letter(rng);
  for (int& v : right)
    v = letter(rng);
  return {left, right};
}

IntCorrespondence allEqual() {
  return {std::vector<int>(500, 7), std::vector<int>(500, 7)};
}

void align(benchmark::State& state, IntCorrespondence (*make)(), bool literal) {
  IntCorrespondence correspondence = make();
  for (auto _ : state) {
    auto sections = literal ? kw::kwAlignLiteral(correspondence, 0, correspondence.leftCount(), 0,
                                                 correspondence.rightCount())
                            : kw::kwAlign(correspondence, correspondence.leftCount(),
                                          correspondence.rightCount());
    benchmark::DoNotOptimize(sections.data());
  }
}

BENCHMARK_CAPTURE(align, Literal_OneChanged2000, oneChangedInTheMiddle, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(align, Fast_OneChanged2000, oneChangedInTheMiddle, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(align, Literal_AllEqual500, allEqual, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(align, Fast_AllEqual500, allEqual, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(align, Literal_RandomFourLetters2000, randomFourLetters, true)
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(align, Fast_RandomFourLetters2000, randomFourLetters, false)
    ->Unit(benchmark::kMicrosecond);

// Keeps the median real time of each case (or the single run's time without repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name == "median" || (run.run_type == Run::RT_Iteration && !repeated_))
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate)
        repeated_ = true;
    }
  }

  void printRatios() const {
    for (const char* shape : {"OneChanged2000", "AllEqual500", "RandomFourLetters2000"}) {
      auto literal = times_.find(std::string("align/Literal_") + shape);
      auto fast = times_.find(std::string("align/Fast_") + shape);
      if (literal == times_.end() || fast == times_.end() || fast->second <= 0)
        continue;
      std::printf("%s: literal %.1f us, fast %.1f us, ratio %.0fx\n", shape, literal->second,
                  fast->second, literal->second / fast->second);
    }
  }

private:
  std::map<std::string, double> times_;
  bool repeated_ = false;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
