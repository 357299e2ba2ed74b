#pragma once
// The keyed archive: a small JSON container that stores fonts under keys, the way a document
// keeps its font under "Font". Each stored font is the same record as a `.kernwright` file.

#include "base/KWError.h"

#include <memory>
#include <string>
#include <string_view>

namespace kw {

class KWFont;

// The document type of a keyed archive holding a font.
inline constexpr const char* KWDocumentTypeNativeArchiv = "com.letterwerk.kernwright.archive";
inline constexpr const char* KWArchiveFontKey = "Font";
inline constexpr int64_t KWArchiveVersion = 1;

// The archive bytes holding `font` under `key`.
bool KWArchiveFont(const KWFont& font, std::string& out, KWError* error,
                   const std::string& key = KWArchiveFontKey);
// The font stored under `key`; null when the archive is malformed (with an error) or holds
// nothing under that key (error code KWFontFormatErrorMissingFile).
std::shared_ptr<KWFont> KWUnarchiveFont(std::string_view bytes, const std::string& fileName,
                                        KWError* error, const std::string& key = KWArchiveFontKey);

} // namespace kw
