/*
 * Checks KWLineIndex, which turns UTF-16 text into the offsets where lines start and maps an
 * offset to its line, plus the ruler helpers that turn a line count into digits and a width. The
 * index keeps its starts; invalidateFromCharacterIndex marks it stale, and the next lineIndices
 * call recomputes, which the edit test compares with a fresh index.
 */
#include "workflow/KWLineIndex.h"

#include "workflow/KWRulerThickness.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

TEST(KWLineIndexTest, LineStartsForEveryKindOfTerminator) {
  struct Case {
    std::u16string text;
    std::vector<uint64_t> starts;
  };
  // "\r\n" is one terminator (second start 3, not 2); "\r", U+0085, U+2028 and U+2029 each end a
  // line; empty text still has one line at 0.
  const Case cases[] = {
      {u"", {0}},
      {u"abc", {0}},
      {u"a\nb\nc\n", {0, 2, 4, 6}}, // a final terminator: one more, empty line
      {u"a\r\nb", {0, 3}},
      {u"a\rb\u0085c\u2028d\u2029e", {0, 2, 4, 6, 8}},
      {u"\n\n", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    KWLineIndex index;
    EXPECT_EQ(index.lineIndices(c.text), c.starts);
    EXPECT_TRUE(index.isValid());
  }
}

TEST(KWLineIndexTest, LineOfACharacterIndex) {
  KWLineIndex index;
  const std::u16string text = u"ab\ncd\nef";
  index.lineIndices(text);
  const std::pair<uint64_t, size_t> cases[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {99, 2}};
  for (auto [character, line] : cases)
    EXPECT_EQ(index.lineNumberForCharacterIndex(character), line) << character;
  KWLineIndex single;
  single.lineIndices(u"abc");
  EXPECT_EQ(single.lineNumberForCharacterIndex(2), 0u);
}

TEST(KWLineIndexTest, EditsRecomputeFromTheEditedLineOnAndGiveTheFullResult) {
  // Edits at the start, inside and at the end, against an index computed from scratch.
  std::u16string text = u"one\ntwo\nthree\nfour\n";
  KWLineIndex index;
  index.lineIndices(text);
  struct Edit {
    size_t at, removed;
    std::u16string inserted;
  };
  // Removal counts past the end are clamped below; {0, 100} empties the text before CRLF pairs go
  // in.
  const Edit edits[] = {{4, 3, u"2\n2b"}, {0, 0, u"zero\n"}, {text.size(), 0, u"x"},
                        {3, 10, u""},     {0, 100, u""},     {0, 0, u"\r\n\r\n"}};
  for (const Edit& edit : edits) {
    const size_t at = std::min(edit.at, text.size());
    text.replace(at, std::min(edit.removed, text.size() - at), edit.inserted);
    // Called with the edit's start after the text changes; the index then reports itself invalid
    // until recomputed.
    index.invalidateFromCharacterIndex(at);
    EXPECT_FALSE(index.isValid());
    KWLineIndex fresh;
    EXPECT_EQ(index.lineIndices(text), fresh.lineIndices(text));
  }
}

TEST(KWRulerThicknessTest, DigitsOfTheLineCountWithinBounds) {
  struct Case {
    size_t lines;
    int digits;
  };
  // Never fewer than two digits; 12345678 gives 7, so the count is also capped at seven.
  const Case cases[] = {{0, 2}, {1, 2}, {9, 2}, {99, 2}, {100, 3}, {12345678, 7}, {999999, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(KWRulerDigitCount(c.lines), c.digits) << c.lines;
  auto eights = [](int digits) { return 6.5 * digits; };
  // Two digits with 5 + 5 margins: 23, whole points.
  EXPECT_EQ(KWRulerRequiredThickness(9, 5, 5, eights), 23.0);
  EXPECT_EQ(KWRulerRequiredThickness(100, 5, 5, eights), 30.0);      // 19.5 + 10, up
  EXPECT_EQ(KWRulerRequiredThickness(12345678, 5, 5, eights), 56.0); // 45.5 + 10, up
  // Never narrower than 22.
  EXPECT_EQ(KWRulerRequiredThickness(3, 1, 1, [](int) { return 4.0; }), 22.0);
  // A difference under one point (23.9) does not call for a resize, 24.5 does.
  EXPECT_FALSE(KWRulerNeedsResize(23, 23.9));
  EXPECT_TRUE(KWRulerNeedsResize(23, 24.5));
}

} // namespace
} // namespace kw
