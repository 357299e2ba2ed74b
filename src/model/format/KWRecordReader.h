#pragma once
// Reads the records of the native formats from simdjson's on-demand values into the model.
// Every key is checked: an unknown or repeated key, a value of the wrong kind or a broken
// reference stops the read with an error naming the file, line and column.

#include "base/KWError.h"
#include "model/KWValue.h"

#include <functional>
#include <memory>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <unordered_set>

namespace kw {

class KWFont;
class KWGlyph;

namespace format {

class KWRecordReader {
public:
  using value = simdjson::ondemand::value;

  // `text` is the whole document being read (padded as simdjson requires).
  KWRecordReader(simdjson::padded_string_view text, std::string fileName, KWError* error)
      : text_(text), fileName_(std::move(fileName)), error_(error) {}

  // Parses the whole document with `body`, which reads its root value; then checks the end.
  template <class F>
  bool document(simdjson::ondemand::parser& parser, F&& body);

  // The font record; `everything` allows glyphs and kerning (the single file).
  bool font(value v, KWFont& font, bool everything);
  // A glyph record, added to `font` (its name must be new).
  bool glyph(value v, KWFont& font);
  // The kerning keys of an object ("kerningLTR"...).
  bool kerningFile(value v, KWFont& font);
  bool stringList(value v, std::vector<std::string>& out, std::vector<const char*>* positions);

  // Fails with `code` at the byte `at` of the text (null: the start).
  bool fail(long code, const char* at, const std::string& message);
  bool simdFail(simdjson::error_code e, const char* at, const std::string& expected);
  const std::string& fileName() const { return fileName_; }

  // Names of glyphs read so far, for the duplicate check.
  std::unordered_set<std::string> glyphNames;
  // Told after each glyph record and kerning pair that the text before `position` has been
  // read.
  std::function<void(const char* position)> recordDone;

private:
  friend struct KWRecordReaderAccess;
  simdjson::padded_string_view text_;
  std::string fileName_;
  KWError* error_;
};

template <class F>
bool KWRecordReader::document(simdjson::ondemand::parser& parser, F&& body) {
  simdjson::ondemand::document doc;
  if (auto e = parser.iterate(text_).get(doc))
    return simdFail(e, nullptr, "a JSON document");
  value root;
  if (auto e = doc.get_value().get(root))
    return simdFail(e, nullptr, "an object (font)"); // a lone number, string, true or null
  if (!body(root))
    return false;
  // Anything after the root value (a second document, stray text) would be ignored otherwise.
  const char* rest = nullptr;
  if (!doc.current_location().get(rest))
    return simdFail(simdjson::TRAILING_CONTENT, rest, "the end of the document");
  return true;
}

} // namespace format
} // namespace kw
