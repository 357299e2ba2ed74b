#pragma once
// Case-insensitive matching as desktop search fields do it: "KERN" finds "kerning", "Ä" finds
// "ä", by Unicode case folding (so "straße" also finds "STRASSE").

#include <string>
#include <string_view>

namespace kw {

// The case-folded form of UTF-8 text; text that is not valid UTF-8 is folded where it can be.
std::string kwFoldCase(std::string_view text);

// Whether `text` contains `foldedNeedle`, which must already be folded (kwFoldCase), ignoring
// case. An empty needle is found in any text.
bool kwContainsFolded(std::string_view text, std::string_view foldedNeedle);

} // namespace kw
