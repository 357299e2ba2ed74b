/*
 * Sets up the memo for one alignment window. Similarity answers start unknown at -1. Pair cells
 * get one zeroed byte each only when the window's pair count fits the dense limit; otherwise, or
 * for an empty window, cells come from the hash map on demand.
 */
#include "difference/KWSequenceAlignmentCorrespondence.h"

#include <algorithm>

namespace kw {

namespace {
// 16 Mi pairs (16 MiB of cells), e.g. two lists of 4,000 elements.
constexpr uint64_t kMaxDenseCells = uint64_t(1) << 24;
} // namespace

KWCorrespondenceMemo::KWCorrespondenceMemo(const KWSequenceCorrespondence& correspondence,
                                           int32_t leftStart, int32_t leftEnd, int32_t rightStart,
                                           int32_t rightEnd)
    : correspondence_(correspondence), leftStart_(leftStart), rightStart_(rightStart),
      rightCount_(std::max(rightEnd - rightStart, 0)),
      leftTests_(std::max(leftEnd - leftStart, 0), -1),
      rightTests_(std::max(rightEnd - rightStart, 0), -1) {
  uint64_t cells = uint64_t(leftTests_.size()) * uint64_t(rightCount_);
  // For example, 4,096 by 4,096 is exactly 2^24 cells and stays dense, while 4,097 by 4,096 goes
  // sparse.
  if (cells <= kMaxDenseCells)
    dense_.assign(cells, 0);
}

} // namespace kw
