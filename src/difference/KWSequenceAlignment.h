#pragma once
// Alignment of two ordered lists by recursive longest-common-run splitting: the longest run of
// corresponding elements is kept, the parts before and after it are aligned the same way, and
// what is left over is paired position by position.
//
// Elements correspond when they are equal or when the left one has a similarity test that
// accepts the right one. Where the correspondence pairs equal elements first, the alignment runs
// twice over: first with equal elements only, then, in each window left without an equal pair,
// as above. Windows are [start, end) on each side; positions are not validated.
//
// Sections are merged only within one level of the recursion, so two neighbouring sections can
// have the same kind; consumers walk them in order keeping their own positions.

#include "difference/KWDiffSection.h"
#include "difference/KWSequenceAlignmentCorrespondence.h"
#include "difference/LongestCommonSubitemResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kw {

// The alignment used by the product. Gives exactly the sections of kwAlignLiteral (tie-breaks
// and section boundaries included) while asking each pair at most once and skipping the pairs
// that cannot start a longer run.
std::vector<KWDiffSection> kwAlign(const KWSequenceCorrespondence& correspondence,
                                   int32_t leftStart, int32_t leftEnd, int32_t rightStart,
                                   int32_t rightEnd);
std::vector<KWDiffSection> kwAlign(const KWSequenceCorrespondence& correspondence,
                                   int32_t leftCount, int32_t rightCount);
// Names (dictionary keys, anchor names) correspond only when equal: they have no similarity.
std::vector<KWDiffSection> kwAlignNames(const std::vector<std::string>& left,
                                        const std::vector<std::string>& right);

// The longest run of corresponding elements inside the window; among equally long runs the one
// with the smallest left position, then the smallest right position.
LongestCommonSubitemResult kwLongestRun(KWCorrespondenceMemo& memo, int32_t leftStart,
                                        int32_t leftEnd, int32_t rightStart, int32_t rightEnd);

// The straightforward algorithm, step by step: every pair of the window is tested and every run
// re-measured, at every level of the recursion. Kept as the reference the fast path must match.
std::vector<KWDiffSection> kwAlignLiteral(const KWSequenceCorrespondence& correspondence,
                                          int32_t leftStart, int32_t leftEnd, int32_t rightStart,
                                          int32_t rightEnd);
LongestCommonSubitemResult kwLongestRunLiteral(KWCorrespondenceMemo& memo, int32_t leftStart,
                                               int32_t leftEnd, int32_t rightStart,
                                               int32_t rightEnd);

// Number of corresponding pairs from (leftIndex, rightIndex) on, along the diagonal, within the
// window ends.
int32_t kwRunLength(KWCorrespondenceMemo& memo, int32_t leftIndex, int32_t leftEnd,
                    int32_t rightIndex, int32_t rightEnd);

// Extends `current` (an index into `sections`) when it has the same kind, else appends a new
// section and makes it the current one.
void kwAppendSection(int16_t type, int32_t leftPosition, int32_t leftCount, int32_t rightPosition,
                     int32_t rightCount, std::optional<size_t>& current,
                     std::vector<KWDiffSection>& sections);

} // namespace kw
