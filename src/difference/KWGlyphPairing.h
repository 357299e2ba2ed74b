#pragma once
// Which glyph of one font version stands for which glyph of the other. Pairing is one-to-one:
// glyphs of the same name pair first; a glyph left without a partner by name then pairs with the
// unpaired glyph of the same (non-empty) id, and after that with the first unpaired glyph of the
// other font whose Unicode values are exactly its own (a renamed glyph). A glyph that has a
// partner by name is never taken by id or Unicode values, so splitting or moving code points
// between glyphs never pairs one glyph twice.

#include <memory>
#include <string>
#include <unordered_map>

namespace kw {

class KWFont;
class KWGlyph;

class KWGlyphPairing {
public:
  KWGlyphPairing(const KWFont& left, const KWFont& right);

  // The partner of a glyph of the left (right) font, or null.
  std::shared_ptr<KWGlyph> rightFor(const KWGlyph* left) const;
  std::shared_ptr<KWGlyph> leftFor(const KWGlyph* right) const;

private:
  std::unordered_map<const KWGlyph*, std::shared_ptr<KWGlyph>> rightForLeft_, leftForRight_;
};

// The key under which kerning pairs of `glyph` are stored: its id, or its name when it has none.
const std::string& KWKerningKeyOfGlyph(const KWGlyph& glyph);

// The glyph a glyph kerning key names in `font`: the glyph of that id, else a glyph without an id
// of that name; null for a group key or a key no glyph answers.
std::shared_ptr<KWGlyph> KWGlyphForKerningKey(const KWFont& font, const std::string& key);

} // namespace kw
