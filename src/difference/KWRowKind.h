#pragma once
// What a row of the difference tree is, set by the comparer that builds it, and the English
// texts of the rows and values every consumer recognises, declared once. The tree holds the
// localized titles; consumers ask a node for its kind (KWDifferenceBase::rowKind) and never
// compare titles, so a translation changes what a row reads, never what it is.

#include <cstdint>
#include <string_view>

namespace kw {

enum class KWRowKind : uint8_t {
  other = 0,           // any row not named below: settings, pairs, shapes, values
  fontRoot,            // "Font": the font-wide settings
  masterRoot,          // "Master (…)": the settings of one master pair
  kerningRoot,         // "Kerning": pairs of the left-to-right kerning
  rtlKerningRoot,      // "RTL Kerning"
  verticalKerningRoot, // "Vertical Kerning"
  dazuraRoot,          // "Dazura": the glyph list, one group per glyph
  glyph,               // a glyph's group inside "Dazura"
  missingInLeft,       // sentinel: the glyph or master exists only in HEAD (right)
  missingInRight,      // sentinel: the glyph or master exists only in the working copy (left)
};

// Titles in English; the tree holds KWLocalizedString of them.
inline constexpr std::string_view KWTitleFont = "Font";
inline constexpr std::string_view KWTitleMaster = "Master";
inline constexpr std::string_view KWTitleKerning = "Kerning";
inline constexpr std::string_view KWTitleRTLKerning = "RTL Kerning";
inline constexpr std::string_view KWTitleVerticalKerning = "Vertical Kerning";
inline constexpr std::string_view KWTitleDazura = "Dazura";
inline constexpr std::string_view KWTitleMissingInLeft = "Missing in Left";
inline constexpr std::string_view KWTitleMissingInRight = "Missing in Right";

// The display text of an absent value (a key not set on that side). Not localized: it is a
// value, and the cells draw it as "N/A".
inline constexpr std::string_view KWValueNotSet = "[not set]";
// The display text of a layer without a name: a placeholder, no value for a reader.
inline constexpr std::string_view KWValueNotApplicable = "n/a";

constexpr bool KWRowKindIsKerningRoot(KWRowKind kind) {
  return kind == KWRowKind::kerningRoot || kind == KWRowKind::rtlKerningRoot ||
         kind == KWRowKind::verticalKerningRoot;
}

constexpr bool KWRowKindIsSentinel(KWRowKind kind) {
  return kind == KWRowKind::missingInLeft || kind == KWRowKind::missingInRight;
}

// The English title of a root or sentinel kind; empty for the others, whose titles are their
// objects' names.
constexpr std::string_view KWRowKindTitle(KWRowKind kind) {
  switch (kind) {
  case KWRowKind::fontRoot:
    return KWTitleFont;
  case KWRowKind::masterRoot:
    return KWTitleMaster;
  case KWRowKind::kerningRoot:
    return KWTitleKerning;
  case KWRowKind::rtlKerningRoot:
    return KWTitleRTLKerning;
  case KWRowKind::verticalKerningRoot:
    return KWTitleVerticalKerning;
  case KWRowKind::dazuraRoot:
    return KWTitleDazura;
  case KWRowKind::missingInLeft:
    return KWTitleMissingInLeft;
  case KWRowKind::missingInRight:
    return KWTitleMissingInRight;
  case KWRowKind::glyph:
  case KWRowKind::other:
    break;
  }
  return {};
}

} // namespace kw
