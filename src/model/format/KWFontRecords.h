#pragma once
// The canonical records of the native formats, shared by the single file and the package. Each
// record has a fixed key order; a property at its default value is left out.

#include "model/format/KWJsonWriter.h"

#include <string>

namespace kw {

class KWFont;
class KWGlyph;
class Value;

namespace format {

struct KWRecordWriter {
  KWJsonWriter& json;
  // The first value that could not be stored, empty while all is well.
  std::string problem;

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
