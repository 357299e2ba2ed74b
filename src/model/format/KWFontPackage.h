#pragma once
// The `.kernwrightpackage` folder: font-wide data, glyph order, one file per glyph and kerning.

#include "base/KWError.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kw {

class KWFont;

// Where a package's files come from: a folder on disk, or a tree of a revision. Parts are named
// relative to the package ("fontinfo.json", "glyphs/a.json").
class KWPackageSource {
public:
  enum class Read { found, missing, failed };
  virtual ~KWPackageSource() = default;
  // The part's name in messages ("Font.kernwrightpackage/glyphs/a.json").
  virtual std::string nameOf(const std::string& part) const = 0;
  // The part's bytes, as the working copy holds them; `missing` when there is no such file.
  virtual Read read(const std::string& part, std::string& bytes, KWError* error) = 0;
  // The names of the JSON files in "glyphs/" (none when the folder is missing).
  virtual bool glyphFiles(std::vector<std::string>& names, KWError* error) = 0;
};

// A package folder on disk.
class KWFolderPackageSource final : public KWPackageSource {
public:
  explicit KWFolderPackageSource(std::string path) : path_(std::move(path)) {}
  std::string nameOf(const std::string& part) const override { return path_ + "/" + part; }
  Read read(const std::string& part, std::string& bytes, KWError* error) override;
  bool glyphFiles(std::vector<std::string>& names, KWError* error) override;

private:
  std::string path_;
};

struct KWPackageFile;
// Package files held in memory (which must outlive the source), named in errors as parts of
// `name`.
class KWMemoryPackageSource final : public KWPackageSource {
public:
  KWMemoryPackageSource(const std::vector<KWPackageFile>& files, std::string name);
  std::string nameOf(const std::string& part) const override { return name_ + "/" + part; }
  Read read(const std::string& part, std::string& bytes, KWError* error) override;
  bool glyphFiles(std::vector<std::string>& names, KWError* error) override;

private:
  std::string name_;
  std::unordered_map<std::string, const std::string*> byPart_;
};

std::shared_ptr<KWFont> KWReadFontPackage(const std::string& path, KWError* error);
// Reads a package from any source, with the same checks as from a folder.
std::shared_ptr<KWFont> KWReadFontPackage(KWPackageSource& source, KWError* error);
bool KWWriteFontPackage(const KWFont& font, const std::string& path, KWError* error);

// One file of a package as the writer makes it: its part name and bytes.
struct KWPackageFile {
  std::string part;
  std::string bytes;
};
// Every file of `font` as a package, in memory ("fontinfo.json", "order.json", "kerning.json",
// then "glyphs/..." in glyph order). Fails as a save would (an unstorable value, glyphs that
// would share a file).
bool KWPackageFiles(const KWFont& font, std::vector<KWPackageFile>& files, KWError* error);
// Reads one file of a package into `font`: "fontinfo.json" its font-wide data, "kerning.json"
// its kerning, "order.json" empty glyphs of the listed names, "glyphs/<file>.json" that glyph
// (the font may already hold the package's font-wide data, for the glyph's masters). `name`
// names the file in errors.
bool KWReadPackagePart(const std::string& part, std::string bytes, const std::string& name,
                       KWFont& font, KWError* error);
// The same for `part` of `source`; a missing part is a damaged package.
bool KWReadPackagePart(KWPackageSource& source, const std::string& part, KWFont& font,
                       KWError* error);

// Whether `part` names a file the package reader reads as a glyph: a JSON file directly in
// "glyphs/", not hidden.
bool KWIsPackageGlyphPart(std::string_view part);
// Whether `part` names a file a package writer owns: a glyph file, or the font-wide data, the
// glyph order or the kerning.
bool KWIsPackagePart(std::string_view part);

// Reads package files held in memory, named in errors as parts of `name`.
std::shared_ptr<KWFont> KWReadFontPackage(const std::vector<KWPackageFile>& files,
                                          const std::string& name, KWError* error);

// The file name (without folder and extension) a glyph's file gets in a package: safe on every
// common file system, and distinct for names that differ only in case ("A" -> "A_", "a" -> "a").
std::string KWGlyphFileName(std::string_view glyphName);

} // namespace kw
