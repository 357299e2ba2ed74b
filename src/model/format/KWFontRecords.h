#pragma once
// The canonical records of the native formats, shared by the single file and the package. Each
// record has a fixed key order; a property at its default value is left out.

#include "model/format/KWJsonWriter.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

class KWFont;
class KWGlyph;
class Value;

namespace format {

// Text to take as it is instead of writing a record: the canonical text of an unchanged glyph
// or kerning section, as a base file holds it. None writes the record.
struct KWRecordReuse {
  std::function<std::optional<std::string_view>(const KWGlyph& glyph)> glyph;
  // A kerning key's whole value ("kerningLTR" ...).
  std::function<std::optional<std::string_view>(std::string_view key)> kerning;
  // Told where in the output each glyph record written anew begins and ends.
  std::function<void(size_t begin, size_t end)> glyphWritten;
};

struct KWRecordWriter {
  KWJsonWriter& json;
  // The first value that could not be stored, empty while all is well.
  std::string problem;
  // Text taken over unchanged; none writes everything.
  const KWRecordReuse* reuse = nullptr;

  // The font's settings, definitions, masters and instances; with `everything` also the glyphs
  // and the kerning (the single file), without them for a package's font-wide file.
  void font(const KWFont& font, bool everything);
  void glyph(const KWGlyph& glyph);
  // The kerning keys ("kerningLTR"...) into the currently open object.
  void kerning(const KWFont& font);
  // Any model value; kinds JSON lacks get a one-key tagged object ({"$point": [x, y]}).
  void value(const Value& value);

  bool ok() const { return problem.empty() && !json.hadNonFiniteNumber(); }
};

} // namespace format
} // namespace kw
