#pragma once
// The file manager's ordering of names and paths: case-insensitive, digit runs compared by
// numeric value (glyph2 before glyph10), following the user's locale (ICU collation).

#include <string>
#include <vector>

namespace kw {

// Negative, zero or positive like strcmp. Names equal under collation fall back to byte order so
// that the order is total and stable.
int KWCompareFileNames(const std::string& a, const std::string& b);

void KWSortFileNames(std::vector<std::string>& names);

} // namespace kw
