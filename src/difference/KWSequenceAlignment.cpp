#include "difference/KWSequenceAlignment.h"

#include "difference/KWSequenceAlignmentSteps.h"

#include <algorithm>

namespace kw {

// Why this finds the same run as the literal search: the windowed run length is largest at the
// start of a maximal stretch of corresponding pairs on a diagonal (a pair inside a stretch has a
// predecessor with a run one longer), so the answer is the longest such stretch, ties going to
// the smallest (left, right) start. Every stretch of at least n pairs contains a position that is
// a multiple of n steps past the last pair known not to correspond, so probing those positions
// finds every stretch that could still win; the pairs in between are never asked.
LongestCommonSubitemResult kwLongestRun(KWCorrespondenceMemo& memo, int32_t leftStart,
                                        int32_t leftEnd, int32_t rightStart, int32_t rightEnd) {
  const int32_t width = leftEnd - leftStart;
  const int32_t height = rightEnd - rightStart;
  LongestCommonSubitemResult best;
  if (width <= 0 || height <= 0)
    return best;

  auto before = [&best](int32_t i, int32_t j) {
    return i < best.positionInFirst || (i == best.positionInFirst && j < best.positionInSecond);
  };

  // Diagonal `offset` = (right - rightStart) - (left - leftStart).
  auto diagonalLength = [&](int32_t offset) {
    return offset >= 0 ? std::min(width, height - offset) : std::min(width + offset, height);
  };

  auto scanDiagonal = [&](int32_t offset) {
    const int32_t i0 = leftStart + std::max(0, -offset);
    const int32_t j0 = rightStart + std::max(0, offset);
    const int32_t length = diagonalLength(offset);
    int32_t known = -1; // last position known not to correspond (or just before the diagonal)
    for (;;) {
      const int32_t start = known + 1;
      // A stretch starting at or after `start` must be longer than the best, or as long and
      // earlier; the earliest start decides whether a tie can still win.
      int32_t needed = best.length + (best.success && !before(i0 + start, j0 + start) ? 1 : 0);
      needed = std::max(needed, 1);
      if (int64_t(known) + needed >= length)
        return;
      const int32_t probe = known + needed;
      if (!memo.corresponds(i0 + probe, j0 + probe)) {
        known = probe;
        continue;
      }
      int32_t first = probe;
      while (first > start && memo.corresponds(i0 + first - 1, j0 + first - 1))
        --first;
      int32_t end = probe + 1;
      while (end < length && memo.corresponds(i0 + end, j0 + end))
        ++end;
      const int32_t stretch = end - first;
      if (stretch > best.length || (stretch == best.length && before(i0 + first, j0 + first)))
        best = LongestCommonSubitemResult(i0 + first, j0 + first, stretch);
      known = end;
    }
  };

  // Diagonals outward from the one through the window's first pair: their lengths only shrink
  // in either direction, so long stretches tend to be found first and a direction ends once its
  // diagonals are too short to hold even a tie.
  bool upward = true;
  bool downward = true;
  for (int32_t step = 0; upward || downward; ++step) {
    if (upward) {
      if (step < height && diagonalLength(step) >= std::max(best.length, 1))
        scanDiagonal(step);
      else
        upward = false;
    }
    if (downward && step > 0) {
      if (step < width && diagonalLength(-step) >= std::max(best.length, 1))
        scanDiagonal(-step);
      else
        downward = false;
    }
  }
  return best;
}

std::vector<KWDiffSection> kwAlign(const KWSequenceCorrespondence& correspondence,
                                   int32_t leftStart, int32_t leftEnd, int32_t rightStart,
                                   int32_t rightEnd) {
  KWCorrespondenceMemo memo(correspondence, leftStart, leftEnd, rightStart, rightEnd);
  std::vector<KWDiffSection> sections;

  // The recursion of the literal algorithm, unrolled onto a stack (long lists of short runs
  // would otherwise nest deeply). Pending work is popped in output order.
  struct Work {
    bool isRun;     // the window is a found run to emit, not one to align
    bool equalOnly; // the window is aligned by equal elements only
    int32_t leftStart, leftEnd, rightStart, rightEnd;
  };
  std::vector<Work> pending{
      {false, correspondence.pairsEqualFirst(), leftStart, leftEnd, rightStart, rightEnd}};
  while (!pending.empty()) {
    Work work = pending.back();
    pending.pop_back();
    if (work.isRun) {
      kwAppendRun(memo, work.leftStart, work.rightStart, work.leftEnd - work.leftStart, sections);
      continue;
    }
    if (work.leftStart >= work.leftEnd && work.rightStart >= work.rightEnd)
      continue;
    memo.setEqualOnly(work.equalOnly);
    LongestCommonSubitemResult run =
        kwLongestRun(memo, work.leftStart, work.leftEnd, work.rightStart, work.rightEnd);
    if (!run.success) {
      if (work.equalOnly) {
        work.equalOnly = false;
        pending.push_back(work);
        continue;
      }
      kwAppendUnmatched(memo, work.leftStart, work.leftEnd, work.rightStart, work.rightEnd,
                        sections);
      continue;
    }
    const int32_t p = run.positionInFirst;
    const int32_t q = run.positionInSecond;
    const bool equalOnly = work.equalOnly;
    pending.push_back(
        {false, equalOnly, p + run.length, work.leftEnd, q + run.length, work.rightEnd});
    pending.push_back({true, equalOnly, p, p + run.length, q, q + run.length});
    pending.push_back({false, equalOnly, work.leftStart, p, work.rightStart, q});
  }
  return sections;
}

std::vector<KWDiffSection> kwAlign(const KWSequenceCorrespondence& correspondence,
                                   int32_t leftCount, int32_t rightCount) {
  return kwAlign(correspondence, 0, leftCount, 0, rightCount);
}

namespace {

class KWNameCorrespondence : public KWSequenceCorrespondence {
public:
  KWNameCorrespondence(const std::vector<std::string>& left, const std::vector<std::string>& right)
      : left_(left), right_(right) {}
  bool equal(int32_t i, int32_t j) const override { return left_[i] == right_[j]; }
  bool leftHasSimilarityTest(int32_t) const override { return false; }
  bool rightHasSimilarityTest(int32_t) const override { return false; }
  bool similar(int32_t, int32_t) const override { return false; }

private:
  const std::vector<std::string>& left_;
  const std::vector<std::string>& right_;
};

} // namespace

std::vector<KWDiffSection> kwAlignNames(const std::vector<std::string>& left,
                                        const std::vector<std::string>& right) {
  KWNameCorrespondence correspondence(left, right);
  return kwAlign(correspondence, int32_t(left.size()), int32_t(right.size()));
}

} // namespace kw
