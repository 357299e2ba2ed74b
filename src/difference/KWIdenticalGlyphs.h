#pragma once
// Exact sameness of two glyphs in everything a glyph comparison reads. Two glyphs that are the
// same here compare without any difference, so the driver can skip the key-by-key walk for them.
// The test is strict: whatever it cannot vouch for (objects inside user data, NaN, elements it
// does not look into) makes it answer false, and the full comparison decides.

namespace kw {

class KWGlyph;

bool kwGlyphsIdentical(const KWGlyph& left, const KWGlyph& right);

} // namespace kw
