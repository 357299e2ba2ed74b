/*
 * Tests the text-editing helpers. Commands such as commenting and shifting take the text and a
 * selection and return a KWTextEdit, which KWApplyTextEdit turns into the new text; the edit also
 * carries the selection to show afterward. Other helpers work out the indentation after a newline
 * and the run of spaces that a forward delete removes. The brace-matching tests find partners
 * across nesting, give up past a fixed stack depth with a log line, and fall back to the default
 * braces when the user-default pair is incomplete.
 */
#include "workflow/KWTextEditing.h"

#include "base/KWLog.h"
#include "workflow/KWBraceMatching.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// Each UTF-16 unit is narrowed to one char so that gtest can print failures as readable text.
std::string utf8(const std::u16string& text) {
  return std::string(text.begin(), text.end()); // the cases are ASCII
}

// One command case: the input text and selection, then the text expected after the edit is applied
// and the selection the edit should report.
struct EditCase {
  std::u16string text;
  KWTextSelection selection;
  std::u16string expected;
  KWTextSelection expectedSelection;
};

// Location and length are compared separately, so a failure shows which part of the selection is
// off.
void expectEdits(KWTextEdit (*command)(std::u16string_view, KWTextSelection),
                 const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    KWTextEdit edit = command(c.text, c.selection);
    EXPECT_EQ(utf8(KWApplyTextEdit(c.text, edit)), utf8(c.expected));
    EXPECT_EQ(edit.selection.location, c.expectedSelection.location);
    EXPECT_EQ(edit.selection.length, c.expectedSelection.length);
  }
}

TEST(KWTextEditingTest, CommentAndUncomment) {
  // Commenting puts "# " before each touched line, even an empty one, so {0, 4} over three lines
  // grows to {0, 10}. Uncommenting drops "#" and at most one following space, so "#  b" becomes "
  // b" and 8 characters become 5.
  expectEdits(KWCommentSelection,
              {
                  {u"a\n\nb", {0, 4}, u"# a\n# \n# b", {0, 10}},
                  {u"# a\nb", {0, 5}, u"a\nb", {0, 3}}, // uncomment: b is left alone
                  {u"#a\n#  b\n", {0, 8}, u"a\n b\n", {0, 5}},
                  {u"x\ny\nz", {2, 1}, u"x\n# y\nz", {2, 3}}, // only the touched line
                  {u"a\nb\n", {0, 2}, u"# a\nb\n", {0, 4}},   // a final break ends the block
                  {u"", {0, 0}, u"# ", {0, 0}},
                  {u"# a", {1, 0}, u"a", {0, 0}},      // the start stays on its line
                  {u"abc", {1, 99}, u"# abc", {3, 2}}, // clipped to the text
              });
}

TEST(KWTextEditingTest, ShiftRightAndLeft) {
  // A tab is inserted at the start of each touched line. A caret after "b" at 3 moves to 4, while
  // one at the line start stays at 2.
  expectEdits(KWShiftSelectedLinesRight,
              {
                  {u"a\nb", {0, 3}, u"\ta\n\tb", {0, 5}},
                  {u"a\nb", {2, 0}, u"a\n\tb", {2, 0}}, // insertions at the start grow a selection
                  {u"a\nb", {3, 0}, u"a\n\tb", {4, 0}},
              });
  // The cases show one leading tab or up to four leading spaces removed per line: six spaces keep
  // two, two spaces keep none, and "\t x" loses only the tab.
  expectEdits(KWShiftSelectedLinesLeft, {
                                            {u"      x", {6, 0}, u"  x", {2, 0}},
                                            {u"\t\tx\n  y\nz", {0, 9}, u"\tx\ny\nz", {0, 6}},
                                            {u"\t x", {0, 3}, u" x", {0, 2}},
                                            {u"x", {0, 1}, u"x", {0, 1}},
                                        });
}

// The new line copies the previous line's leading whitespace and adds a tab when that line ends in
// ":", even with trailing spaces after it, so "  if y:  " gives "  \t".
TEST(KWTextEditingTest, IndentationAfterANewline) {
  struct Case {
    std::u16string text; // the line break already inserted before the insertion point
    size_t insertionPoint;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"\t  sub a by b;\n", 15, u"\t  "},
      {u"lookup x:\n", 10, u"\t"},
      {u"  if y:  \n", 10, u"  \t"},
      {u"plain\n", 6, u""},
      {u"", 0, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(utf8(KWIndentationAfterNewline(c.text, c.insertionPoint)), utf8(c.expected))
        << utf8(c.text);
}

TEST(KWTextEditingTest, DeletingForwardOverSpaces) {
  // With an empty selection at 1, the run of spaces after it is returned, whether it stops at "b"
  // or at the end of the text.
  EXPECT_EQ(KWSpacesToDeleteForward(u"a   b", {1, 0}), (KWTextSelection{1, 3}));
  EXPECT_EQ(KWSpacesToDeleteForward(u"a   ", {1, 0}), (KWTextSelection{1, 3}));
  // There is no result when no space follows, when the selection is not empty, or when the caret
  // is at the end.
  EXPECT_EQ(KWSpacesToDeleteForward(u"ab", {1, 0}), std::nullopt);
  EXPECT_EQ(KWSpacesToDeleteForward(u"a  b", {1, 1}), std::nullopt);
  EXPECT_EQ(KWSpacesToDeleteForward(u"a", {1, 0}), std::nullopt);
}

TEST(KWBraceMatchingTest, PartnersAcrossNesting) {
  const KWBraceCharacters braces = KWBraceCharacters::defaults();
  // Indices: "(" 1 pairs ")" 6, "[" 3 pairs "]" 5, "{" 8 pairs "}" 10, "(" 12 meets "]" 13, and
  // the guillemets at 15 and 17 pair, so the defaults include them.
  const std::u16string text = u"f(a[1]) {x} (] \u00ABq\u00BB";
  struct Case {
    size_t index;
    std::optional<size_t> partner;
  };
  const Case cases[] = {
      {1, 6},
      {6, 1},
      {3, 5},
      {5, 3},
      {8, 10},
      {10, 8},
      {0, std::nullopt},  // not a brace
      {12, std::nullopt}, // "(" meets "]": mismatched
      {13, std::nullopt}, // "]" finds nothing backward before a mismatch
      {15, 17},
      {17, 15},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KWMatchingBraceIndex(text, c.index, braces), c.partner) << c.index;

  // 101 opens followed by 101 closes: matching from index 0 needs more nesting than the limit
  // allows, while from index 1 the partner is the close at 201 - 1 = 200.
  std::u16string deep(101, u'(');
  deep += std::u16string(101, u')');
  std::vector<std::string> log;
  // Log lines are collected in log so the test can count them and search them.
  KWLogCapture capture([&](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(KWMatchingBraceIndex(deep, 0, braces), std::nullopt);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("TextExtras: Exhausted stack depth for delimiter matching.  Giving up."),
            std::string::npos);
  EXPECT_EQ(KWMatchingBraceIndex(deep, 1, braces), size_t(200)); // 100 deep is fine
}

TEST(KWBraceMatchingTest, DoubleClickSelectsThroughThePartnerAndTypingFlashesIt) {
  const KWBraceCharacters braces = KWBraceCharacters::defaults();
  const std::u16string text = u"f(a[1])";
  // A one-character selection on either brace of a pair expands from the opening brace through its
  // partner, giving {1, 6}. A non-brace or a two-character selection gives nothing.
  EXPECT_EQ(KWBraceSelectionForDoubleClick(text, {1, 1}, braces), (KWTextSelection{1, 6}));
  EXPECT_EQ(KWBraceSelectionForDoubleClick(text, {6, 1}, braces), (KWTextSelection{1, 6}));
  EXPECT_EQ(KWBraceSelectionForDoubleClick(text, {0, 1}, braces), std::nullopt);
  EXPECT_EQ(KWBraceSelectionForDoubleClick(text, {1, 2}, braces), std::nullopt);
  // ")" typed right after "(a": flash the "(".
  EXPECT_EQ(KWBraceToFlashAfterTyping(u"(a)", {2, 0}, {3, 0}, braces), size_t(0));
  EXPECT_EQ(KWBraceToFlashAfterTyping(u"(ab", {2, 0}, {3, 0}, braces), std::nullopt);
  EXPECT_EQ(KWBraceToFlashAfterTyping(u"(a)", {1, 0}, {3, 0}, braces), std::nullopt);
}

TEST(KWBraceMatchingTest, UserDefaultsBothOrNeither) {
  std::vector<std::string> log;
  KWLogCapture capture([&](const std::string& line) { log.push_back(line); });
  // Two missing values, or two present values of the same length, log nothing.
  EXPECT_EQ(KWBraceCharacters::fromUserDefaults(std::nullopt, std::nullopt),
            KWBraceCharacters::defaults());
  EXPECT_EQ(KWBraceCharacters::fromUserDefaults(u"<", u">"), (KWBraceCharacters{u"<", u">"}));
  EXPECT_TRUE(log.empty());
  // One value missing, or lengths that differ, falls back to the defaults and logs a line each
  // time, hence two lines.
  EXPECT_EQ(KWBraceCharacters::fromUserDefaults(u"<", std::nullopt), KWBraceCharacters::defaults());
  EXPECT_EQ(KWBraceCharacters::fromUserDefaults(u"<(", u">"), KWBraceCharacters::defaults());
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("TextExtras: Values for user defaults keys TEOpeningBracesCharacters and "
                        "TEClosingBracesCharacters must both be present and the same length if "
                        "either one is set."),
            std::string::npos);
}

} // namespace
} // namespace kw
