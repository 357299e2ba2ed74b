#pragma once
// The order of the glyphs both versions have, when it differs. Glyph order is real data (it
// fixes the glyph ids of the compiled font), so a reordering is a change of its own. The values
// are the names of the stretch of the order that differs, each side in its own order;
// leftObject/rightObject are the fonts.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceKeyValue.h"

#include <memory>

namespace kw {

class KWFont;
class KWGlyph;
class KWGlyphPairing;

class KWDifferenceGlyphOrder
    : public KWDifferenceNode<KWDifferenceGlyphOrder, KWDifferenceKeyValue> {
public:
  using KWDifferenceNode::KWDifferenceNode;

  // The row for the two fonts, or null when the glyphs they share are in the same order.
  static std::shared_ptr<KWDifferenceGlyphOrder>
  compare(KWFont& left, KWFont& right, std::shared_ptr<const KWGlyphPairing> pairing);

  // The right font's glyphs take the order of their partners in the left font; a glyph without
  // a partner stays behind the glyph it follows now.
  void useLeft() override;
  void useRight() override;

private:
  // The partners recorded at comparison time; shared with the comparison, as a copy of a
  // 65,000-glyph pairing costs more than the rest of the row.
  std::shared_ptr<const KWGlyphPairing> pairing_;
};

// Inserts `glyph` (a copy of `source`, a glyph of `sourceFont`) into `target` before the first
// glyph that follows `source` in `sourceFont` and exists in `target` by name; at the end when
// none does.
void KWInsertGlyphBesideNeighbours(const KWFont& sourceFont, const KWGlyph& source, KWFont& target,
                                   std::shared_ptr<KWGlyph> glyph);

} // namespace kw
