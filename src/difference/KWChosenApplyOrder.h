#pragma once
// Chosen nodes put in the order that applying them one by one needs. A list node addresses
// positions computed before anything was applied, so the chosen children of one group are
// applied as the group applies its children (those that remove themselves first, then last
// first), whatever order they were chosen in: taken first to last, an insertion would move the
// positions of the nodes after it and two insertions at one place would come out swapped.

#include "difference/KWDifferenceBase.h"

namespace kw {

// `chosen` with glyph-level nodes first (KWCompareFonts::rootsInApplyOrder) and the chosen
// children of each group together, where the first of them was, in the group's apply order
// toward the left (`left`) or right side, glyph-level ones first; nodes of different groups keep
// their order. The groups are found through the nodes' parents, so the tree must still be held.
KWDifferenceList KWChosenNodesInApplyOrder(const KWDifferenceList& chosen, bool left);

} // namespace kw
