#pragma once
// The line-number ruler's index of line starts. Edits mark the lines from the edited position on
// as stale; the next question recomputes only those. A text ending in a line terminator has one
// more (empty) line after it.

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace kw {

class KWLineIndex {
public:
  static constexpr uint64_t kAllValid = std::numeric_limits<uint64_t>::max();

  // Lines from the one holding `characterIndex` on are stale (a new text: from 0).
  void invalidateFromCharacterIndex(uint64_t characterIndex);
  bool isValid() const { return invalidCharacterIndex_ == kAllValid; }
  uint64_t invalidCharacterIndex() const { return invalidCharacterIndex_; }

  // The start of every line of `text` (the text the index was last invalidated for).
  const std::vector<uint64_t>& lineIndices(std::u16string_view text);
  // 0-based line holding `characterIndex`, by bisection over the current line starts (0 when
  // there are fewer than two lines).
  size_t lineNumberForCharacterIndex(uint64_t characterIndex) const;
  size_t lineCount(std::u16string_view text) { return lineIndices(text).size(); }

private:
  void calculateLines(std::u16string_view text);

  std::vector<uint64_t> lines_;
  uint64_t invalidCharacterIndex_ = 0;
};

} // namespace kw
