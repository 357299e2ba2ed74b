#pragma once
// Writing a font by splicing: a base text the canonical writer made keeps the bytes of every
// record that did not change, and only the changed records are written anew. The result equals
// what the whole writer gives exactly when the base was canonical, which KWFontWritesAs tells
// without holding a second text.

#include "base/KWError.h"
#include "model/format/KWFontRecords.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kw {

class KWFont;

// Where the records of a single-file text in the canonical layout lie: each top-level key's
// value, and each glyph record (in file order). Views into the text.
struct KWCanonicalTextLayout {
  std::vector<std::pair<std::string_view, std::string_view>> sections;
  std::vector<std::string_view> glyphRecords;

  // None when `text` is not laid out as the canonical writer lays out a font (a line ending
  // other than "\n", other indentation): such a text cannot be spliced.
  static std::optional<KWCanonicalTextLayout> of(std::string_view text);
  std::optional<std::string_view> section(std::string_view key) const;
};

// The canonical text of `font` (appended to `out`), taking text from `reuse` where it offers
// some. Fails as KWFontToJSON does.
bool KWFontToJSONReusing(const KWFont& font, std::string& out, const format::KWRecordReuse& reuse,
                         KWError* error);

// Whether the whole canonical writer would give exactly `text` for `font`. Written and
// compared in small pieces, so no second text of the font's size is made.
bool KWFontWritesAs(const KWFont& font, std::string_view text);

// Reads `glyphRecords` (glyph records cut from a text of `font`) back on their own, with the
// font's settings, and writes them again: none when each gives its own bytes, else what went
// wrong. With `kerning`, the font's kerning text is read back the same way.
std::optional<std::string> KWRecordsReadBack(const KWFont& font,
                                             const std::vector<std::string_view>& glyphRecords,
                                             bool kerning);

} // namespace kw
