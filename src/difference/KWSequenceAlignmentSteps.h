#pragma once
// The section-emitting steps shared by both alignments. Each starts with no current section, so
// sections merge only within one step, never with what an earlier step appended.

#include "difference/KWDiffSection.h"
#include "difference/KWSequenceAlignmentCorrespondence.h"

#include <cstdint>
#include <vector>

namespace kw {

// A window without any corresponding pair: pair the elements position by position (a pair whose
// elements both have a similarity test, and so were found dissimilar, becomes a delete plus an
// insert; any other pair a change), then delete or insert the rest of the longer side.
void kwAppendUnmatched(KWCorrespondenceMemo& memo, int32_t leftStart, int32_t leftEnd,
                       int32_t rightStart, int32_t rightEnd, std::vector<KWDiffSection>& sections);

// A run of corresponding pairs: copies where equal, changes where only similar.
void kwAppendRun(KWCorrespondenceMemo& memo, int32_t leftPosition, int32_t rightPosition,
                 int32_t length, std::vector<KWDiffSection>& sections);

} // namespace kw
