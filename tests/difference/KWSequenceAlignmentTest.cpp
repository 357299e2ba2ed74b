/*
 * Tests the sequence aligner that splits two windows of elements into copy, insert, delete and
 * change sections. Elements are written as short tokens, parsed by tokens(), and compared through
 * TokenCorrespondence, which also counts every question the aligner asks. Known cases run through
 * both kwAlignLiteral and kwAlign and must give the listed sections. Random rounds then require
 * the fast aligner and the fast longest-run search to equal their literal forms, the sections to
 * cover both windows in order, no question to be asked twice, and the fast path to ask no more
 * questions. Smaller tests pin run length, section merging and description text.
 */
#include "difference/KWSequenceAlignment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kw {

// GoogleTest picks this overload to print sections in failure messages: type name, length, then
// the left and right ranges as location,length.
void PrintTo(const KWDiffSection& s, std::ostream* os) {
  *os << kwDiffSectionTypeName(s.type) << " " << s.length << " L(" << s.firstRange.location << ","
      << s.firstRange.length << ") R(" << s.secondRange.location << "," << s.secondRange.length
      << ")";
}

namespace {

// An element written as a token: a base letter, an optional variant digit and an optional '*'
// for "has a similarity test". Equal = same base and variant; similar = same base.
struct Token {
  // Letter that similarity compares.
  char base = 0;
  // Distinguishes equal from merely similar tokens of one base.
  int variant = 0;
  // Whether the aligner may ask similarity about this element.
  bool testable = false;
  // The testable flag is left out, so "b*" and "b" are equal.
  bool operator==(const Token& o) const { return base == o.base && variant == o.variant; }
};

// Splits on whitespace. The first character is the base, a '*' sets testable, and any other
// character sets the variant as c - '0'. For example, "b2*" gives base 'b', variant 2, testable.
// Empty text gives an empty list.
std::vector<Token> tokens(const std::string& text) {
  std::vector<Token> result;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    Token t{word[0], 0, false};
    for (char c : word.substr(1)) {
      if (c == '*')
        t.testable = true;
      else
        t.variant = c - '0';
    }
    result.push_back(t);
  }
  return result;
}

// Counts every question so tests can demand that none is asked twice.
class TokenCorrespondence : public KWSequenceCorrespondence {
public:
  TokenCorrespondence(std::vector<Token> left, std::vector<Token> right, bool equalFirst = false)
      : left_(std::move(left)), right_(std::move(right)), equalFirst_(equalFirst) {}

  // Each override counts its question by index. The at() calls throw on an index outside the
  // lists, so an out-of-range question fails the test.
  bool equal(int32_t i, int32_t j) const override {
    ++equalCalls[{i, j}];
    return left_.at(i) == right_.at(j);
  }
  bool leftHasSimilarityTest(int32_t i) const override {
    ++leftTestCalls[i];
    return left_.at(i).testable;
  }
  bool rightHasSimilarityTest(int32_t j) const override {
    ++rightTestCalls[j];
    return right_.at(j).testable;
  }
  // The check requires the aligner to ask similarity only about a left element that reported a
  // test. The answer is just a base match.
  bool similar(int32_t i, int32_t j) const override {
    ++similarCalls[{i, j}];
    EXPECT_TRUE(left_.at(i).testable) << "similarity asked of an element without a test";
    return left_.at(i).base == right_.at(j).base;
  }
  // Passes the case's flag through, so one token list can be aligned in both modes.
  bool pairsEqualFirst() const override { return equalFirst_; }

  int32_t leftCount() const { return int32_t(left_.size()); }
  int32_t rightCount() const { return int32_t(right_.size()); }
  // Sums distinct questions, since these are map sizes. Together with expectEachQuestionAskedOnce,
  // this also bounds the actual number of calls.
  size_t totalCalls() const {
    return equalCalls.size() + similarCalls.size() + leftTestCalls.size() + rightTestCalls.size();
  }
  void expectEachQuestionAskedOnce() const {
    for (auto& [pair, n] : equalCalls)
      EXPECT_EQ(n, 1) << "equal(" << pair.first << ", " << pair.second << ")";
    for (auto& [pair, n] : similarCalls)
      EXPECT_EQ(n, 1) << "similar(" << pair.first << ", " << pair.second << ")";
    for (auto& [i, n] : leftTestCalls)
      EXPECT_EQ(n, 1) << "leftHasSimilarityTest(" << i << ")";
    for (auto& [j, n] : rightTestCalls)
      EXPECT_EQ(n, 1) << "rightHasSimilarityTest(" << j << ")";
  }

  // Mutable because the counting overrides are const.
  mutable std::map<std::pair<int32_t, int32_t>, int> equalCalls, similarCalls;
  mutable std::map<int32_t, int> leftTestCalls, rightTestCalls;

private:
  std::vector<Token> left_, right_;
  bool equalFirst_;
};

// Arguments in order: kind, section length, left location and length, right location and length.
KWDiffSection section(int16_t type, int32_t length, uint64_t l, uint64_t ln, uint64_t r,
                      uint64_t rn) {
  return {type, length, {l, ln}, {r, rn}};
}
// One-letter kind names keep the case table readable.
constexpr int16_t C = KWDiffSection::Copy, I = KWDiffSection::Insert, D = KWDiffSection::Delete,
                  X = KWDiffSection::Change;

struct AlignmentCase {
  const char* name;
  const char* left;
  const char* right;
  std::vector<KWDiffSection> expected;
  // When true, the correspondence asks the aligner to pair equal elements before similar ones.
  bool equalFirst = false;
};

// In "one removed", "a b e" against "a e" gives copy a, then delete b at left 1 with an empty
// right range at 1, then copy e from left 2 to right 1. The copies stay apart because the delete
// splits them.
const std::vector<AlignmentCase> kCases = {
    {"identical", "a b e", "a b e", {section(C, 3, 0, 3, 0, 3)}},
    {"one removed: the copies around it stay separate records",
     "a b e",
     "a e",
     {section(C, 1, 0, 1, 0, 1), section(D, 1, 1, 1, 1, 0), section(C, 1, 2, 1, 1, 1)}},
    {"swap: first run at the smallest left position",
     "a b",
     "b a",
     {section(I, 1, 0, 0, 0, 1), section(C, 1, 0, 1, 1, 1), section(D, 1, 1, 1, 2, 0)}},
    {"tie on left position: smallest right position wins",
     "a",
     "a a",
     {section(C, 1, 0, 1, 0, 1), section(I, 1, 1, 0, 1, 1)}},
    {"tie on length: smallest left position wins",
     "a a",
     "a",
     {section(C, 1, 0, 1, 0, 1), section(D, 1, 1, 1, 1, 0)}},
    {"dissimilar testable pair: delete then insert",
     "x*",
     "y*",
     {section(D, 1, 0, 1, 0, 0), section(I, 1, 0, 0, 0, 1)}},
    {"untestable pair: change", "x", "y", {section(X, 1, 0, 1, 0, 1)}},
    {"only the left testable: change", "x*", "y", {section(X, 1, 0, 1, 0, 1)}},
    {"only the right testable: change", "x", "y*", {section(X, 1, 0, 1, 0, 1)}},
    {"untestable pairs merge into one change, then the rest is deleted",
     "x y z",
     "p q",
     {section(X, 2, 0, 2, 0, 2), section(D, 1, 2, 1, 2, 0)}},
    {"testable leftovers alternate, rest deleted",
     "x* y* z*",
     "p* q*",
     {section(D, 1, 0, 1, 0, 0), section(I, 1, 0, 0, 0, 1), section(D, 1, 1, 1, 1, 0),
      section(I, 1, 1, 0, 1, 1), section(D, 1, 2, 1, 2, 0)}},
    {"right longer: rest inserted in one section",
     "x",
     "p q r",
     {section(X, 1, 0, 1, 0, 1), section(I, 2, 1, 0, 1, 2)}},
    {"similar inside a run is a change, equal a copy",
     "a b1* c",
     "a b2 c",
     {section(C, 1, 0, 1, 0, 1), section(X, 1, 1, 1, 1, 1), section(C, 1, 2, 1, 2, 1)}},
    {"similar pairs of one run merge", "a1* b1*", "a2 b2", {section(X, 2, 0, 2, 0, 2)}},
    {"similarity is asked of the left element only: paired through the run",
     "b1*",
     "q b2",
     {section(I, 1, 0, 0, 0, 1), section(X, 1, 0, 1, 1, 1)}},
    {"similarity is asked of the left element only: untestable left pairs by position",
     "b1",
     "q b2*",
     {section(X, 1, 0, 1, 0, 1), section(I, 1, 1, 0, 1, 1)}},
    {"changes from different levels stay separate",
     "a b1* x",
     "a b2 y",
     {section(C, 1, 0, 1, 0, 1), section(X, 1, 1, 1, 1, 1), section(X, 1, 2, 1, 2, 1)}},
    {"a run merges its copies; the delete before it is its own level",
     "a a b",
     "a b",
     {section(D, 1, 0, 1, 0, 0), section(C, 2, 1, 2, 0, 2)}},
    {"both empty", "", "", {}},
    {"left empty", "", "a b", {section(I, 2, 0, 0, 0, 2)}},
    {"right empty", "a b", "", {section(D, 2, 0, 2, 0, 0)}},
    {"a similar pair wins over an equal pair at a later left position",
     "a1* b",
     "b a2",
     {section(I, 1, 0, 0, 0, 1), section(X, 1, 0, 1, 1, 1), section(D, 1, 1, 1, 2, 0)}},
    {"equal first: the equal pair wins, the similar pair across it is not paired",
     "a1* b",
     "b a2",
     {section(D, 1, 0, 1, 0, 0), section(C, 1, 1, 1, 0, 1), section(I, 1, 2, 0, 1, 1)},
     true},
    {"equal first: similar elements pair inside the gaps between equal runs",
     "l1* l2* k1* c*",
     "s* l2* k2* l3*",
     {section(D, 1, 0, 1, 0, 0), section(I, 1, 0, 0, 0, 1), section(C, 1, 1, 1, 1, 1),
      section(X, 1, 2, 1, 2, 1), section(D, 1, 3, 1, 3, 0), section(I, 1, 3, 0, 3, 1)},
     true},
    {"equal first: the same pairs once the added element is on both sides",
     "s* l1* l2* k1* c*",
     "s* l2* k2* l3*",
     {section(C, 1, 0, 1, 0, 1), section(D, 1, 1, 1, 1, 0), section(C, 1, 2, 1, 1, 1),
      section(X, 1, 3, 1, 2, 1), section(D, 1, 4, 1, 3, 0), section(I, 1, 4, 0, 3, 1)},
     true},
    {"equal first without any equal pair: aligned as usual",
     "a1* b1*",
     "a2 b2",
     {section(X, 2, 0, 2, 0, 2)},
     true},
};

TEST(KWSequenceAlignment, KnownCases) {
  // Fresh correspondences for the literal and fast runs keep their question counts separate.
  for (const AlignmentCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TokenCorrespondence literal(tokens(c.left), tokens(c.right), c.equalFirst);
    EXPECT_THAT(kwAlignLiteral(literal, 0, literal.leftCount(), 0, literal.rightCount()),
                ::testing::ElementsAreArray(c.expected));
    TokenCorrespondence fast(tokens(c.left), tokens(c.right), c.equalFirst);
    EXPECT_THAT(kwAlign(fast, fast.leftCount(), fast.rightCount()),
                ::testing::ElementsAreArray(c.expected));
  }
}

TEST(KWSequenceAlignment, WindowsKeepTheirPositions) {
  // Only [1, 3) of the left and [1, 2) of the right are aligned; positions stay absolute.
  TokenCorrespondence corr(tokens("z a b z"), tokens("z b z"));
  // The delete of 'a' at left 1 sits at right 1, and the copy of 'b' maps left 2 to right 1.
  // Positions outside the windows are never covered.
  std::vector<KWDiffSection> expected = {section(D, 1, 1, 1, 1, 0), section(C, 1, 2, 1, 1, 1)};
  EXPECT_THAT(kwAlignLiteral(corr, 1, 3, 1, 2), ::testing::ElementsAreArray(expected));
  EXPECT_THAT(kwAlign(corr, 1, 3, 1, 2), ::testing::ElementsAreArray(expected));
}

TEST(KWSequenceAlignment, RunLengthStopsAtWindowEndsAndMismatches) {
  TokenCorrespondence corr(tokens("a b c d"), tokens("a b x d"));
  // The memo spans the full lists, and each query below narrows the window.
  KWCorrespondenceMemo memo(corr, 0, 4, 0, 4);
  // Counts equal pairs from the start positions until a mismatch or a window end: 'a b' match and
  // 'c' against 'x' stops the count at 2. A left end of 1 cuts it to 1, 'd' alone gives 1, and
  // starting at 'c'/'x' gives 0.
  EXPECT_EQ(kwRunLength(memo, 0, 4, 0, 4), 2);
  EXPECT_EQ(kwRunLength(memo, 0, 1, 0, 4), 1);
  EXPECT_EQ(kwRunLength(memo, 3, 4, 3, 4), 1);
  EXPECT_EQ(kwRunLength(memo, 2, 4, 2, 4), 0);
}

TEST(KWSequenceAlignment, AppendSectionExtendsOnlyTheCurrentSectionOfTheSameKind) {
  std::vector<KWDiffSection> sections;
  std::optional<size_t> current;
  // Arguments after the kind are left location, left length, right location and right length. The
  // second change extends the first to X 2 covering left 4–5 and right 7–8. The delete differs in
  // kind, so it starts a new section and becomes current.
  kwAppendSection(X, 4, 1, 7, 1, current, sections);
  kwAppendSection(X, 5, 1, 8, 1, current, sections);
  kwAppendSection(D, 6, 3, 9, 0, current, sections);
  current.reset(); // a new level starts: the same kind no longer merges
  kwAppendSection(D, 9, 1, 9, 0, current, sections);
  EXPECT_THAT(sections, ::testing::ElementsAre(section(X, 2, 4, 2, 7, 2), section(D, 3, 6, 3, 9, 0),
                                               section(D, 1, 9, 1, 9, 0)));
}

// A description is the object's hex address followed by the kind name and length. The unknown kind
// 7 prints "na".
TEST(KWSequenceAlignment, Descriptions) {
  KWDiffSection copy = section(C, 3, 0, 3, 0, 3);
  EXPECT_THAT(copy.description(), ::testing::MatchesRegex("<KWDiffSection 0x[0-9a-f]+> Copy 3"));
  KWDiffSection odd = section(7, 1, 0, 1, 0, 1);
  EXPECT_THAT(odd.description(), ::testing::EndsWith("> na 1"));
  for (auto [type, name] : {std::pair{I, "Insert"}, {D, "Delete"}, {X, "Change"}})
    EXPECT_STREQ(kwDiffSectionTypeName(type), name);

  // A default result is unsuccessful with length 0. Built from three numbers, it succeeds and
  // prints them in order, the last after an "x".
  LongestCommonSubitemResult none;
  EXPECT_FALSE(none.success);
  EXPECT_EQ(none.length, 0);
  LongestCommonSubitemResult run(1, 2, 3);
  EXPECT_TRUE(run.success);
  EXPECT_THAT(run.description(),
              ::testing::MatchesRegex("<LongestCommonSubitemResult 0x[0-9a-f]+> LCS 1 2 x3"));
}

// Walks the sections the way the difference engine does and checks that they cover both windows
// exactly once, in order, with the lengths each kind implies. An empty range may sit one before
// the walk's position: the insert that follows a delete of a dissimilar pair keeps the pair's
// left position.
void expectSectionsCoverWindows(const std::vector<KWDiffSection>& sections, int32_t leftCount,
                                int32_t rightCount) {
  // p and q track how far the walk has come in the left and right windows.
  uint64_t p = 0, q = 0;
  // Take "x*" against "y*": delete (0,1)(0,0) leaves p at 1, and the following insert's empty left
  // range still sits at 0, one behind.
  auto expectAt = [](const KWRange& range, uint64_t position) {
    if (range.length > 0)
      EXPECT_EQ(range.location, position);
    else
      EXPECT_TRUE(range.location == position || range.location + 1 == position);
  };
  for (const KWDiffSection& s : sections) {
    expectAt(s.firstRange, p);
    expectAt(s.secondRange, q);
    // A section's length is the longer of its two ranges. Copy and change cover equal lengths, an
    // insert covers nothing on the left, and a delete covers nothing on the right.
    ASSERT_EQ(uint64_t(s.length), std::max(s.firstRange.length, s.secondRange.length));
    ASSERT_GT(s.length, 0);
    if (s.type == C || s.type == X)
      ASSERT_EQ(s.firstRange.length, s.secondRange.length);
    if (s.type == I)
      ASSERT_EQ(s.firstRange.length, 0u);
    if (s.type == D)
      ASSERT_EQ(s.secondRange.length, 0u);
    p += s.firstRange.length;
    q += s.secondRange.length;
  }
  EXPECT_EQ(p, uint64_t(leftCount));
  EXPECT_EQ(q, uint64_t(rightCount));
}

// Lengths run from 0 to 40, so empty lists occur. Letters come from the first `alphabet` letters
// and variants from 0 to variants-1, and each token is testable with the given probability.
std::vector<Token> randomTokens(std::mt19937& rng, int alphabet, int variants, double testable) {
  std::uniform_int_distribution<int> length(0, 40), letter(0, alphabet - 1),
      variant(0, variants - 1);
  std::bernoulli_distribution hasTest(testable);
  std::vector<Token> list(length(rng));
  for (Token& t : list)
    t = {char('a' + letter(rng)), variant(rng), hasTest(rng)};
  return list;
}

// Small alphabets make long runs and equal-length ties common, which is where a faster search
// is most likely to pick a different run than the literal one.
TEST(KWSequenceAlignment, FastAlignmentMatchesTheLiteralOne) {
  // A fixed seed makes every failing round repeat.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 4000; ++round) {
    // Alphabet size cycles every round, variant count every 4 rounds, and testable probability
    // among 0, 0.5 and 1 every 12 rounds. All 36 combinations recur every 36 rounds.
    int alphabet = 1 + round % 4;
    int variants = 1 + (round / 4) % 3;
    double testable = (round / 12) % 3 * 0.5;
    std::vector<Token> left = randomTokens(rng, alphabet, variants, testable);
    std::vector<Token> right = randomTokens(rng, alphabet, variants, testable);
    // The same two lists are aligned once in each pairing mode.
    for (bool equalFirst : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " equal first " << equalFirst);

      TokenCorrespondence literalCorr(left, right, equalFirst);
      std::vector<KWDiffSection> literal =
          kwAlignLiteral(literalCorr, 0, literalCorr.leftCount(), 0, literalCorr.rightCount());
      TokenCorrespondence fastCorr(left, right, equalFirst);
      std::vector<KWDiffSection> fast =
          kwAlign(fastCorr, fastCorr.leftCount(), fastCorr.rightCount());

      // Only once the sections are identical are they checked for coverage, and a mismatch ends
      // the test at the first round that shows it.
      ASSERT_EQ(fast, literal);
      expectSectionsCoverWindows(literal, literalCorr.leftCount(), literalCorr.rightCount());
      literalCorr.expectEachQuestionAskedOnce();
      fastCorr.expectEachQuestionAskedOnce();
      // The fast path must not ask more distinct questions than the literal one.
      EXPECT_LE(fastCorr.totalCalls(), literalCorr.totalCalls());
    }
  }
}

TEST(KWSequenceAlignment, FastLongestRunMatchesTheLiteralOneInAnyWindow) {
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::vector<Token> left = randomTokens(rng, 1 + round % 3, 1 + round % 2, 0.5);
    std::vector<Token> right = randomTokens(rng, 1 + round % 3, 1 + round % 2, 0.5);
    TokenCorrespondence corr(left, right);
    // Picks two points in [0, count] and orders them, so empty windows occur when both draws
    // match.
    auto window = [&](int32_t count) {
      std::uniform_int_distribution<int32_t> at(0, count);
      int32_t a = at(rng), b = at(rng);
      return std::pair{std::min(a, b), std::max(a, b)};
    };
    auto [l0, l1] = window(corr.leftCount());
    auto [r0, r1] = window(corr.rightCount());
    // Both searches read the same memo over the full lists, while each query uses only the random
    // windows.
    KWCorrespondenceMemo memo(corr, 0, corr.leftCount(), 0, corr.rightCount());
    LongestCommonSubitemResult literal = kwLongestRunLiteral(memo, l0, l1, r0, r1);
    LongestCommonSubitemResult fast = kwLongestRun(memo, l0, l1, r0, r1);
    ASSERT_EQ(fast, literal) << "round " << round << " window [" << l0 << "," << l1 << ") x [" << r0
                             << "," << r1 << ")";
  }
}

// Lists this long use the memo's sparse storage; the alignment must not depend on it.
TEST(KWSequenceAlignment, LongListsWithOneChangedElement) {
  std::vector<Token> left(5000), right(5000);
  for (size_t k = 0; k < left.size(); ++k) {
    // Base k % 26 and variant k / 26 make every token unique, so the only equal pairs are those at
    // the same index.
    left[k] = right[k] = {char(k % 26 + 'a'), int(k / 26), false};
  }
  // Variant -1 occurs nowhere else. The untestable pair at 2500 therefore becomes one change
  // between copies of 2500 and 2499 elements.
  right[2500].variant = -1;
  TokenCorrespondence corr(left, right);
  EXPECT_THAT(kwAlign(corr, 5000, 5000),
              ::testing::ElementsAre(section(C, 2500, 0, 2500, 0, 2500),
                                     section(X, 1, 2500, 1, 2500, 1),
                                     section(C, 2499, 2501, 2499, 2501, 2499)));
  corr.expectEachQuestionAskedOnce();
}

} // namespace
} // namespace kw
