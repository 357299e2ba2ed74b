/*
 * Tests the shared localization table: lookups fall back to the key itself, tables load from a
 * file or a string, and a malformed table is refused whole while the loaded one stays.
 * KWCapitalizedKey is tested on its own, with no table.
 */
#include "base/KWLocalization.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace kw {
namespace {

class KWLocalizationTest : public ::testing::Test {
protected:
  // The loaded table outlives each test, so clearing it here keeps every test starting with only
  // untranslated keys.
  void TearDown() override { KWClearLocalizationTable(); }
};

TEST_F(KWLocalizationTest, UntranslatedTextShowsItself) {
  EXPECT_EQ(KWLocalizedString("Missing in Left"), "Missing in Left");
  EXPECT_EQ(KWLocalizedString(""), "");
}

TEST_F(KWLocalizationTest, LoadsATableFile) {
  std::string path = ::testing::TempDir() + "kw_localization_test.strings";
  {
    std::ofstream out(path);
    // The file mixes a comment line, a blank line, padding with no blanks around '=', and escaped
    // quotes, newline, tab and backslash, all of which the loader must accept.
    out << "// Group titles\n"
           "\"Font\" = \"Schrift\";\n"
           "\n"
           "  \"Missing in Left\"=\"Fehlt links\"  \n"
           "\"Say \\\"hi\\\"\" = \"Line\\nTab\\t\\\\\";\n";
  }
  KWError error;
  ASSERT_TRUE(KWLoadLocalizationTable(path, &error)) << error.message();
  EXPECT_EQ(KWLocalizedString("Font"), "Schrift");
  EXPECT_EQ(KWLocalizedString("Missing in Left"), "Fehlt links");
  EXPECT_EQ(KWLocalizedString("Say \"hi\""), "Line\nTab\t\\");
  // A key the table lacks still falls back to itself once a table is loaded.
  EXPECT_EQ(KWLocalizedString("Kerning"), "Kerning");
  std::remove(path.c_str());
}

TEST_F(KWLocalizationTest, MalformedTableIsRejectedWhole) {
  // A good table is loaded first so that each bad one can be shown to leave it in place.
  ASSERT_TRUE(KWLoadLocalizationStrings("\"Font\" = \"Schrift\";", "good"));
  const char* bad[] = {
      "\"Font\" = \"Police\";\n\"Kerning\" \"Crénage\";",  // missing '='
      "\"Font\" = \"Police\";\n\"Kerning\" = \"Crénage",   // unterminated
      "\"Font\" = \"Police\";\nKerning = \"Crénage\";",    // unquoted
      "\"Font\" = \"Police\";\n\"Kerning\" = \"C\" extra", // trailing text
      "\"Font\" = \"Police\";\n\"K\\q\" = \"C\";",         // unknown escape
  };
  for (const char* text : bad) {
    KWError error;
    EXPECT_FALSE(KWLoadLocalizationStrings(text, "fr.strings", &error)) << text;
    EXPECT_EQ(error.domain, "KWLocalizationDomain");
    EXPECT_NE(error.failureReason.find("fr.strings, line 2"), std::string::npos)
        << error.failureReason;
    EXPECT_EQ(KWLocalizedString("Font"), "Schrift") << "the previous table stays";
  }
}

// A file that cannot be opened is reported in the POSIX domain rather than the localization domain
// used for parse errors.
TEST_F(KWLocalizationTest, MissingFileIsAPosixError) {
  KWError error;
  EXPECT_FALSE(KWLoadLocalizationTable("/nonexistent/kw.strings", &error));
  EXPECT_EQ(error.domain, KWPOSIXErrorDomain);
}

// Only the first letter of each blank-separated word is upper-cased and the rest lower-cased, also
// for accented letters; a hyphen does not start a word and runs of blanks are kept as they are.
TEST(KWCapitalizedKey, CapitalizesEachBlankSeparatedWord) {
  struct Case {
    const char* key;
    const char* expected;
  } cases[] = {
      {"userData", "Userdata"},
      {"custom parameters", "Custom Parameters"},
      {"LSB", "Lsb"},
      {"glyphs", "Glyphs"},
      {"left-kerning group", "Left-kerning Group"},
      {"  two  blanks", "  Two  Blanks"},
      {"\u00e9clair \u00c9T\u00c9", "\u00c9clair \u00c9t\u00e9"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KWCapitalizedKey(c.key), c.expected) << c.key;
}

} // namespace
} // namespace kw
