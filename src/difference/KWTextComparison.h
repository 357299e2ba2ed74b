#pragma once
// Character comparison of two texts, as the side-by-side code views highlight it: the longest
// common run of UTF-16 code units is kept, the parts before and after it are compared the same
// way, and a part that shares nothing with its counterpart is paired unit by unit (changes),
// with the longer side's rest as one delete or insert. Lengths and ranges count UTF-16 code
// units, as the text views index their text.

#include "difference/KWDiffSection.h"

#include <string_view>
#include <vector>

namespace kw {

// The comparison the views use. Gives exactly the sections of kwCompareTextsLiteral (tie-breaks
// included): among equally long runs the one with the smallest position in the first text, then
// in the second, wins. Fast when the texts share long runs (an edited copy); texts that share
// only short runs cost time proportional to the product of their lengths.
std::vector<KWDiffSection> kwCompareTexts(std::u16string_view first, std::u16string_view second);

// The straightforward search, every pair of positions tried and every run measured, at every
// level of the recursion. Kept as the reference the fast comparison must match.
std::vector<KWDiffSection> kwCompareTextsLiteral(std::u16string_view first,
                                                 std::u16string_view second);

} // namespace kw
