/*
 * Turns alignment decisions into sections. Runs become a copy or change per pair. Unmatched
 * windows become per-position changes or delete-insert pairs, then a trailing delete or insert.
 * kwAppendSection folds each piece into the current section when the kind matches.
 */
#include "difference/KWSequenceAlignmentSteps.h"

#include "difference/KWSequenceAlignment.h"

#include <algorithm>
#include <optional>

namespace kw {

void kwAppendSection(int16_t type, int32_t leftPosition, int32_t leftCount, int32_t rightPosition,
                     int32_t rightCount, std::optional<size_t>& current,
                     std::vector<KWDiffSection>& sections) {
  // Length counts rows, the larger side of each piece: a one-by-one change adds 1, while a delete
  // of 3 elements adds 3.
  int32_t rows = std::max(leftCount, rightCount);
  // Merging only grows the lengths, so it relies on each new piece continuing the current section
  // on both sides; the callers here append positions in increasing order.
  if (current && sections[*current].type == type) {
    KWDiffSection& section = sections[*current];
    section.length += rows;
    section.firstRange.length += uint64_t(leftCount);
    section.secondRange.length += uint64_t(rightCount);
    return;
  }
  sections.push_back({type,
                      rows,
                      {uint64_t(leftPosition), uint64_t(leftCount)},
                      {uint64_t(rightPosition), uint64_t(rightCount)}});
  // Keeps an index rather than a reference, because a later push_back may reallocate the vector.
  current = sections.size() - 1;
}

void kwAppendUnmatched(KWCorrespondenceMemo& memo, int32_t leftStart, int32_t leftEnd,
                       int32_t rightStart, int32_t rightEnd, std::vector<KWDiffSection>& sections) {
  int32_t leftLength = leftEnd - leftStart;
  int32_t rightLength = rightEnd - rightStart;
  int32_t paired = std::min(leftLength, rightLength);
  std::optional<size_t> current;
  for (int32_t k = 0; k < paired; ++k) {
    int32_t x = leftStart + k;
    int32_t y = rightStart + k;
    // Because the kinds alternate, two such pairs in a row give four one-row sections: delete,
    // insert, delete, insert.
    if (memo.leftHasSimilarityTest(x) && memo.rightHasSimilarityTest(y)) {
      kwAppendSection(KWDiffSection::Delete, x, 1, y, 0, current, sections);
      kwAppendSection(KWDiffSection::Insert, x, 0, y, 1, current, sections);
    } else {
      kwAppendSection(KWDiffSection::Change, x, 1, y, 1, current, sections);
    }
  }
  // At most one of these two runs, since paired is the shorter length. For example, 5 left against
  // 2 right gives two pairs, then one delete of 3 at leftStart + 2, anchored at rightStart + 2.
  if (leftLength > paired)
    kwAppendSection(KWDiffSection::Delete, leftStart + paired, leftLength - paired,
                    rightStart + paired, 0, current, sections);
  if (rightLength > paired)
    kwAppendSection(KWDiffSection::Insert, leftStart + paired, 0, rightStart + paired,
                    rightLength - paired, current, sections);
}

void kwAppendRun(KWCorrespondenceMemo& memo, int32_t leftPosition, int32_t rightPosition,
                 int32_t length, std::vector<KWDiffSection>& sections) {
  std::optional<size_t> current;
  for (int32_t k = 0; k < length; ++k) {
    // Equality is asked regardless of the equal-only flag, so a run found by similarity splits
    // into kinds: equal, similar, equal gives copy 1, change 1, copy 1.
    int16_t type = memo.equal(leftPosition + k, rightPosition + k) ? KWDiffSection::Copy
                                                                   : KWDiffSection::Change;
    kwAppendSection(type, leftPosition + k, 1, rightPosition + k, 1, current, sections);
  }
}

} // namespace kw
