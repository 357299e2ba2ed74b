/*
 * Finds line boundaries in UTF-16 text and treats "\r\n" as one two-unit terminator.
 * KWLinesOfRange combines KWLineStart and KWLineEnd to widen a range to whole lines.
 */
#include "workflow/KWTextLines.h"

#include <algorithm>

namespace kw {

namespace {

bool isTerminator(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

} // namespace

size_t KWLineTerminatorLength(std::u16string_view text, size_t index) {
  if (index >= text.size() || !isTerminator(text[index]))
    return 0;
  return text[index] == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n' ? 2 : 1;
}

size_t KWLineStart(std::u16string_view text, size_t index) {
  index = std::min(index, text.size());
  while (index > 0 && !isTerminator(text[index - 1]))
    --index;
  return index;
}

size_t KWLineEnd(std::u16string_view text, size_t index) {
  // The "\n" of a "\r\n" belongs to the line its "\r" ends.
  if (index > 0 && index < text.size() && text[index] == u'\n' && text[index - 1] == u'\r')
    return index + 1;
  while (index < text.size()) {
    if (size_t terminator = KWLineTerminatorLength(text, index))
      return index + terminator;
    ++index;
  }
  return text.size();
}

KWLineBlock KWLinesOfRange(std::u16string_view text, size_t location, size_t length) {
  location = std::min(location, text.size());
  length = std::min(length, text.size() - location);
  // The range's last unit, not one past it, decides the final line. Over "ab\ncd", {0, 3} has last
  // = 2, the "\n", so the block is [0, 3).
  const size_t last = length > 0 ? location + length - 1 : location;
  return {KWLineStart(text, location), KWLineEnd(text, last)};
}

} // namespace kw
