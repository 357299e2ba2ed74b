#include "model/format/KWFontPackage.h"

#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWFontRecords.h"
#include "model/format/KWPaddedFile.h"
#include "model/format/KWRecordReader.h"

#include <cerrno>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <unordered_map>

namespace kw {
namespace {

constexpr const char* kFontInfoFile = "fontinfo.json";
constexpr const char* kOrderFile = "order.json";
constexpr const char* kKerningFile = "kerning.json";
constexpr const char* kGlyphsFolder = "glyphs";
// Longest glyph file name this writer produces; longer names are cut and given a hash suffix in
// `KWGlyphFileName`.
constexpr size_t kMaxFileNameBytes = 200;

bool missingFile(const std::string& path, KWError* error) {
  return kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorMissingFile,
                    path + ":1:1: the package has no file \"" + path + "\"",
                    "a package file is missing");
}

// The part's bytes with the padding simdjson reads past the end. A missing part is reported as
// a damaged package, other errors as they are.
bool readBytes(KWPackageSource& source, const std::string& part, std::string& bytes,
               KWError* error) {
  switch (source.read(part, bytes, error)) {
  case KWPackageSource::Read::found:
    // The reserve must come before `padded` is called, since the view takes the capacity as the
    // readable length; the text itself is unchanged.
    bytes.reserve(bytes.size() + simdjson::SIMDJSON_PADDING);
    return true;
  case KWPackageSource::Read::missing:
    return missingFile(source.nameOf(part), error);
  case KWPackageSource::Read::failed:
    break;
  }
  return false;
}

simdjson::padded_string_view padded(const std::string& bytes) {
  // simdjson may read up to `capacity` bytes, so `bytes` must have been reserved with the padding
  // and must not be modified while the view is in use.
  return simdjson::padded_string_view(bytes.data(), bytes.size(), bytes.capacity());
}

// Reads one JSON part of the package with `body(reader, root)`.
template <class F>
bool readPart(KWPackageSource& source, const std::string& part, KWError* error, F&& body) {
  std::string bytes;
  if (!readBytes(source, part, bytes, error))
    return false;
  // A fresh parser per part; `bytes` stays alive in this frame for as long as the reader and
  // parser use it.
  simdjson::ondemand::parser parser;
  format::KWRecordReader reader(padded(bytes), source.nameOf(part), error);
  return reader.document(parser, [&](auto root) { return body(reader, root); });
}

bool finish(KWJsonWriter& json, format::KWRecordWriter& writer, std::string& out,
            const std::string& what, KWError* error) {
  // The trailing line break is part of the canonical text and is included in the UTF-8 check
  // below.
  out += '\n';
  std::string reason;
  if (!writer.ok())
    reason = writer.problem.empty() ? "a number is not finite (NaN or infinity)" : writer.problem;
  else if (!simdjson::validate_utf8(out.data(), out.size()))
    reason = "a text is not valid UTF-8";
  if (reason.empty())
    return true;
  // `what` is the part name, so the message tells which file could not be produced.
  return kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorUnstorableValue,
                    "The font cannot be saved (" + what + "): " + reason, reason);
}

bool writePlainFile(const std::string& path, const std::string& bytes, KWError* error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return kwSetPOSIXError(error, errno, path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // `errno` is captured after the write so a successful `fclose` cannot hide the write's error; a
  // close failure only takes over when the write itself had succeeded, and a zero errno is
  // reported as EIO.
  int e = errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    e = errno;
  }
  return ok || kwSetPOSIXError(error, e ? e : EIO, path);
}

// Byte-wise xor-then-multiply hash of the full glyph name, giving a cut file name a suffix that
// depends on the whole name.
uint64_t fnv1a(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s)
    h = (h ^ c) * 1099511628211ull;
  return h;
}

// Matches device names that some file systems reserve, by the part before the first dot: "con.alt"
// and "com1" match, "com0" and "console" do not. Only lower case is tested, since upper case
// letters reach here as "C_" and so on.
bool isReservedDeviceName(std::string_view name) {
  static const std::set<std::string> reserved = {"con", "prn", "aux", "nul"};
  std::string base(name.substr(0, name.find('.')));
  if (reserved.count(base))
    return true;
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
         base[3] >= '1' && base[3] <= '9';
}

} // namespace

KWPackageSource::Read KWFolderPackageSource::read(const std::string& part, std::string& bytes,
                                                  KWError* error) {
  simdjson::padded_string text;
  KWError fileError;
  // The padded read is copied into `bytes`; the caller adds its own padding afterwards.
  if (!KWReadPaddedFile(nameOf(part), text, &fileError)) {
    // Only "no such file" counts as a missing part; any other failure is passed to the caller
    // unchanged.
    if (fileError.domain == KWPOSIXErrorDomain && fileError.code == ENOENT)
      return Read::missing;
    if (error)
      *error = fileError;
    return Read::failed;
  }
  bytes.assign(text.data(), text.size());
  return Read::found;
}

bool KWFolderPackageSource::glyphFiles(std::vector<std::string>& names, KWError* error) {
  const std::string glyphsPath = nameOf(kGlyphsFolder);
  DIR* dir = ::opendir(glyphsPath.c_str());
  if (!dir)
    return errno == ENOENT || kwSetPOSIXError(error, errno, glyphsPath);
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    // Hidden entries and non-JSON files are ignored; the listing order is whatever `readdir`
    // gives.
    if (!name.starts_with('.') && name.ends_with(".json"))
      names.push_back(std::move(name));
  }
  ::closedir(dir);
  return true;
}

KWMemoryPackageSource::KWMemoryPackageSource(const std::vector<KWPackageFile>& files,
                                             std::string name)
    : name_(std::move(name)) {
  for (const KWPackageFile& file : files)
    byPart_.emplace(file.part, &file.bytes);
}

KWPackageSource::Read KWMemoryPackageSource::read(const std::string& part, std::string& bytes,
                                                  KWError*) {
  auto found = byPart_.find(part);
  if (found == byPart_.end())
    return Read::missing;
  // Copies the bytes, so the caller may pad and hold them after the source changes.
  bytes = *found->second;
  return Read::found;
}

bool KWMemoryPackageSource::glyphFiles(std::vector<std::string>& names, KWError*) {
  const std::string prefix = std::string(kGlyphsFolder) + "/";
  for (const auto& [part, bytes] : byPart_)
    if (part.starts_with(prefix))
      names.push_back(part.substr(prefix.size()));
  return true;
}

std::string KWGlyphFileName(std::string_view glyphName) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // `boundaries[i]` is the offset in `out` where input byte `i` begins, so a cut never splits "A_"
  // or a "%XX" escape.
  std::vector<size_t> boundaries; // where each character's code starts, for a clean cut
  for (size_t i = 0; i < glyphName.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(glyphName[i]);
    boundaries.push_back(out.size());
    // A dot is kept only inside the name; a leading or trailing one is escaped (".notdef" ->
    // "%2Enotdef").
    bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 (c == '.' && i != 0 && i + 1 != glyphName.size());
    if (c >= 'A' && c <= 'Z') {
      // Upper case is marked so names differing only in case stay apart on
      // case-insensitive file systems; "_" itself is always escaped, so "A_" cannot be read
      // back as anything else.
      out += char(c);
      out += '_';
    } else if (plain) {
      out += char(c);
    } else {
      // Everything else, including "_", spaces, slashes and each byte of a multi-byte UTF-8
      // character, becomes "%" and two upper-case hex digits.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (out.empty())
    out = "%00empty";
  if (isReservedDeviceName(out))
    out = "%" + std::string{hex[out[0] >> 4], hex[out[0] & 15]} + out.substr(1);
  if (out.size() > kMaxFileNameBytes) {
    // Keeps the last boundary at or below 180 bytes; the suffix is "~" and 16 hex digits, 17
    // bytes, so the result is at most 197 bytes.
    size_t cut = 0;
    for (size_t b : boundaries)
      if (b <= kMaxFileNameBytes - 20)
        cut = b;
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "~%016llx",
                  static_cast<unsigned long long>(fnv1a(glyphName)));
    out = out.substr(0, cut) + suffix;
  }
  return out;
}

std::shared_ptr<KWFont> KWReadFontPackage(const std::string& path, KWError* error) {
  KWFolderPackageSource source(path);
  return KWReadFontPackage(source, error);
}

std::shared_ptr<KWFont> KWReadFontPackage(KWPackageSource& source, KWError* error) {
  auto font = std::make_shared<KWFont>();
  // Font-wide data goes first so the glyphs read later can refer to the font's masters.
  if (!readPart(source, kFontInfoFile, error,
                [&](format::KWRecordReader& r, auto root) { return r.font(root, *font, false); }))
    return nullptr;

  // The order file lists every glyph; each must have its file.
  std::string orderText;
  if (!readBytes(source, kOrderFile, orderText, error))
    return nullptr;
  std::vector<std::string> order;
  std::set<std::string> expectedFiles;
  {
    simdjson::ondemand::parser parser;
    format::KWRecordReader reader(padded(orderText), source.nameOf(kOrderFile), error);
    // Source positions of each listed name, used to point errors at the entry in the order file;
    // the reader and `orderText` stay alive for the glyph loop below for this reason.
    std::vector<const char*> positions;
    if (!reader.document(parser,
                         [&](auto root) { return reader.stringList(root, order, &positions); }))
      return nullptr;
    std::set<std::string> seen;
    for (size_t i = 0; i < order.size(); ++i) {
      if (!seen.insert(order[i]).second) {
        reader.fail(KWFontFormatErrorDuplicate, positions[i],
                    "glyph name \"" + order[i] + "\" appears twice");
        return nullptr;
      }
      // Two distinct names can map to one file only after a long-name cut; the check uses exact
      // names, as the file listing below does.
      if (!expectedFiles.insert(KWGlyphFileName(order[i]) + ".json").second) {
        reader.fail(KWFontFormatErrorDuplicate, positions[i],
                    "glyph name \"" + order[i] + "\" has the same file name as another glyph");
        return nullptr;
      }
    }

    std::string bytes;
    for (size_t i = 0; i < order.size(); ++i) {
      const std::string file = KWGlyphFileName(order[i]) + ".json";
      const std::string part = std::string(kGlyphsFolder) + "/" + file;
      // The buffer is reused across glyphs; `clear` keeps its capacity.
      bytes.clear();
      switch (source.read(part, bytes, error)) {
      case KWPackageSource::Read::found:
        break;
      case KWPackageSource::Read::missing:
        reader.fail(KWFontFormatErrorMissingFile, positions[i],
                    "glyph \"" + order[i] + "\" is listed but its file \"" + part +
                        "\" is missing");
        return nullptr;
      case KWPackageSource::Read::failed:
        return nullptr;
      }
      bytes.reserve(bytes.size() + simdjson::SIMDJSON_PADDING);
      // The glyph reader appends one glyph, so index `before` is the glyph just read.
      size_t before = font->countOfDazura();
      simdjson::ondemand::parser glyphParser;
      format::KWRecordReader glyphReader(padded(bytes), source.nameOf(part), error);
      if (!glyphReader.document(glyphParser,
                                [&](auto root) { return glyphReader.glyph(root, *font); }))
        return nullptr;
      const std::string& name = font->glyphAtIndex(before)->name();
      // A file's name is derived from the glyph name, so a file holding another glyph means a
      // renamed or copied file.
      if (name != order[i]) {
        kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorReference,
                   source.nameOf(part) + ":1:1: the file holds glyph \"" + name + "\", not \"" +
                       order[i] + "\"",
                   "a glyph file holds another glyph");
        return nullptr;
      }
    }
  }

  // A glyph file that the order does not list would be dropped by the next save.
  std::vector<std::string> files;
  if (!source.glyphFiles(files, error))
    return nullptr;
  std::string unlisted;
  // The smallest unlisted name is reported so the error does not depend on directory listing
  // order.
  for (const std::string& name : files)
    if (!expectedFiles.count(name) && (unlisted.empty() || name < unlisted))
      unlisted = name;
  if (!unlisted.empty()) {
    kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorReference,
               source.nameOf(std::string(kGlyphsFolder) + "/" + unlisted) +
                   ":1:1: the glyph file is not listed in " + kOrderFile,
               "a glyph file is not listed in the glyph order");
    return nullptr;
  }

  // Kerning is read last, after all glyphs are in the font.
  if (!readPart(source, kKerningFile, error,
                [&](format::KWRecordReader& r, auto root) { return r.kerningFile(root, *font); }))
    return nullptr;
  return font;
}

bool KWPackageFiles(const KWFont& font, std::vector<KWPackageFile>& files, KWError* error) {
  files.clear();
  // Three font-wide files plus one per glyph.
  files.reserve(font.dazura().size() + 3);
  auto write = [&](std::string part, auto&& body) {
    std::string bytes;
    KWJsonWriter json(bytes);
    // The bytes are validated by `finish` before being kept; on any failure `files` holds only the
    // files made so far.
    format::KWRecordWriter writer{json, {}};
    body(writer, json);
    if (!finish(json, writer, bytes, part, error))
      return false;
    files.push_back({std::move(part), std::move(bytes)});
    return true;
  };

  // `false` leaves glyphs and kerning out of the font-wide file; they get their own files.
  if (!write(kFontInfoFile, [&](auto& w, auto&) { w.font(font, false); }))
    return false;
  if (!write(kOrderFile, [&](auto&, KWJsonWriter& json) {
        json.beginArray();
        for (const auto& g : font.dazura())
          json.string(g->name());
        json.endArray();
      }))
    return false;
  if (!write(kKerningFile, [&](auto& w, KWJsonWriter& json) {
        json.beginObject();
        // Only the kerning tables that are not empty are written, inside one object; a font
        // without kerning gives "{}".
        w.kerning(font);
        json.endObject();
      }))
    return false;

  // Distinct names could only share a file after a cut of a very long name; refuse rather than
  // let one glyph overwrite another.
  std::unordered_map<std::string, std::string> used;
  for (const auto& g : font.dazura()) {
    std::string file = KWGlyphFileName(g->name()) + ".json";
    std::string folded = file;
    // Folding to lower case also catches names that would share a file on a case-insensitive file
    // system, such as a cut prefix differing from another file only in case.
    for (char& c : folded)
      c = char(std::tolower(static_cast<unsigned char>(c)));
    auto [it, inserted] = used.emplace(folded, g->name());
    if (!inserted)
      return kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorDuplicate,
                        "The font cannot be saved: glyphs \"" + it->second + "\" and \"" +
                            g->name() + "\" would share the file " + file,
                        "two glyphs would share one file");
    if (!write(std::string(kGlyphsFolder) + "/" + file, [&](auto& w, auto&) { w.glyph(*g); }))
      return false;
  }
  return true;
}

bool KWReadPackagePart(const std::string& part, std::string bytes, const std::string& name,
                       KWFont& font, KWError* error) {
  // Taken by value so it can be padded here without touching the caller's string.
  bytes.reserve(bytes.size() + simdjson::SIMDJSON_PADDING);
  simdjson::ondemand::parser parser;
  format::KWRecordReader reader(padded(bytes), name, error);
  if (part == kFontInfoFile)
    return reader.document(parser, [&](auto root) { return reader.font(root, font, false); });
  if (part == kKerningFile)
    return reader.document(parser, [&](auto root) { return reader.kerningFile(root, font); });
  if (part == kOrderFile) {
    std::vector<std::string> order;
    if (!reader.document(parser,
                         [&](auto root) { return reader.stringList(root, order, nullptr); }))
      return false;
    // Only placeholders: each listed name becomes an empty glyph.
    for (const std::string& glyphName : order)
      font.addGlyph(std::make_shared<KWGlyph>(glyphName));
    return true;
  }
  // Looser than `KWIsPackageGlyphPart`: any part under "glyphs/" ending in ".json" is read as a
  // glyph.
  if (part.starts_with(std::string(kGlyphsFolder) + "/") && part.ends_with(".json"))
    return reader.document(parser, [&](auto root) { return reader.glyph(root, font); });
  return kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorReference,
                    name + ":1:1: not a file of a package", "not a file of a package");
}

bool KWIsPackageGlyphPart(std::string_view part) {
  const std::string prefix = std::string(kGlyphsFolder) + "/";
  if (!part.starts_with(prefix))
    return false;
  std::string_view name = part.substr(prefix.size());
  // Excludes "glyphs/", hidden files such as "glyphs/.json", and files in subfolders.
  return !name.empty() && !name.starts_with('.') && name.ends_with(".json") &&
         name.find('/') == std::string_view::npos;
}

bool KWIsPackagePart(std::string_view part) {
  return part == kFontInfoFile || part == kOrderFile || part == kKerningFile ||
         KWIsPackageGlyphPart(part);
}

std::shared_ptr<KWFont> KWReadFontPackage(const std::vector<KWPackageFile>& files,
                                          const std::string& name, KWError* error) {
  KWMemoryPackageSource source(files, name);
  return KWReadFontPackage(source, error);
}

bool KWReadPackagePart(KWPackageSource& source, const std::string& part, KWFont& font,
                       KWError* error) {
  std::string bytes;
  if (!readBytes(source, part, bytes, error))
    return false;
  return KWReadPackagePart(part, std::move(bytes), source.nameOf(part), font, error);
}

bool KWWriteFontPackage(const KWFont& font, const std::string& path, KWError* error) {
  std::vector<KWPackageFile> files;
  // Every file is produced and checked in memory first, so a value that cannot be stored leaves
  // the disk untouched.
  if (!KWPackageFiles(font, files, error))
    return false;
  std::string staged;
  if (!KWMakeSiblingTemporaryFolder(path, staged, error))
    return false;
  auto fail = [&] {
    KWRemoveTree(staged);
    return false;
  };
  // The glyphs folder must exist before any "glyphs/..." part is written; it is created even for a
  // font without glyphs.
  if (::mkdir((staged + "/" + kGlyphsFolder).c_str(), 0777) != 0) {
    kwSetPOSIXError(error, errno, staged + "/" + kGlyphsFolder);
    return fail();
  }
  for (const KWPackageFile& file : files)
    if (!writePlainFile(staged + "/" + file.part, file.bytes, error))
      return fail();
  // Until this succeeds, `path` keeps its previous contents; every failure path removes the staged
  // folder.
  if (!KWReplaceFolderAtomically(staged, path, error))
    return fail();
  return true;
}

} // namespace kw
