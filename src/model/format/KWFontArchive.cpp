/*
 * Writes a font as a keyed archive, a JSON object `{"archiveVersion": N, "objects": {key: font
 * record}}`, and reads one back. Archiving builds the whole text in memory with the record writer
 * and hands it out only after the writer's state and the UTF-8 check pass. Unarchiving walks the
 * JSON on demand with the record reader. It requires "archiveVersion" as the first member and
 * allows only "objects" after it, and that may hold a single entry under the requested key.
 */
#include "model/format/KWFontArchive.h"

#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWFontRecords.h"
#include "model/format/KWRecordReader.h"

namespace kw {

bool KWArchiveFont(const KWFont& font, std::string& out, KWError* error, const std::string& key) {
  std::string bytes;
  KWJsonWriter json(bytes);
  format::KWRecordWriter writer{json, {}};
  json.beginObject();
  json.key("archiveVersion");
  json.integer(KWArchiveVersion);
  json.key("objects");
  json.beginObject();
  json.key(key);
  writer.font(font, true);
  json.endObject();
  json.endObject();
  bytes += '\n';
  // The writer's own problem is reported first; if the writer is fine, the failure can only be the
  // UTF-8 check; otherwise it is a non-finite number.
  if (!writer.ok() || !simdjson::validate_utf8(bytes.data(), bytes.size())) {
    std::string reason = !writer.problem.empty() ? writer.problem
                         : writer.ok()           ? "a text is not valid UTF-8"
                                                 : "a number is not finite (NaN or infinity)";
    return kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorUnstorableValue,
                      "The font cannot be archived: " + reason);
  }
  // `out` is left unchanged on every failure path.
  out = std::move(bytes);
  return true;
}

std::shared_ptr<KWFont> KWUnarchiveFont(std::string_view bytes, const std::string& fileName,
                                        KWError* error, const std::string& key) {
  simdjson::padded_string text(bytes);
  simdjson::ondemand::parser parser;
  format::KWRecordReader reader(text, fileName, error);
  std::shared_ptr<KWFont> font;
  bool ok = reader.document(parser, [&](simdjson::ondemand::value root) {
    const char* rootAt = root.raw_json_token().data();
    simdjson::ondemand::object archive;
    if (auto e = root.get_object().get(archive))
      return reader.simdFail(e, rootAt, "a keyed archive (an object)");
    size_t index = 0;
    for (auto member : archive) {
      simdjson::ondemand::field field;
      if (auto e = std::move(member).get(field))
        return reader.simdFail(e, rootAt, "a keyed archive");
      // Steps back one byte so that error positions point at the key's opening quote rather than
      // its first character.
      const char* keyAt = field.key().raw() - 1;
      std::string_view name;
      if (auto e = field.unescaped_key().get(name))
        return reader.simdFail(e, keyAt, "a key");
      simdjson::ondemand::value content = field.value();
      const char* at = content.raw_json_token().data();
      // `index` counts members, so only the first member is checked as the version, and 0 after
      // the loop means an empty object.
      if (index++ == 0) {
        int64_t version = 0;
        if (name != "archiveVersion")
          return reader.fail(KWFontFormatErrorMissingVersion, keyAt,
                             "the first key must be \"archiveVersion\"");
        if (auto e = content.get_int64().get(version))
          return reader.simdFail(e, at, "an integer");
        // With KWArchiveVersion at 1, version 0 reports a missing version and version 2 reports a
        // newer version.
        if (version < 1 || version > KWArchiveVersion)
          return reader.fail(version < 1 ? KWFontFormatErrorMissingVersion
                                         : KWFontFormatErrorNewerVersion,
                             at, "archiveVersion " + std::to_string(version) + " is not supported");
        continue;
      }
      if (name != "objects")
        return reader.fail(KWFontFormatErrorUnknownKey, keyAt,
                           "unknown key \"" + std::string(name) + "\" in a keyed archive");
      simdjson::ondemand::object objects;
      if (auto e = content.get_object().get(objects))
        return reader.simdFail(e, at, "the archived objects (an object)");
      for (auto entry : objects) {
        simdjson::ondemand::field object;
        if (auto e = std::move(entry).get(object))
          return reader.simdFail(e, at, "the archived objects");
        const char* objectKeyAt = object.key().raw() - 1; // before the key is consumed
        std::string_view objectKey;
        if (auto e = object.unescaped_key().get(objectKey))
          return reader.simdFail(e, at, "a key");
        // Once a font has been decoded, any further entry fails as a duplicate, even under another
        // key; before that, a foreign key fails as unknown.
        if (objectKey != key || font) {
          bool r = reader.fail(font ? KWFontFormatErrorDuplicate : KWFontFormatErrorUnknownKey,
                               objectKeyAt,
                               "unexpected archived object \"" + std::string(objectKey) + "\"");
          return r;
        }
        // Decodes into a fresh font and keeps it only on success, so a half-read font is never
        // returned.
        auto decoded = std::make_shared<KWFont>();
        if (!reader.font(object.value(), *decoded, true))
          return false;
        font = decoded;
      }
    }
    if (index == 0)
      return reader.fail(KWFontFormatErrorMissingVersion, rootAt, "the archive has no version");
    return true;
  });
  if (!ok)
    return nullptr;
  // An archive without "objects", or with it empty, parses fine but still yields null, with the
  // missing-file code.
  if (!font)
    kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorMissingFile,
               fileName + ": the archive holds no object under the key \"" + key + "\"");
  return font;
}

} // namespace kw
