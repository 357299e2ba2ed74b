// The reference alignment, kept exactly as the algorithm reads, without memory of run lengths
// between pairs or levels. Slow on long lists (cubic for lists of equal elements).

#include "difference/KWSequenceAlignment.h"
#include "difference/KWSequenceAlignmentSteps.h"

namespace kw {

// Walks the diagonal until either window end or the first pair that does not correspond. Because
// it asks through the memo, repeated walks over the same pairs reach the correspondence only once
// per pair.
int32_t kwRunLength(KWCorrespondenceMemo& memo, int32_t leftIndex, int32_t leftEnd,
                    int32_t rightIndex, int32_t rightEnd) {
  int32_t count = 0;
  while (leftIndex < leftEnd && rightIndex < rightEnd && memo.corresponds(leftIndex, rightIndex)) {
    ++count;
    ++leftIndex;
    ++rightIndex;
  }
  return count;
}

// Tries every pair in row-major order and measures the run from each corresponding one. The strict
// greater-than keeps the first of equally long runs: smallest left position, then smallest right.
// With no corresponding pair the result stays the default.
LongestCommonSubitemResult kwLongestRunLiteral(KWCorrespondenceMemo& memo, int32_t leftStart,
                                               int32_t leftEnd, int32_t rightStart,
                                               int32_t rightEnd) {
  LongestCommonSubitemResult result;
  for (int32_t i = leftStart; i < leftEnd; ++i) {
    for (int32_t j = rightStart; j < rightEnd; ++j) {
      if (!memo.corresponds(i, j))
        continue;
      int32_t length = kwRunLength(memo, i, leftEnd, j, rightEnd);
      if (length > result.length)
        result = LongestCommonSubitemResult(i, j, length);
    }
  }
  return result;
}

namespace {

// With `equalOnly`, only equal elements form runs, and a window without any equal pair is
// aligned again as usual.
std::vector<KWDiffSection> alignLiteral(KWCorrespondenceMemo& memo, bool equalOnly,
                                        int32_t leftStart, int32_t leftEnd, int32_t rightStart,
                                        int32_t rightEnd) {
  std::vector<KWDiffSection> result;
  if (leftStart >= leftEnd && rightStart >= rightEnd)
    return result;
  // The flag lives on the shared memo, so it is set again for each window: a nested call may have
  // cleared it before this one runs.
  memo.setEqualOnly(equalOnly);
  LongestCommonSubitemResult run =
      kwLongestRunLiteral(memo, leftStart, leftEnd, rightStart, rightEnd);
  if (!run.success) {
    // An equal-only pass that finds nothing retries the same window with similarity allowed; only
    // after that are elements paired by position.
    if (equalOnly)
      return alignLiteral(memo, false, leftStart, leftEnd, rightStart, rightEnd);
    kwAppendUnmatched(memo, leftStart, leftEnd, rightStart, rightEnd, result);
    return result;
  }
  int32_t p = run.positionInFirst;
  int32_t q = run.positionInSecond;
  int32_t length = run.length;
  std::vector<KWDiffSection> before = alignLiteral(memo, equalOnly, leftStart, p, rightStart, q);
  result.insert(result.end(), before.begin(), before.end());
  kwAppendRun(memo, p, q, length, result);
  std::vector<KWDiffSection> after =
      alignLiteral(memo, equalOnly, p + length, leftEnd, q + length, rightEnd);
  result.insert(result.end(), after.begin(), after.end());
  return result;
}

} // namespace

// Example with a correspondence that accepts only equal elements: left [a, b, c] and right [b, c,
// d] split at run b, c at (1, 0). This gives a delete of a, a copy of 2, then an insert of d.
std::vector<KWDiffSection> kwAlignLiteral(const KWSequenceCorrespondence& correspondence,
                                          int32_t leftStart, int32_t leftEnd, int32_t rightStart,
                                          int32_t rightEnd) {
  KWCorrespondenceMemo memo(correspondence, leftStart, leftEnd, rightStart, rightEnd);
  return alignLiteral(memo, correspondence.pairsEqualFirst(), leftStart, leftEnd, rightStart,
                      rightEnd);
}

} // namespace kw
