/*
 * Tests the folder form of a font and the keyed archive, starting from the rich fixture loaded
 * through loadRich. Each package test saves the fixture into a fresh TemporaryFolder with
 * saveToURL and the package file type, then inspects the files it wrote, reloads them with
 * initWithURL, or damages them first. Loading errors are checked by domain, code and the start of
 * localizedDescription, which must be the failing file's path followed by a colon-separated
 * position. The glyph file name test calls KWGlyphFileName directly, and the archive test goes
 * through KWArchiveFont and KWUnarchiveFont without touching the disk.
 */
#include "model/format/KWFontPackage.h"

#include "model/KWGlyph.h"
#include "model/format/KWFontArchive.h"
#include "model/format/KWFontFormatTestSupport.h"

#include <algorithm>
#include <cctype>
#include <gmock/gmock.h>
#include <set>

namespace kw {
namespace {

using test::fixturePath;
using test::loadRich;
using test::readFile;
using test::TemporaryFolder;

// Lists only regular files, so folders such as glyphs/ do not appear on their own. Paths are
// relative to root and sorted, so two listings compare equal regardless of directory iteration
// order.
std::vector<std::string> filesUnder(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file())
      files.push_back(std::filesystem::relative(e.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(KWFontPackage, RoundTripsAndMatchesTheSingleFile) {
  TemporaryFolder folder;
  std::string package = folder / "Font.kernwrightpackage";
  auto font = loadRich();
  ASSERT_TRUE(font);
  KWError error;
  ASSERT_TRUE(font->saveToURL(package, KWFontFileTypePackage, &error)) << error.message();
  // The expected layout shows each glyph in its own file under glyphs/: glyph A in A_.json, B in
  // B_.json, a in a.json.
  EXPECT_EQ(filesUnder(package),
            (std::vector<std::string>{"fontinfo.json", "glyphs/A_.json", "glyphs/B_.json",
                                      "glyphs/a.json", "kerning.json", "order.json"}));

  auto loaded = KWFont::initWithURL(package, &error);
  ASSERT_TRUE(loaded) << error.message();
  // The font read back from the package must equal the one that was saved, before any single-file
  // comparison.
  EXPECT_TRUE(loaded->isEqual(*font));

  // Saved as a single file again, the package's font gives the fixture's bytes.
  std::string single = folder / "Font.kernwright";
  ASSERT_TRUE(loaded->saveToURL(single, KWFontFileTypeSingleFile, &error)) << error.message();
  // Byte equality with the fixture shows that the package round trip lost nothing that the
  // single-file writer emits.
  EXPECT_EQ(readFile(single), readFile(fixturePath("rich.kernwright")));

  // Saving over the package replaces it with the same bytes and leaves nothing else behind.
  std::string glyphBefore = readFile(package + "/glyphs/A_.json");
  ASSERT_TRUE(loaded->saveToURL(package, KWFontFileTypePackage, &error)) << error.message();
  // Saving the same font over an existing package must reproduce the glyph file byte for byte.
  EXPECT_EQ(readFile(package + "/glyphs/A_.json"), glyphBefore);
  // Only the two saved names may remain in the folder, so a save over a package must not leave
  // side files next to it.
  EXPECT_EQ(folder.entries(),
            (std::vector<std::string>{"Font.kernwright", "Font.kernwrightpackage"}));
}

TEST(KWFontPackage, DamagedPackagesAreRefusedNamingTheFile) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
    // The KWFontFormatError code the load must fail with.
    long code;
    std::string file; // the file the error names, relative to the package
    // The position after the file name, compared as text, for example ":2:20:".
    const char* place;
  } cases[] = {
      {"missing glyph file",
       [](const std::string& p) { std::filesystem::remove(p + "/glyphs/B_.json"); },
       KWFontFormatErrorMissingFile, "order.json", ":3:3:"},
      {"glyph file not in the order",
       [](const std::string& p) {
         // Adds a glyph file that no order entry refers to, so the error names that extra file.
         std::filesystem::copy_file(p + "/glyphs/a.json", p + "/glyphs/z.json");
       },
       KWFontFormatErrorReference, "glyphs/z.json", ":1:1:"},
      {"missing kerning",
       [](const std::string& p) { std::filesystem::remove(p + "/kerning.json"); },
       KWFontFormatErrorMissingFile, "kerning.json", ":1:1:"},
      {"missing order", [](const std::string& p) { std::filesystem::remove(p + "/order.json"); },
       KWFontFormatErrorMissingFile, "order.json", ":1:1:"},
      {"duplicate in the order",
       [](const std::string& p) {
         std::string order = readFile(p + "/order.json");
         // The 3 replaced characters are the quoted name "a" with its quotes.
         order.replace(order.find("\"a\""), 3, "\"A\"");
         KWWriteFileAtomically(p + "/order.json", order, nullptr);
       },
       KWFontFormatErrorDuplicate, "order.json", ":4:3:"},
      {"newer version",
       [](const std::string& p) {
         std::string info = readFile(p + "/fontinfo.json");
         // 18 is the length of "formatVersion": 1. The expected place :2:20: is the value itself,
         // because 2 spaces of indent plus the 15-character key and ": " bring it to column 20.
         info.replace(info.find("\"formatVersion\": 1"), 18, "\"formatVersion\": 7");
         KWWriteFileAtomically(p + "/fontinfo.json", info, nullptr);
       },
       KWFontFormatErrorNewerVersion, "fontinfo.json", ":2:20:"},
      {"glyph file holding another glyph",
       [](const std::string& p) {
         // The B_ file now holds glyph A, so its content contradicts the name it is filed under.
         std::filesystem::copy_file(p + "/glyphs/A_.json", p + "/glyphs/B_.json",
                                    std::filesystem::copy_options::overwrite_existing);
       },
       KWFontFormatErrorReference, "glyphs/B_.json", ":1:1:"},
  };
  auto font = loadRich();
  ASSERT_TRUE(font);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder and a newly saved package, so damage from one case never
    // carries into the next.
    TemporaryFolder folder;
    std::string package = folder / "Font.kernwrightpackage";
    KWError error;
    ASSERT_TRUE(font->saveToURL(package, KWFontFileTypePackage, &error)) << error.message();
    c.damage(package);
    EXPECT_FALSE(KWFont::initWithURL(package, &error));
    EXPECT_EQ(error.domain, KWFontFormatErrorDomain);
    EXPECT_EQ(error.code, c.code) << error.message();
    // The message must begin with the full path of the file named in the case, followed by its
    // place.
    EXPECT_THAT(error.localizedDescription, testing::StartsWith(package + "/" + c.file + c.place));
  }
}

TEST(KWFontPackage, FailedSaveLeavesTheOldPackage) {
  TemporaryFolder folder;
  std::string package = folder / "Font.kernwrightpackage";
  auto font = loadRich();
  ASSERT_TRUE(font);
  KWError error;
  ASSERT_TRUE(font->saveToURL(package, KWFontFileTypePackage, &error));
  auto before = filesUnder(package);
  std::string glyph = readFile(package + "/glyphs/B_.json");

  auto spoiled = loadRich();
  // The byte 0xff makes the note invalid UTF-8, which the writer must refuse before it replaces
  // the package on disk.
  spoiled->glyphForName("a")->note = "not UTF-8 \xff";
  EXPECT_FALSE(spoiled->saveToURL(package, KWFontFileTypePackage, &error));
  EXPECT_EQ(error.code, KWFontFormatErrorUnstorableValue);
  // The file list and a sample glyph's bytes must be what they were before the failed save.
  EXPECT_EQ(filesUnder(package), before);
  EXPECT_EQ(readFile(package + "/glyphs/B_.json"), glyph);
  // Only the package may remain in the folder after the refused save.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"Font.kernwrightpackage"});
}

TEST(KWFontPackage, GlyphFileNamesAreSafeAndStayApartWithoutCase) {
  struct Case {
    const char* glyph;
    const char* file;
  } cases[] = {
      {"A", "A_"},
      {"a", "a"},
      {"a_", "a%5F"},
      {"A.sc", "A_.sc"},
      {".notdef", "%2Enotdef"},
      {"a/b:c", "a%2Fb%3Ac"},
      {"con", "%63on"},
      {"f_i.", "f%5Fi%2E"},
      {"\xc3\xa9", "%C3%A9"},
      {"", "%00empty"},
  };
  // The expected names show the rules the encoder keeps: an uppercase letter gets a trailing
  // underscore, and a literal underscore, a leading or trailing dot and path or colon characters
  // become %XX escapes. Non-ASCII bytes are escaped too, the reserved name "con" has its first
  // letter escaped, and the empty name maps to "%00empty".
  for (const Case& c : cases)
    EXPECT_EQ(KWGlyphFileName(c.glyph), c.file) << c.glyph;

  // Names that differ only in case, or look like another name's encoding, never share a file
  // on a case-insensitive file system.
  std::set<std::string> folded;
  for (const char* name : {"A", "a", "a_", "A_", "AB", "Ab", "aB", "ab", "a_b_", "A_B_"}) {
    std::string file = KWGlyphFileName(name);
    // Lowercasing imitates a case-insensitive file system. Because the set insert fails on a
    // collision, each of the ten names must map to a file name that stays distinct after folding.
    std::transform(file.begin(), file.end(), file.begin(), ::tolower);
    EXPECT_TRUE(folded.insert(file).second) << name;
  }

  // A 400-character name must be cut down to at most 200 characters. Appending one more character
  // must still yield a different file name, so the shortened names do not collide.
  std::string longName(400, 'x');
  std::string file = KWGlyphFileName(longName);
  EXPECT_LE(file.size(), 200u);
  EXPECT_NE(file, KWGlyphFileName(longName + "y"));
}

TEST(KWFontArchive, HoldsTheFontUnderItsKey) {
  auto font = loadRich();
  ASSERT_TRUE(font);
  std::string bytes;
  KWError error;
  ASSERT_TRUE(KWArchiveFont(*font, bytes, &error)) << error.message();
  // The archive wraps the font object under the key "Font" inside "objects", next to
  // "archiveVersion" 1.
  EXPECT_THAT(bytes, testing::StartsWith("{\n  \"archiveVersion\": 1,\n  \"objects\": {\n"
                                         "    \"Font\": {\n      \"formatVersion\": 1,\n"));
  auto decoded = KWUnarchiveFont(bytes, "archive", &error);
  ASSERT_TRUE(decoded) << error.message();
  EXPECT_TRUE(decoded->isEqual(*font));

  // Asking for the key "Other" in an archive that holds only "Font" fails with the unknown-key
  // code.
  EXPECT_FALSE(KWUnarchiveFont(bytes, "archive", &error, "Other"));
  EXPECT_EQ(error.code, KWFontFormatErrorUnknownKey) << error.message();
  // An archive with an empty objects map lacks the font, and the load reports this with the
  // missing-file code.
  EXPECT_FALSE(KWUnarchiveFont("{\"archiveVersion\": 1, \"objects\": {}}", "archive", &error));
  EXPECT_EQ(error.code, KWFontFormatErrorMissingFile);
  // An archiveVersion of 2 is above the supported 1, so the load is refused as newer.
  EXPECT_FALSE(KWUnarchiveFont("{\"archiveVersion\": 2, \"objects\": {}}", "archive", &error));
  EXPECT_EQ(error.code, KWFontFormatErrorNewerVersion);
}

} // namespace
} // namespace kw
