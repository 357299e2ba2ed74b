#pragma once
// The `.kernwrightpackage` folder: font-wide data, glyph order, one file per glyph and kerning.

#include "base/KWError.h"

#include <memory>
#include <string>
#include <string_view>

namespace kw {

class KWFont;

std::shared_ptr<KWFont> KWReadFontPackage(const std::string& path, KWError* error);
bool KWWriteFontPackage(const KWFont& font, const std::string& path, KWError* error);

// The file name (without folder and extension) a glyph's file gets in a package: safe on every
// common file system, and distinct for names that differ only in case ("A" -> "A_", "a" -> "a").
std::string KWGlyphFileName(std::string_view glyphName);

} // namespace kw
