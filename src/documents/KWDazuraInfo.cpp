/*
 * Builds glyph-information tables, either from GlyphData XML files or from a small built-in set,
 * and indexes each table by glyph name and by upper-case hex code point. loadFile parses one file
 * with pugixml and passes each named <glyph> to add, which keeps the entry vector and both maps
 * pointing at the same indices. initWithLocalFile reads one file, or every .xml file in a folder
 * in sorted path order, so a later file's glyph replaces an earlier one of the same name.
 * sharedManager builds the fallback table once, on its first call.
 */
#include "documents/KWDazuraInfo.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

namespace kw {
namespace {

inline constexpr const char* kDazuraInfoErrorDomain = "KWDazuraInfoErrorDomain";

// Upper-cases code point strings so file values and queries match whatever their case, e.g. "00e9"
// becomes "00E9".
std::string upperHex(std::string s) {
  for (char& c : s)
    c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool loadFile(KWDazuraInfo& info, const std::filesystem::path& file, KWError* error) {
  pugi::xml_document doc;
  pugi::xml_parse_result result = doc.load_file(file.c_str());
  if (!result)
    return kwSetError(
        error, kDazuraInfoErrorDomain, 1, "Could not read glyph data “" + file.string() + "”.",
        std::string(result.description()) + " at byte " + std::to_string(result.offset));
  pugi::xml_node root = doc.child("glyphData");
  if (!root)
    return kwSetError(error, kDazuraInfoErrorDomain, 2,
                      "Could not read glyph data “" + file.string() + "”.",
                      "The file has no <glyphData> element.");
  // Glyphs without a name are skipped; a missing attribute is read as an empty string, so a glyph
  // without "unicode" gets no code point key.
  for (pugi::xml_node glyph : root.children("glyph")) {
    KWGlyphInfo g;
    g.name = glyph.attribute("name").as_string();
    if (g.name.empty())
      continue;
    g.unicode = upperHex(glyph.attribute("unicode").as_string());
    g.category = glyph.attribute("category").as_string();
    g.subCategory = glyph.attribute("subCategory").as_string();
    g.script = glyph.attribute("script").as_string();
    g.production = glyph.attribute("production").as_string();
    info.add(std::move(g));
  }
  return true;
}

} // namespace

// A repeated name overwrites its entry in place, keeping its index, and first drops the old code
// point key so that code point no longer finds the replaced glyph.
void KWDazuraInfo::add(KWGlyphInfo info) {
  auto it = byName_.find(info.name);
  size_t index;
  if (it != byName_.end()) {
    index = it->second;
    if (!infos_[index].unicode.empty())
      byUnicode_.erase(infos_[index].unicode);
    infos_[index] = std::move(info);
  } else {
    index = infos_.size();
    byName_.emplace(info.name, index);
    infos_.push_back(std::move(info));
  }
  // try_emplace leaves an existing code point key pointing at the entry that claimed it first.
  if (!infos_[index].unicode.empty())
    byUnicode_.try_emplace(infos_[index].unicode, index);
}

const KWGlyphInfo* KWDazuraInfo::glyphInfoForName(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &infos_[it->second];
}

const KWGlyphInfo* KWDazuraInfo::glyphInfoForUnicode(const std::string& hexUnicode) const {
  auto it = byUnicode_.find(upperHex(hexUnicode));
  return it == byUnicode_.end() ? nullptr : &infos_[it->second];
}

std::shared_ptr<KWDazuraInfo> KWDazuraInfo::initWithLocalFile(const std::filesystem::path& path,
                                                              KWError* error) {
  auto info = std::make_shared<KWDazuraInfo>();
  info->sourcePath_ = path;
  std::error_code ec;
  // With an error code, an unreadable folder makes the iterator empty, so the result is an empty
  // table rather than an error.
  if (std::filesystem::is_directory(path, ec)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec))
      if (entry.path().extension() == ".xml")
        files.push_back(entry.path());
    // Sorted so the override order depends on file names, not on the order the folder lists them.
    std::sort(files.begin(), files.end());
    // The first file that fails stops the read and returns null, so glyphs from files read before
    // it are discarded with the table.
    for (const auto& file : files)
      if (!loadFile(*info, file, error))
        return nullptr;
    return info;
  }
  if (!loadFile(*info, path, error))
    return nullptr;
  return info;
}

std::shared_ptr<const KWDazuraInfo> KWDazuraInfo::sharedManager() {
  // A function-local static, so the table is built once even with concurrent first callers.
  static const std::shared_ptr<const KWDazuraInfo> shared = [] {
    auto info = std::make_shared<KWDazuraInfo>();
    char hex[8];
    for (char c = 'A'; c <= 'Z'; ++c) {
      // Four upper-case hex digits plus the terminator fit the 8-byte buffer, e.g. 'A' gives
      // "0041".
      std::snprintf(hex, sizeof hex, "%04X", unsigned(c));
      info->add({std::string(1, c), hex, "Letter", "Uppercase", "latin", std::string(1, c)});
      char lower = char(c - 'A' + 'a');
      std::snprintf(hex, sizeof hex, "%04X", unsigned(lower));
      info->add(
          {std::string(1, lower), hex, "Letter", "Lowercase", "latin", std::string(1, lower)});
    }
    static const char* digits[] = {"zero", "one", "two",   "three", "four",
                                   "five", "six", "seven", "eight", "nine"};
    for (int d = 0; d < 10; ++d) {
      std::snprintf(hex, sizeof hex, "%04X", unsigned('0' + d));
      info->add({digits[d], hex, "Number", "Decimal Digit", "", digits[d]});
    }
    info->add({"space", "0020", "Separator", "Space", "", "space"});
    info->add({"period", "002E", "Punctuation", "", "", "period"});
    info->add({"comma", "002C", "Punctuation", "", "", "comma"});
    info->add({"acutecomb", "0301", "Mark", "Nonspacing", "", "uni0301"});
    info->add({"gravecomb", "0300", "Mark", "Nonspacing", "", "uni0300"});
    return std::shared_ptr<const KWDazuraInfo>(std::move(info));
  }();
  return shared;
}

} // namespace kw
