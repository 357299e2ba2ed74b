#pragma once
// Lines of a text in UTF-16 code units, as the code views count them: "\n", "\r", "\r\n", U+0085
// and the Unicode line and paragraph separators end a line.

#include <cstddef>
#include <string_view>

namespace kw {

// Length of the line terminator at `index` (0, 1 or 2 for "\r\n").
size_t KWLineTerminatorLength(std::u16string_view text, size_t index);
// Start of the line holding `index`.
size_t KWLineStart(std::u16string_view text, size_t index);
// End of the line holding `index`, after its terminator.
size_t KWLineEnd(std::u16string_view text, size_t index);

// The whole lines a range touches, terminators included: [start, end). A range ending right
// after a terminator does not touch the next line.
struct KWLineBlock {
  size_t start = 0, end = 0;
};
KWLineBlock KWLinesOfRange(std::u16string_view text, size_t location, size_t length);

} // namespace kw
