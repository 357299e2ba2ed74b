#pragma once
// Titles of the groups the glyph, layer and font comparers build.

#include <optional>
#include <string>
#include <string_view>

namespace kw {

// The localized text in upper case ("Glyph" -> "GLYPH"), for the headings of a glyph's own
// settings and of a layer.
std::string kwUppercaseLocalized(std::string_view englishText);

// Names a pair of objects: the left name (localized KWTitleMissingInLeft when absent or empty),
// then the right name (KWTitleMissingInRight), a repeat dropped, joined with ", ". "Regular" for
// two layers named Regular; the left sentinel's title, then "Bold", for a layer only on the
// right.
std::string kwPairLabel(const std::optional<std::string>& leftName,
                        const std::optional<std::string>& rightName);

} // namespace kw
