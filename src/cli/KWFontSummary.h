#pragma once
// What a font holds, in a few lines: family, masters, glyph, layer and node counts, kerning pairs
// per master and direction, instances and features.

#include <iosfwd>

namespace kw {

class KWFont;

void KWWriteFontSummary(const KWFont& font, std::ostream& out);

} // namespace kw
