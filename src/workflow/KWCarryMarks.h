#pragma once
// The user's ticks survive a new comparison of the same file (after a commit, a discard or any
// change on disk): every root of the new tree takes the marks of its equal in the earlier tree,
// not only the first root (the glyph list and the kerning hold most of what users tick).

#include "difference/KWDifferenceBase.h"

namespace kw {

// Roots are paired in order by isEqualToDifference; each earlier root serves once. Informational
// lines, which take no marks themselves, follow their siblings when those agree.
void KWCarryMarksOfEveryRoot(const KWDifferenceList& previous, const KWDifferenceList& results);

} // namespace kw
