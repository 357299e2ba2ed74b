#pragma once
// Glyph information (category, sub-category, script, production name, unicode) looked up by
// glyph name or code point. A font can carry its own table in a "GlyphData.xml" next to it:
//
//   <glyphData>
//     <glyph name="A" unicode="0041" category="Letter" subCategory="Uppercase" script="latin"
//            production="A" altNames="..."/>
//   </glyphData>
//
// A folder may stand for the file; then every *.xml inside it is read, in name order.

#include "base/KWError.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kw {

struct KWGlyphInfo {
  std::string name;
  std::string unicode; // upper-case hex, empty when none
  std::string category;
  std::string subCategory;
  std::string script;
  std::string production;
};

class KWDazuraInfo {
public:
  KWDazuraInfo() = default;

  // The table every font falls back to: ASCII letters, digits and a few marks.
  static std::shared_ptr<const KWDazuraInfo> sharedManager();

  // Reads a GlyphData.xml file or a folder of them. Returns null and fills `error` (naming the
  // file and the parser's offset) on failure.
  static std::shared_ptr<KWDazuraInfo> initWithLocalFile(const std::filesystem::path& path,
                                                         KWError* error = nullptr);

  const KWGlyphInfo* glyphInfoForName(const std::string& name) const;
  const KWGlyphInfo* glyphInfoForUnicode(const std::string& hexUnicode) const;
  size_t count() const { return infos_.size(); }
  const std::filesystem::path& sourcePath() const { return sourcePath_; }

  // Later entries with the same name replace earlier ones.
  void add(KWGlyphInfo info);

private:
  std::vector<KWGlyphInfo> infos_;
  std::unordered_map<std::string, size_t> byName_;
  std::unordered_map<std::string, size_t> byUnicode_;
  std::filesystem::path sourcePath_;
};

} // namespace kw
