#pragma once
// Reading and writing fonts in the native formats: the single-file `.kernwright` (one UTF-8 JSON
// document) and the `.kernwrightpackage` folder. docs/FORMAT.md describes both and the errors.

#include "base/KWError.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace kw {

class KWFont;

// Serialiser types of KWFont::saveToURL.
enum : int { KWFontFileTypeSingleFile = 1, KWFontFileTypePackage = 2 };

// The newest format this build reads and the one it writes.
inline constexpr int64_t KWFontFormatVersion = 1;

inline constexpr const char* KWFontFormatErrorDomain = "KWFontFormatErrorDomain";

enum KWFontFormatErrorCode : long {
  KWFontFormatErrorSyntax = 1,           // not well-formed JSON (truncated, stray characters...)
  KWFontFormatErrorEncoding = 2,         // not valid UTF-8
  KWFontFormatErrorWrongType = 3,        // a value of the wrong kind for its key
  KWFontFormatErrorUnknownKey = 4,       // a key this version does not know (it would be lost)
  KWFontFormatErrorNewerVersion = 5,     // formatVersion newer than this build reads
  KWFontFormatErrorMissingVersion = 6,   // no formatVersion as the first key, or not a number >= 1
  KWFontFormatErrorDuplicate = 7,        // duplicate key, glyph name, master id, layer id...
  KWFontFormatErrorOutOfRange = 8,       // a number or size beyond what the model holds
  KWFontFormatErrorMissingFile = 9,      // a package part is missing
  KWFontFormatErrorReference = 10,       // a reference to something the file does not define
  KWFontFormatErrorUnstorableValue = 11, // writing: a value JSON cannot hold (NaN, bad UTF-8...)
  KWFontFormatErrorUnsupportedType = 12, // writing: an unknown serialiser type
};

// Parses a `.kernwright` document. `fileName` names the source in errors.
std::shared_ptr<KWFont> KWFontFromJSON(std::string_view json, const std::string& fileName,
                                       KWError* error);
// The same, parsing `json` where it lies: only its capacity grows (by the parser's padding), so a
// large document held in memory is not copied. Its text is unchanged.
std::shared_ptr<KWFont> KWFontFromJSONInPlace(std::string& json, const std::string& fileName,
                                              KWError* error);
// The canonical text of `font` (appended to `out`). Fails when a value cannot be stored.
bool KWFontToJSON(const KWFont& font, std::string& out, KWError* error);

// Reads a `.kernwright` file or a `.kernwrightpackage` folder (told apart by what is on disk).
std::shared_ptr<KWFont> KWReadFont(const std::string& path, KWError* error);
// The same, showing `opened` a single file's status and bytes, as read, before they are parsed.
using KWFontFileOpened = std::function<void(const struct stat& status, std::string_view bytes)>;
std::shared_ptr<KWFont> KWReadFont(const std::string& path, KWError* error,
                                   const KWFontFileOpened& opened);
// Writes `font` as type 1 (single file) or 2 (package). Nothing at `path` changes on failure.
bool KWWriteFont(const KWFont& font, const std::string& path, int type, KWError* error);

} // namespace kw
