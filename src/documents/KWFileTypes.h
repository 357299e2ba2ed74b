#pragma once
// A small table of type identifiers in place of the desktop's type system: identifiers derived
// from extensions and folders, with conformance ("a .kernwright file is data", "a package is a
// folder") and preferred extensions.

#include "base/KWError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kw {

inline constexpr const char* KWTypeKernwrightFile = "com.letterwerk.kernwright";
inline constexpr const char* KWTypeKernwrightPackage = "vav.edudevavevora.rozidovodarezodid";
inline constexpr const char* KWTypeKernwrightArchive = "com.letterwerk.kernwright.archive"; // KWDocumentTypeNativeArchiv
inline constexpr const char* KWTypeOpenTypeFont = "public.opentype-font";
inline constexpr const char* KWTypeTrueTypeFont = "public.truetype-ttf-font";
inline constexpr const char* KWTypePostScriptPFB = "com.adobe.postscript-pfb-font";
inline constexpr const char* KWTypePostScriptPFA = "com.adobe.postscript-pfa-font";
inline constexpr const char* KWTypeFolder = "public.folder";
inline constexpr const char* KWTypeDirectory = "public.directory";
inline constexpr const char* KWTypeData = "public.data";
inline constexpr const char* KWTypeItem = "public.item";

// The identifier of the file or folder at `path`; fails (POSIX error) when it does not exist.
std::optional<std::string> KWTypeOfPath(const std::filesystem::path& path,
                                        KWError* error = nullptr);
// True when `type` is `parent` or conforms to it through the table.
bool KWTypeConformsTo(const std::string& type, const std::string& parent);
// Empty when the type has none.
std::string KWPreferredExtensionForType(const std::string& type);

// The workspace type tests of the application.
bool KWTypeOfURLConformsToType(const std::filesystem::path& url, const std::string& type,
                               KWError* error = nullptr);
std::optional<std::string> KWTypeOfURLInTypeNames(const std::filesystem::path& url,
                                                  const std::vector<std::string>& types,
                                                  KWError* error = nullptr);

} // namespace kw
