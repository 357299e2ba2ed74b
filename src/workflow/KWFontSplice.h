#pragma once
// A commit's merged font written as the text it was read from with only the records the chosen
// rows reach written anew: a one-row commit of a large font then writes one glyph instead of
// all of them. The check reads back only those records, and makes sure the whole text is
// exactly what the canonical writer gives for the font, so the result is the same bytes as a
// whole write; when the base text was not canonical it is not, and the caller writes it whole.

#include "base/KWError.h"
#include "difference/KWDifferenceBase.h"
#include "model/format/KWRecordSplicing.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kw {

class KWFont;
class KWGlyph;

class KWFontSplice {
public:
  // For a font read from `base`, whose changes `chosen` (nodes of any level) are applied to it
  // before or after the call. Takes `base` when it can be spliced; none (and `base` left as it
  // is) when it is not in the canonical layout, or when the rows reach what a splice does not
  // follow (a master's settings, which every glyph's layers name). A glyph whose name the rows
  // reach is written anew; every other glyph takes the record of its name in `base`.
  static std::optional<KWFontSplice> prepare(std::string& base, const KWDifferenceList& chosen);

  // After applying: the font's text. None, with `error` filled, when a value cannot be stored.
  // Once: the base text is let go.
  std::optional<std::string> text(const KWFont& font, KWError* error);

  // The records `text` wrote anew, read back and written again, give their own bytes; none when
  // they do, else the refusal (nothing `action`).
  std::optional<KWError> readBack(const KWFont& font, std::string_view text,
                                  const std::string& action) const;
  // Whether `text` is exactly the whole writer's text of `font`: false when the base text was
  // not canonical (or the rows changed a record they were not known to reach).
  static bool isExact(const KWFont& font, std::string_view text);

  // How many glyph records text() wrote anew.
  size_t writtenGlyphCount() const { return written_.size(); }

private:
  KWFontSplice() = default;
  std::unique_ptr<std::string> base_; // stays where it is: the layout views into it
  KWCanonicalTextLayout layout_;
  std::unordered_map<std::string_view, size_t> records_; // by glyph name
  std::unordered_set<std::string> reached_;
  bool kerningReached_ = false;
  std::vector<std::pair<size_t, size_t>> written_;
};

} // namespace kw
