#pragma once
// The edit mode of the font generator: a changed copy of a font, as a designer's session would
// leave it. Each glyph, kerning pair, feature, master metric value and user-data dictionary is
// edited with the given probability, drawn from the edit seed, so a test can ask for "about 10 %
// of the glyphs changed" or, through `kinds`, for pairs that differ by one kind of edit only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

class KWFont;

enum KWFontEditKind : uint32_t {
  KWFontEditMoveNodes = 1u << 0,     // nodes of a contour moved
  KWFontEditWidths = 1u << 1,        // a layer's advance width
  KWFontEditMetricsKeys = 1u << 2,   // a glyph's or layer's metrics keys
  KWFontEditAnchors = 1u << 3,       // anchors added, moved or removed
  KWFontEditShapes = 1u << 4,        // contours or components added, removed or changed
  KWFontEditGlyphs = 1u << 5,        // glyphs added or removed
  KWFontEditKerning = 1u << 6,       // pairs changed, added or removed
  KWFontEditFeatureCode = 1u << 7,   // code of features, classes and prefixes
  KWFontEditMasterMetrics = 1u << 8, // masters' metric and stem values
  KWFontEditUserData = 1u << 9,      // user data of the font, masters and glyphs
  KWFontEditRenames = 1u << 10,      // glyphs renamed (id and Unicode values kept)
  KWFontEditUnicodes = 1u << 11,     // code points moved, split off to a new glyph or merged
  KWFontEditMasterIds = 1u << 12,    // a master's id changed, with its layers and kerning
  KWFontEditOrder = 1u << 13,        // glyphs moved to another place in the glyph order
  KWFontEditLayerFields = 1u << 14,  // colours, vertical width, locks, slant, backgrounds, hints
  KWFontEditAll = (1u << 15) - 1,
  // Not in All, whose seeds keep giving the fonts they always gave: a glyph renamed and a new
  // glyph given its name, Unicode values and kerning; or two glyphs' names exchanged.
  KWFontEditIdentities = 1u << 15,
  // Edits of the font's structure, each made once per edited font; not part of
  // KWFontEditAll, so pairs made with it keep their masters and axes.
  KWFontEditMasterAdded = 1u << 20,   // a master added in front, with layers and kerning
  KWFontEditMasterRemoved = 1u << 21, // the first master deleted, with layers and kerning
  KWFontEditMasterOrder = 1u << 22,   // two masters swapped in the master list
  KWFontEditMasterRenamed = 1u << 23, // a master's name and id changed
  KWFontEditAxisAdded = 1u << 24,     // an axis added, with a value in every master and instance
  KWFontEditAxisRemoved = 1u << 25,   // an axis deleted, with its values
};

inline constexpr uint32_t KWFontEditStructureKinds =
    KWFontEditMasterAdded | KWFontEditMasterRemoved | KWFontEditMasterOrder |
    KWFontEditMasterRenamed | KWFontEditAxisAdded | KWFontEditAxisRemoved;

// Kinds applied to a glyph (one of them per edited glyph); the others apply to their own objects.
// Identity edits come after all of them, so that each other kind edits a seed's font as before.
inline constexpr uint32_t KWFontEditGlyphKinds =
    KWFontEditMoveNodes | KWFontEditWidths | KWFontEditMetricsKeys | KWFontEditAnchors |
    KWFontEditShapes | KWFontEditGlyphs | KWFontEditUserData | KWFontEditRenames |
    KWFontEditUnicodes | KWFontEditLayerFields;

// The kinds by the names `kwcommit generate --edit-kinds` and the tests use: every single kind,
// then the sets. The one list, so a new kind cannot be missing from the command.
struct KWFontEditKindName {
  std::string_view name;
  uint32_t kinds;
};

inline constexpr KWFontEditKindName KWFontEditKindNames[] = {
    {"nodes", KWFontEditMoveNodes},
    {"widths", KWFontEditWidths},
    {"metricsKeys", KWFontEditMetricsKeys},
    {"anchors", KWFontEditAnchors},
    {"shapes", KWFontEditShapes},
    {"glyphs", KWFontEditGlyphs},
    {"kerning", KWFontEditKerning},
    {"features", KWFontEditFeatureCode},
    {"masterMetrics", KWFontEditMasterMetrics},
    {"userData", KWFontEditUserData},
    {"renames", KWFontEditRenames},
    {"unicodes", KWFontEditUnicodes},
    {"masterIds", KWFontEditMasterIds},
    {"order", KWFontEditOrder},
    {"layerFields", KWFontEditLayerFields},
    {"identities", KWFontEditIdentities},
    {"masterAdded", KWFontEditMasterAdded},
    {"masterRemoved", KWFontEditMasterRemoved},
    {"masterOrder", KWFontEditMasterOrder},
    {"masterRenamed", KWFontEditMasterRenamed},
    {"axisAdded", KWFontEditAxisAdded},
    {"axisRemoved", KWFontEditAxisRemoved},
    {"all", KWFontEditAll},
    {"structure", KWFontEditStructureKinds},
};

// The kinds of one name of the list; none for an unknown name.
constexpr std::optional<uint32_t> KWFontEditKindsNamed(std::string_view name) {
  for (const KWFontEditKindName& entry : KWFontEditKindNames)
    if (entry.name == name)
      return entry.kinds;
  return std::nullopt;
}

struct KWFontEditOptions {
  uint64_t seed = 1;
  double probability = 0.1; // 0...1, the share of objects edited
  uint32_t kinds = KWFontEditAll;
};

// What an edit run did, so tests can check it against the fonts.
struct KWFontEditReport {
  std::vector<std::string> editedGlyphs;  // names in the original, changed in place
  std::vector<std::string> removedGlyphs; // names in the original
  std::vector<std::string> addedGlyphs;   // names in the edited font
  size_t changedKerningPairs = 0, addedKerningPairs = 0, removedKerningPairs = 0;
  size_t changedFeatureCode = 0;
  size_t changedMasterValues = 0;
  size_t changedUserData = 0; // dictionaries of the font and masters (glyphs count as edited)
  size_t renamedMasters = 0, movedGlyphs = 0, changedAxes = 0;
  size_t structureEdits = 0; // masters and axes added, removed, reordered or renamed
};

// An edited deep copy of `font`; `font` itself is not changed. Removing a glyph also removes its
// kerning pairs; glyphs other glyphs use as components are neither removed (one is added instead)
// nor renamed, and a master's new id is carried to its layers, kerning and instance
// interpolations, so the result stays a consistent font.
std::shared_ptr<KWFont> KWEditedFont(const KWFont& font, const KWFontEditOptions& options,
                                     KWFontEditReport* report = nullptr);

} // namespace kw
