/*
 * Tests the UTF-16 text comparison that describes how one text becomes another as copy, insert,
 * delete and change sections. Small fixed pairs pin exact sections, including the tie-breaking
 * between equally long runs and the counting of emoji and combining marks as code units. Random
 * pairs then require kwCompareTexts to return exactly what kwCompareTextsLiteral does, and the
 * sections to cover both texts in order. realLookingText builds random text from a fixed word
 * list, and edited alters a copy of it.
 */
#include "difference/KWTextComparison.h"

#include <gtest/gtest.h>
#include <random>

namespace kw {
namespace {

// Builds a section field by field, with arguments in the same order as the section fields: kind,
// length, first range, second range.
KWDiffSection run(int16_t type, int32_t length, unsigned long long firstLocation,
                  unsigned long long firstLength, unsigned long long secondLocation,
                  unsigned long long secondLength) {
  KWDiffSection s;
  s.type = type;
  s.length = length;
  s.firstRange = {firstLocation, firstLength};
  s.secondRange = {secondLocation, secondLength};
  return s;
}

// Every unit of both texts is covered once, in order, and copies cover equal units.
void expectCoversBothTexts(std::u16string_view first, std::u16string_view second,
                           const std::vector<KWDiffSection>& sections) {
  // Every section must start exactly where the walk stands in both texts. A copy must also cover
  // identical units in the two texts.
  unsigned long long left = 0, right = 0;
  for (const KWDiffSection& s : sections) {
    ASSERT_EQ(s.firstRange.location, left);
    ASSERT_EQ(s.secondRange.location, right);
    if (s.type == KWDiffSection::Copy)
      ASSERT_EQ(first.substr(left, s.length), second.substr(right, s.length));
    left += s.firstRange.length;
    right += s.secondRange.length;
  }
  EXPECT_EQ(left, first.size());
  EXPECT_EQ(right, second.size());
}

TEST(KWTextComparisonTest, SectionsOfSmallPairs) {
  using S = KWDiffSection;
  struct Case {
    std::u16string first, second;
    std::vector<KWDiffSection> expected;
  };
  // In "abcd" against "xy", each unequal unit pair becomes its own one-unit change, and the two
  // leftover units become one delete at first 2 with an empty second range at 2.
  const Case cases[] = {
      {u"abc",
       u"abXc",
       {run(S::Copy, 2, 0, 2, 0, 2), run(S::Insert, 1, 2, 0, 2, 1), run(S::Copy, 1, 2, 1, 3, 1)}},
      {u"abc",
       u"xyz",
       {run(S::Change, 1, 0, 1, 0, 1), run(S::Change, 1, 1, 1, 1, 1),
        run(S::Change, 1, 2, 1, 2, 1)}},
      {u"abcd",
       u"xy",
       {run(S::Change, 1, 0, 1, 0, 1), run(S::Change, 1, 1, 1, 1, 1),
        run(S::Delete, 2, 2, 2, 2, 0)}},
      {u"same", u"same", {run(S::Copy, 4, 0, 4, 0, 4)}},
      {u"", u"ab", {run(S::Insert, 2, 0, 0, 0, 2)}},
      {u"ab", u"", {run(S::Delete, 2, 0, 2, 0, 0)}},
      {u"", u"", {}},
      // Equally long runs: the earliest in the first text wins, then the earliest in the second.
      {u"abXab", u"ab", {run(S::Copy, 2, 0, 2, 0, 2), run(S::Delete, 3, 2, 3, 2, 0)}},
      {u"ab", u"abYab", {run(S::Copy, 2, 0, 2, 0, 2), run(S::Insert, 3, 2, 0, 2, 3)}},
      // UTF-16 units: an emoji is two units, a combining mark one.
      {u"a\U0001F600b",
       u"a\U0001F601b",
       {run(S::Copy, 2, 0, 2, 0, 2), run(S::Change, 1, 2, 1, 2, 1), run(S::Copy, 1, 3, 1, 3, 1)}},
      {u"e\u0301", u"e", {run(S::Copy, 1, 0, 1, 0, 1), run(S::Delete, 1, 1, 1, 1, 0)}},
  };
  for (const Case& c : cases) {
    // Each UTF-16 unit is cast to char only to label the trace.
    SCOPED_TRACE(std::string(c.first.begin(), c.first.end()) + " / " +
                 std::string(c.second.begin(), c.second.end()));
    EXPECT_EQ(kwCompareTextsLiteral(c.first, c.second), c.expected);
    EXPECT_EQ(kwCompareTexts(c.first, c.second), c.expected);
  }
}

// Text made of words from a small vocabulary of scripts, so that runs repeat and compete.
std::u16string realLookingText(std::mt19937& random, size_t units) {
  // The words mix ASCII feature code, CJK, emoji with and without a skin-tone modifier, and
  // combining marks, so surrogate pairs and repeated runs are common.
  static const std::u16string words[] = {u"sub ",
                                         u"by ",
                                         u"a.sc",
                                         u"feature liga {\n",
                                         u"} liga;\n",
                                         u"    ",
                                         u"\t",
                                         u"\n",
                                         u"漢字",
                                         u"かな",
                                         u"한글",
                                         u"\U0001F600",
                                         u"\U0001F44D\U0001F3FD",
                                         u"e\u0301",
                                         u"n\u0303",
                                         u"@Uppercase = [A B C];\n",
                                         u"pos T o -40;\n",
                                         u"# comment\n",
                                         u";",
                                         u" "};
  std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
  std::u16string text;
  // Whole words are appended, so the result can run past the requested unit count.
  while (text.size() < units)
    text += words[pick(random)];
  return text;
}

// A copy with a few words replaced, inserted or removed.
std::u16string edited(std::mt19937& random, std::u16string text, int edits) {
  // Each edit inserts, erases or replaces at a random unit index, which can split a surrogate
  // pair. Erase and replace counts past the end are clamped by std::u16string, and the loop stops
  // once the text is empty.
  for (int e = 0; e < edits && !text.empty(); ++e) {
    std::uniform_int_distribution<size_t> at(0, text.size() - 1);
    size_t position = at(random);
    switch (random() % 3) {
    case 0:
      text.insert(position, realLookingText(random, 1 + random() % 12));
      break;
    case 1:
      text.erase(position, 1 + random() % 10);
      break;
    default:
      text.replace(position, 1 + random() % 6, realLookingText(random, 1 + random() % 6));
    }
  }
  return text;
}

TEST(KWTextComparisonTest, FastComparisonEqualsTheLiteralOne) {
  // A fixed seed makes every failing round repeat.
  std::mt19937 random(20261213);
  for (int round = 0; round < 400; ++round) {
    std::u16string first, second;
    if (round % 2 == 0) {
      // Random units from a tiny alphabet, surrogate halves included: many short, equal runs.
      const std::u16string alphabet = u"ab\n\xD83D\xDE00\u0301";
      std::uniform_int_distribution<size_t> length(0, 40), pick(0, alphabet.size() - 1);
      for (size_t n = length(random); n > 0; --n)
        first += alphabet[pick(random)];
      for (size_t n = length(random); n > 0; --n)
        second += alphabet[pick(random)];
    } else {
      // Odd rounds compare a text with an edited copy of itself, giving long shared runs broken by
      // a few edits.
      first = realLookingText(random, 20 + random() % 300);
      second = edited(random, first, 1 + int(random() % 6));
    }
    SCOPED_TRACE(round);
    std::vector<KWDiffSection> literal = kwCompareTextsLiteral(first, second);
    ASSERT_EQ(kwCompareTexts(first, second), literal);
    expectCoversBothTexts(first, second, literal);
  }
}

TEST(KWTextComparisonTest, FastComparisonEqualsTheLiteralOneOnLongEditedTexts) {
  // Long enough that the fast comparison samples instead of tabulating.
  std::mt19937 random(7);
  for (int round = 0; round < 3; ++round) {
    // Each first text has 3000 to 4499 units and gets eight edits.
    std::u16string first = realLookingText(random, 3000 + random() % 1500);
    std::u16string second = edited(random, first, 8);
    // Repeated blocks: equally long runs in several places.
    if (round == 2) {
      // Round 2 appends the first 600 units to the first text and prepends the first 600 units of
      // the second, so equally long runs appear in several places.
      first += first.substr(0, 600);
      second = second.substr(0, 600) + second;
    }
    SCOPED_TRACE(round);
    std::vector<KWDiffSection> literal = kwCompareTextsLiteral(first, second);
    ASSERT_EQ(kwCompareTexts(first, second), literal);
    expectCoversBothTexts(first, second, literal);
  }
}

} // namespace
} // namespace kw
