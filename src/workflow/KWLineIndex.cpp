/*
 * Keeps the start offsets of lines in UTF-16 text and rebuilds them lazily from the earliest
 * invalidated offset.
 */
#include "workflow/KWLineIndex.h"

#include "workflow/KWTextLines.h"

#include <algorithm>

namespace kw {

void KWLineIndex::invalidateFromCharacterIndex(uint64_t characterIndex) {
  // Several edits before the next query collapse to the earliest one.
  invalidCharacterIndex_ = std::min(invalidCharacterIndex_, characterIndex);
}

const std::vector<uint64_t>& KWLineIndex::lineIndices(std::u16string_view text) {
  if (!isValid())
    calculateLines(text);
  return lines_;
}

size_t KWLineIndex::lineNumberForCharacterIndex(uint64_t characterIndex) const {
  // lines_ is ascending, and the result is the last start not past characterIndex. For starts
  // {0,5,9} and index 7, middle 1 moves left to 1, then middle 2 moves right to 2, so the result
  // is 1.
  size_t left = 0, right = lines_.size();
  while (right - left > 1) {
    const size_t middle = (left + right) / 2;
    const uint64_t start = lines_[middle];
    if (characterIndex == start)
      return middle;
    if (characterIndex < start)
      right = middle;
    else
      left = middle;
  }
  return left;
}

void KWLineIndex::calculateLines(std::u16string_view text) {
  // Lines before the stale one keep their starts.
  size_t line = lineNumberForCharacterIndex(invalidCharacterIndex_);
  // Restarts from the stale line's recorded start, clamped to the text length because the text may
  // have shrunk.
  uint64_t index = lines_.empty() ? 0 : std::min<uint64_t>(lines_[line], text.size());
  if (lines_.empty())
    line = 0;
  do {
    if (line < lines_.size())
      lines_[line] = index;
    else
      lines_.push_back(index);
    ++line;
    index = KWLineEnd(text, index);
  } while (index < text.size());
  // Drops starts left over from a longer earlier text.
  lines_.resize(line);
  // A trailing terminator adds the empty last line, which starts at text.size().
  if (!text.empty() && KWLineTerminatorLength(text, text.size() - 1) > 0)
    lines_.push_back(text.size());
  invalidCharacterIndex_ = kAllValid;
}

} // namespace kw
