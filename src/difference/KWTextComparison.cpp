#include "difference/KWTextComparison.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace kw {

namespace {

struct Window {
  int32_t firstStart, firstEnd, secondStart, secondEnd;
};

struct Run {
  int32_t first = 0, second = 0, length = 0; // length 0: none
  // Longer wins; among equally long runs the earlier in the first text, then in the second.
  bool beats(const Run& other) const {
    if (length != other.length)
      return length > other.length;
    if (first != other.first)
      return first < other.first;
    return second < other.second;
  }
};

KWDiffSection section(int16_t type, int32_t length, int32_t firstLocation, int32_t firstLength,
                      int32_t secondLocation, int32_t secondLength) {
  KWDiffSection s;
  s.type = type;
  s.length = length;
  s.firstRange = {static_cast<unsigned long long>(firstLocation),
                  static_cast<unsigned long long>(firstLength)};
  s.secondRange = {static_cast<unsigned long long>(secondLocation),
                   static_cast<unsigned long long>(secondLength)};
  return s;
}

// Windows that share nothing: unit-by-unit changes, then the longer side's rest.
void appendUnshared(const Window& w, std::vector<KWDiffSection>& sections) {
  const int32_t firstLength = w.firstEnd - w.firstStart;
  const int32_t secondLength = w.secondEnd - w.secondStart;
  const int32_t paired = std::min(firstLength, secondLength);
  for (int32_t t = 0; t < paired; ++t)
    sections.push_back(
        section(KWDiffSection::Change, 1, w.firstStart + t, 1, w.secondStart + t, 1));
  if (firstLength > paired)
    sections.push_back(section(KWDiffSection::Delete, firstLength - paired, w.firstStart + paired,
                               firstLength - paired, w.secondStart + paired, 0));
  else if (secondLength > paired)
    sections.push_back(section(KWDiffSection::Insert, secondLength - paired, w.firstStart + paired,
                               0, w.secondStart + paired, secondLength - paired));
}

// The recursion of the comparison, in order, without using the call stack (a text can split
// into as many windows as it has units). `longestRun` answers the run a window splits at.
template <class LongestRun>
std::vector<KWDiffSection> compare(std::u16string_view first, std::u16string_view second,
                                   LongestRun longestRun) {
  std::vector<KWDiffSection> sections;
  struct Task {
    Window window;
    bool isCopy; // emit the copy of `window` (first range, second start) instead of comparing
  };
  std::vector<Task> tasks{
      {{0, static_cast<int32_t>(first.size()), 0, static_cast<int32_t>(second.size())}, false}};
  while (!tasks.empty()) {
    Task task = tasks.back();
    tasks.pop_back();
    const Window& w = task.window;
    if (task.isCopy) {
      const int32_t length = w.firstEnd - w.firstStart;
      sections.push_back(
          section(KWDiffSection::Copy, length, w.firstStart, length, w.secondStart, length));
      continue;
    }
    if (w.firstStart == w.firstEnd && w.secondStart == w.secondEnd)
      continue;
    Run run = longestRun(w);
    if (run.length == 0) {
      appendUnshared(w, sections);
      continue;
    }
    // Pushed last first: before, the run, after.
    tasks.push_back(
        {{run.first + run.length, w.firstEnd, run.second + run.length, w.secondEnd}, false});
    tasks.push_back(
        {{run.first, run.first + run.length, run.second, run.second + run.length}, true});
    tasks.push_back({{w.firstStart, run.first, w.secondStart, run.second}, false});
  }
  return sections;
}

Run literalLongestRun(std::u16string_view f, std::u16string_view s, const Window& w) {
  Run best;
  for (int32_t i = w.firstStart; i < w.firstEnd; ++i)
    for (int32_t j = w.secondStart; j < w.secondEnd; ++j) {
      if (f[i] != s[j])
        continue;
      int32_t k = 0;
      while (i + k < w.firstEnd && j + k < w.secondEnd && f[i + k] == s[j + k])
        ++k;
      if (k > best.length)
        best = {i, j, k};
    }
  return best;
}

// Every diagonal at once, one row of the first text at a time from the end: the run starting at
// (i, j) is one longer than the run at (i + 1, j + 1) when the units match.
Run tabulatedLongestRun(std::u16string_view f, std::u16string_view s, const Window& w) {
  const int32_t width = w.secondEnd - w.secondStart;
  std::vector<int32_t> next(static_cast<size_t>(width) + 1, 0), row(next.size(), 0);
  Run best;
  for (int32_t i = w.firstEnd - 1; i >= w.firstStart; --i) {
    const char16_t unit = f[i];
    int32_t rowLength = 0, rowSecond = 0;
    // Descending, so that among equal lengths the smallest position stays.
    for (int32_t j = width - 1; j >= 0; --j) {
      int32_t length = s[w.secondStart + j] == unit ? next[j + 1] + 1 : 0;
      row[j] = length;
      if (length > 0 && length >= rowLength) {
        rowLength = length;
        rowSecond = j;
      }
    }
    // Rows come last first, so an equally long run of an earlier row replaces the best.
    if (rowLength > 0 && rowLength >= best.length)
      best = {i, w.secondStart + rowSecond, rowLength};
    std::swap(next, row);
  }
  return best;
}

constexpr int32_t kGramLength = 16;
constexpr int32_t kSmallestSampledRun = 2 * kGramLength;
// Windows up to this many position pairs are tabulated outright.
constexpr uint64_t kTabulatedPairs = uint64_t(1) << 21;
constexpr uint64_t kHashBase = 1000003;

// Finds every maximal run of at least `minimum` units (and some shorter ones) and answers the
// best of those found. A run that long covers a whole gram starting at one of the sampled
// positions of the first text, taken every `minimum - kGramLength + 1` units; each place where
// such a gram occurs in the second text is extended both ways to the whole run along its
// diagonal.
Run sampledLongestRun(std::u16string_view f, std::u16string_view s, const Window& w,
                      int32_t minimum) {
  const int32_t step = minimum - kGramLength + 1;
  auto hashAt = [](std::u16string_view text, int32_t at) {
    uint64_t h = 0;
    for (int32_t t = 0; t < kGramLength; ++t)
      h = h * kHashBase + text[at + t];
    return h;
  };
  std::unordered_map<uint64_t, std::vector<int32_t>> samples;
  for (int32_t p = w.firstStart; p + kGramLength <= w.firstEnd; p += step)
    samples[hashAt(f, p)].push_back(p);
  Run best;
  if (samples.empty() || w.secondEnd - w.secondStart < kGramLength)
    return best;

  uint64_t highest = 1; // kHashBase^(kGramLength - 1)
  for (int32_t t = 1; t < kGramLength; ++t)
    highest *= kHashBase;
  // Where the last run found on each diagonal ends in the first text: later samples of that run
  // need no second walk.
  std::unordered_map<int64_t, int32_t> coveredUntil;
  uint64_t h = hashAt(s, w.secondStart);
  for (int32_t j = w.secondStart;; ++j) {
    if (auto found = samples.find(h); found != samples.end()) {
      for (int32_t p : found->second) {
        const int64_t diagonal = int64_t(j) - p;
        if (auto covered = coveredUntil.find(diagonal);
            covered != coveredUntil.end() && covered->second > p)
          continue;
        if (!std::equal(f.begin() + p, f.begin() + p + kGramLength, s.begin() + j))
          continue;
        int32_t start = p, secondStart = j;
        while (start > w.firstStart && secondStart > w.secondStart &&
               f[start - 1] == s[secondStart - 1]) {
          --start;
          --secondStart;
        }
        int32_t end = p + kGramLength, secondEnd = j + kGramLength;
        while (end < w.firstEnd && secondEnd < w.secondEnd && f[end] == s[secondEnd]) {
          ++end;
          ++secondEnd;
        }
        coveredUntil[diagonal] = end;
        Run run{start, secondStart, end - start};
        if (run.beats(best))
          best = run;
      }
    }
    if (j + kGramLength >= w.secondEnd)
      break;
    h = (h - s[j] * highest) * kHashBase + s[j + kGramLength];
  }
  return best;
}

Run fastLongestRun(std::u16string_view f, std::u16string_view s, const Window& w) {
  const int32_t firstLength = w.firstEnd - w.firstStart;
  const int32_t secondLength = w.secondEnd - w.secondStart;
  if (firstLength == 0 || secondLength == 0)
    return {};
  if (uint64_t(firstLength) * uint64_t(secondLength) <= kTabulatedPairs)
    return tabulatedLongestRun(f, s, w);
  // Guess long, then shorter: a search for runs of at least `minimum` finds all of them, so a
  // best run that long is the answer.
  int32_t minimum = std::min(firstLength, secondLength);
  Run best;
  while (minimum >= kSmallestSampledRun) {
    Run run = sampledLongestRun(f, s, w, minimum);
    if (run.beats(best))
      best = run;
    if (best.length >= minimum)
      return best;
    minimum = std::max(best.length, minimum / 4);
  }
  // Only short runs in common: every pair.
  return tabulatedLongestRun(f, s, w);
}

} // namespace

std::vector<KWDiffSection> kwCompareTexts(std::u16string_view first, std::u16string_view second) {
  return compare(first, second, [&](const Window& w) { return fastLongestRun(first, second, w); });
}

std::vector<KWDiffSection> kwCompareTextsLiteral(std::u16string_view first,
                                                 std::u16string_view second) {
  return compare(first, second,
                 [&](const Window& w) { return literalLongestRun(first, second, w); });
}

} // namespace kw
