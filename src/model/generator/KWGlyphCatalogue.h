#pragma once
// The glyph repertoire of generated fonts, in glyph order: what each glyph is called, its Unicode
// value and category, and for accented letters the base and mark glyphs they are built from.
// Bases and marks always come before the glyphs built from them.

#include <cstddef>
#include <string>
#include <vector>

namespace kw {

enum class KWGlyphShapeKind { Uppercase, Lowercase, Figure, Mark, Punctuation, Space, Filler };

struct KWGlyphRecipe {
  std::string name;
  std::string unicode; // hexadecimal, empty for unencoded glyphs
  std::string category, subCategory, script;
  KWGlyphShapeKind kind = KWGlyphShapeKind::Filler;
  std::string base, mark;   // components of an accented letter, else empty
  std::string kerningGroup; // shared by letters that kern alike, empty for none
};

// The first `count` glyphs of the repertoire (any count: fillers continue through CJK code points).
std::vector<KWGlyphRecipe> KWGlyphCatalogue(size_t count);

} // namespace kw
