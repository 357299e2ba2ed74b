#pragma once
// Compares two whole fonts and answers the roots of the difference tree: "Font" (font-wide
// settings), one master group per master pair whose settings differ, the three
// kerning roots and the glyph list (KWRowKind), in that order, each only when it has entries.
//
// The first font is the left side (working copy), the second the right side (HEAD), in every
// node. Masters are paired by id (KWMasterPairing), glyphs one-to-one by name and then by Unicode
// values (KWGlyphPairing), layers by master id, kerning pairs by what their keys stand for.

#include "difference/KWDifferenceBase.h"
#include "difference/KWKeyTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace kw {

class KWFont;
class KWFontMaster;
class KWGlyphPairing;

// Names of the glyphs a comparison is restricted to.
using KWGlyphNameSet = std::unordered_set<std::string>;

class KWCompareFonts {
public:
  // The masters are paired by id, masters left over on both sides in order (KWMasterPairing); a
  // master without a partner is compared against an absent master. `dazura` restricts the glyphs
  // compared only when the two fonts have different numbers of masters; it may be null.
  static KWDifferenceList compareFont(
      KWFont& left, KWFont& right, const std::vector<std::shared_ptr<KWFontMaster>>& leftMasters,
      const std::vector<std::shared_ptr<KWFontMaster>>& rightMasters, const KWGlyphNameSet* dazura);
  // The same with one master on each side (either may be null).
  static KWDifferenceList compareFont(KWFont& left, KWFont& right,
                                      const std::shared_ptr<KWFontMaster>& leftMaster,
                                      const std::shared_ptr<KWFontMaster>& rightMaster,
                                      const KWGlyphNameSet* dazura);

  // The kerning pairs of one master pair and one direction (0 left to right, 1 right to left,
  // 4 vertical) that exist on one side only or whose values differ by more than KWUnitTolerance:
  // KWDifferenceKerning nodes, left table's pairs first. Glyph keys are matched through the
  // glyph pairing (KWGlyphPairing), group keys and keys no glyph answers by the key itself. A
  // null master reads as an empty table.
  static KWDifferenceList compareKerningForFont(KWFont& left, KWFont& right,
                                                const std::shared_ptr<KWFontMaster>& leftMaster,
                                                const std::shared_ptr<KWFontMaster>& rightMaster,
                                                uint8_t direction);
  static KWDifferenceList compareKerningForFont(KWFont& left, KWFont& right,
                                                const std::shared_ptr<KWFontMaster>& leftMaster,
                                                const std::shared_ptr<KWFontMaster>& rightMaster,
                                                uint8_t direction, const KWGlyphPairing& pairing);
  // Nodes (roots, or rows chosen for a discard) in the order they must be applied in: glyph
  // nodes and the glyph root first, so that a glyph added by a commit or discard exists before
  // kerning pairs that name it are written. Otherwise the order is kept.
  static KWDifferenceList rootsInApplyOrder(const KWDifferenceList& roots);
  // The font-wide keys the comparison looks at, and how (masters, glyphs and kerning are
  // compared by their own rules and marked null).
  static const KWKeyTable& fontKeys();

  // The name shown and matched for each kerning key: "@" + group name for a group key, the
  // glyph's name for a glyph id, the key itself when no glyph has that id.
  static std::vector<std::string> kerningNamesForKeys(const std::vector<std::string>& keys,
                                                      const KWFont& font);

  // Glyph pairs that are exactly the same are skipped without walking their keys (on by
  // default). Off, every pair takes the full walk; tests use it to check both give one tree.
  static void setSkipsIdenticalGlyphs(bool skips);
  static bool skipsIdenticalGlyphs();
};

} // namespace kw
