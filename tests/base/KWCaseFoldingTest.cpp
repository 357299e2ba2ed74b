/*
 * Checks that kwContainsFolded finds a search folded once with kwFoldCase whatever the case of
 * either side, beyond ASCII and with full folding where one letter becomes two, and that bytes
 * that are not UTF-8 neither crash the search nor stop a later match.
 */
#include "base/KWCaseFolding.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

TEST(KWCaseFolding, FindsTextWhateverItsCase) {
  struct Case {
    const char* text;
    const char* search;
    bool found;
  };
  const Case cases[] = {
      {"Kerning", "kern", true},
      {"Kerning", "KERN", true},
      {"RTL Kerning", "rtl k", true},
      {"Ärger", "är", true},      // beyond ASCII
      {"STRASSE", "straße", true}, // full folding: ß is ss
      {"Dazura", "kern", false},
      {"Kerning", "", true},
      {"", "a", false},
  };
  // The search is folded before the call and the text inside it, so the two sides may differ in
  // case; an empty search is found even in text that has it nowhere.
  for (const Case& c : cases)
    EXPECT_EQ(kwContainsFolded(c.text, kwFoldCase(c.search)), c.found)
        << c.text << " / " << c.search;
}

TEST(KWCaseFolding, TextThatIsNotUtf8IsNoCrash) {
  // The two leading bytes are not valid UTF-8, yet the rest of the text is still searched, so the
  // second check finds the word after them.
  EXPECT_FALSE(kwContainsFolded("\xff\xfe Kerning", kwFoldCase("x")));
  EXPECT_TRUE(kwContainsFolded("\xff\xfe Kerning", kwFoldCase("KERNING")));
}

} // namespace
} // namespace kw
