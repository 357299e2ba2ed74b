#include "model/format/KWRecordSplicing.h"

#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWFontPackage.h"

#include <cstring>
#include <simdjson.h>

namespace kw {

std::optional<KWCanonicalTextLayout> KWCanonicalTextLayout::of(std::string_view text) {
  // The writer opens the font on the first line, gives each top-level key a line of its own
  // two spaces in, each glyph record its own lines four spaces in, and closes the font on the
  // last line. JSON strings hold no raw line break, so lines are the writer's own.
  if (!text.starts_with("{\n") || !text.ends_with("\n}\n"))
    return std::nullopt;
  KWCanonicalTextLayout layout;
  const size_t last = text.size() - 2; // the closing line
  std::string_view key;
  size_t valueStart = 0;
  size_t recordStart = std::string_view::npos;
  bool inGlyphs = false;
  // The value of the key before the line at `lineStart` ends on the line before it.
  auto closeSection = [&](size_t lineStart, bool final) {
    size_t valueEnd = lineStart - 1;
    if (!final) {
      if (text[valueEnd - 1] != ',')
        return false;
      --valueEnd;
    }
    if (valueEnd <= valueStart || recordStart != std::string_view::npos)
      return false;
    layout.sections.emplace_back(key, text.substr(valueStart, valueEnd - valueStart));
    return true;
  };
  for (size_t pos = 2; pos < last;) {
    const void* found = std::memchr(text.data() + pos, '\n', text.size() - pos);
    const size_t lineEnd = static_cast<const char*>(found) - text.data();
    const std::string_view line = text.substr(pos, lineEnd - pos);
    if (line.size() > 3 && line[0] == ' ' && line[1] == ' ' && line[2] == '"') {
      if (!key.empty() && !closeSection(pos, false))
        return std::nullopt;
      const size_t close = line.find("\": ", 3);
      if (close == std::string_view::npos)
        return std::nullopt;
      key = line.substr(3, close - 3);
      if (key.empty() || key.find('\\') != std::string_view::npos)
        return std::nullopt;
      valueStart = pos + close + 3;
      inGlyphs = key == "glyphs";
    } else if (key.empty()) {
      return std::nullopt;
    } else if (inGlyphs) {
      if (line == "    {") {
        if (recordStart != std::string_view::npos)
          return std::nullopt;
        recordStart = pos + 4;
      } else if (line.starts_with("    }")) {
        if (recordStart == std::string_view::npos)
          return std::nullopt;
        layout.glyphRecords.push_back(text.substr(recordStart, pos + 5 - recordStart));
        recordStart = std::string_view::npos;
      }
    }
    pos = lineEnd + 1;
  }
  if (key.empty() || !closeSection(last, true))
    return std::nullopt;
  return layout;
}

std::optional<std::string_view> KWCanonicalTextLayout::section(std::string_view key) const {
  for (const auto& [name, value] : sections)
    if (name == key)
      return value;
  return std::nullopt;
}

bool KWFontWritesAs(const KWFont& font, std::string_view text) {
  // Pieces small enough to stay in the processor's cache.
  constexpr size_t kPieceSize = size_t(1) << 20;
  std::string buffer;
  buffer.reserve(kPieceSize + kPieceSize / 4);
  size_t offset = 0;
  KWJsonWriter json(buffer);
  json.spillWhenLarger(kPieceSize, [&](std::string_view piece) {
    if (piece.size() > text.size() - offset ||
        std::memcmp(piece.data(), text.data() + offset, piece.size()) != 0)
      return false;
    offset += piece.size();
    return true;
  });
  format::KWRecordWriter writer{json, {}};
  writer.font(font, true);
  buffer += '\n';
  json.finishSpilling();
  return writer.ok() && !json.spillFailed() && offset == text.size();
}

namespace {

// The text `write` gives, at the indentation of a glyph record in a single file.
template <class F>
std::string written(int indent, F&& write) {
  std::string text;
  KWJsonWriter json(text, indent);
  format::KWRecordWriter writer{json, {}};
  write(writer, json);
  return writer.ok() ? text : std::string();
}

} // namespace

std::optional<std::string> KWRecordsReadBack(const KWFont& font,
                                             const std::vector<std::string_view>& glyphRecords,
                                             bool kerning) {
  // The font-wide data first: the glyphs' layers refer to its masters.
  KWFont scratch;
  KWError error;
  const std::string info =
      written(0, [&](format::KWRecordWriter& w, KWJsonWriter&) { w.font(font, false); });
  if (!KWReadPackagePart("fontinfo.json", info, "the font's settings", scratch, &error))
    return "the font's settings do not read back: " + error.message();
  if (written(0, [&](format::KWRecordWriter& w, KWJsonWriter&) { w.font(scratch, false); }) != info)
    return "the font's settings read back as something else";
  for (std::string_view record : glyphRecords) {
    const size_t count = scratch.countOfDazura();
    if (!KWReadPackagePart("glyphs/record.json", std::string(record), "a written glyph record",
                           scratch, &error) ||
        scratch.countOfDazura() != count + 1)
      return "a written glyph record does not read back: " + error.message();
    const KWGlyph& read = *scratch.dazura().back();
    if (written(4, [&](format::KWRecordWriter& w, KWJsonWriter&) { w.glyph(read); }) != record)
      return "the glyph record of \"" + read.name() + "\" reads back as something else";
  }
  if (kerning) {
    auto kerningText = [](const KWFont& f) {
      return written(0, [&](format::KWRecordWriter& w, KWJsonWriter& json) {
        json.beginObject();
        w.kerning(f);
        json.endObject();
      });
    };
    const std::string text = kerningText(font);
    if (!KWReadPackagePart("kerning.json", text, "the written kerning", scratch, &error))
      return "the written kerning does not read back: " + error.message();
    if (kerningText(scratch) != text)
      return "the written kerning reads back as something else";
  }
  return std::nullopt;
}

} // namespace kw
