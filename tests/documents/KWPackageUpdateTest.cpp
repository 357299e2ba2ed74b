// A package brought to a new version file by file: only files whose bytes change are written,
// each keeps its line ending, files that are not the package's stay, and a refusal or a change
// on disk since the plan leaves every file as it was.

#include "documents/KWPackageUpdate.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kw {
namespace {
namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

class KWPackageUpdateTest : public ::testing::Test {
protected:
  // The test name in the folder keeps each test of the suite in its own folder.
  fs::path parent =
      fs::temp_directory_path() / ("kwpackageupdate-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path top = parent / "Font.kernwrightpackage";

  void SetUp() override { fs::create_directories(top); }
  void TearDown() override { fs::remove_all(parent); }

  void write(const Files& files) {
    // The package folder is cleared first, so files from an earlier case of the same test do not
    // remain.
    fs::remove_all(top);
    for (const auto& [part, bytes] : files) {
      fs::create_directories((top / part).parent_path());
      std::ofstream(top / part, std::ios::binary) << bytes;
    }
  }
  // Every regular file is read and keyed by its path relative to the package with forward slashes,
  // matching Files keys such as "glyphs/a.json".
  Files onDisk() const {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(top))
      if (entry.is_regular_file()) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().lexically_relative(top).generic_string()] = bytes.str();
      }
    return files;
  }
  // Comparing inode numbers shows whether a file was left in place or replaced by a new one.
  std::map<std::string, ino_t> inodes() const {
    std::map<std::string, ino_t> result;
    for (const auto& entry : fs::recursive_directory_iterator(top))
      if (entry.is_regular_file()) {
        struct stat info {};
        ::stat(entry.path().c_str(), &info);
        result[entry.path().lexically_relative(top).generic_string()] = info.st_ino;
      }
    return result;
  }
  // Nothing staged is left beside the package.
  bool onlyThePackageInItsFolder() const {
    // A count of exactly one entry in the parent means only the package folder is there.
    return std::distance(fs::directory_iterator(parent), fs::directory_iterator()) == 1;
  }
  // The map's entries become package files in key order.
  static std::vector<KWPackageFile> version(const Files& files) {
    std::vector<KWPackageFile> list;
    for (const auto& [part, bytes] : files)
      list.push_back({part, bytes});
    return list;
  }
};

// In the CRLF case, glyphs/b.json is written as "2\n" but ends up as "2\r\n", keeping its CRLF.
// The new glyphs/c.json, which had no earlier ending, takes order.json's CRLF. In the third case
// only glyphs/gone.json disappears; the hidden file, notes.txt and the file in a subfolder stay.
TEST_F(KWPackageUpdateTest, WritesOnlyWhatChangesInEachFilesLineEnding) {
  const struct {
    const char* name;
    Files before, written, after;
  } cases[] = {
      {"one glyph changed",
       {{"fontinfo.json", "{}\n"},
        {"order.json", "[\"a\",\"b\"]\n"},
        {"glyphs/a.json", "1\n"},
        {"glyphs/b.json", "2\n"}},
       {{"fontinfo.json", "{}\n"},
        {"order.json", "[\"a\",\"b\"]\n"},
        {"glyphs/a.json", "1\n"},
        {"glyphs/b.json", "3\n"}},
       {{"fontinfo.json", "{}\n"},
        {"order.json", "[\"a\",\"b\"]\n"},
        {"glyphs/a.json", "1\n"},
        {"glyphs/b.json", "3\n"}}},
      {"CRLF files keep CRLF; a new file takes order.json's",
       {{"order.json", "[\"a\"]\r\n"}, {"glyphs/a.json", "{\r\n}\r\n"}, {"glyphs/b.json", "1\r\n"}},
       {{"order.json", "[\"a\",\"c\"]\n"},
        {"glyphs/a.json", "{\n}\n"},
        {"glyphs/b.json", "2\n"},
        {"glyphs/c.json", "3\n"}},
       {{"order.json", "[\"a\",\"c\"]\r\n"},
        {"glyphs/a.json", "{\r\n}\r\n"},
        {"glyphs/b.json", "2\r\n"},
        {"glyphs/c.json", "3\r\n"}}},
      {"a glyph file the font no longer has goes; other files stay",
       {{"order.json", "[]\n"},
        {"glyphs/gone.json", "1\n"},
        {"glyphs/.hidden.json", "h"},
        {"notes.txt", "n"},
        {"glyphs/sub/x.json", "x"}},
       {{"order.json", "[]\n"}},
       {{"order.json", "[]\n"},
        {"glyphs/.hidden.json", "h"},
        {"notes.txt", "n"},
        {"glyphs/sub/x.json", "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.before);
    const auto inodesBefore = inodes();
    KWError error;
    // The plan compares the new version with the folder and announces the bytes each file will
    // hold, which the test checks before anything is applied.
    std::optional<KWPackageUpdate> update = KWPlanPackageUpdate(top, version(c.written), &error);
    ASSERT_TRUE(update) << error.message();
    // The version the plan announces is what the folder holds afterwards.
    Files announced;
    for (const KWPackageFile& file : update->version)
      announced[file.part] = file.bytes;
    EXPECT_EQ(announced, c.after);
    ASSERT_TRUE(KWApplyPackageUpdate(top, *update, &error)) << error.message();
    EXPECT_EQ(onDisk(), c.after);
    // A file whose bytes stayed is the same file.
    const auto inodesAfter = inodes();
    for (const auto& [part, bytes] : c.after) {
      // In the first case, fontinfo.json, order.json and glyphs/a.json keep their inodes; only
      // glyphs/b.json may be new.
      if (c.before.contains(part) && c.before.at(part) == bytes) {
        EXPECT_EQ(inodesAfter.at(part), inodesBefore.at(part)) << part;
      }
    }
    EXPECT_TRUE(onlyThePackageInItsFolder());
  }
}

TEST_F(KWPackageUpdateTest, ARefusalOrAChangeSinceThePlanLeavesEveryFile) {
  const Files before = {
      {"order.json", "[\"a\",\"b\"]\n"}, {"glyphs/a.json", "1\n"}, {"glyphs/b.json", "2\n"}};
  const Files written = {{"order.json", "[\"a\"]\n"}, {"glyphs/a.json", "9\n"}};
  const struct {
    const char* name;
    // The list of cases covers both a refusal by the caller and edits made after the plan.
    const char* editedPart; // changed on disk after the plan ("" none)
    bool refuse;            // the caller's check refuses
    const char* message;
  } cases[] = {
      {"the caller refuses", "", true, "refused"},
      {"a file to be replaced changed", "glyphs/a.json", false, "changed by another program"},
      {"a file to be removed changed", "glyphs/b.json", false, "changed by another program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(before);
    KWError error;
    std::optional<KWPackageUpdate> update = KWPlanPackageUpdate(top, version(written), &error);
    ASSERT_TRUE(update);
    Files expected = before;
    // An empty editedPart starts with its terminating zero, so no file is edited.
    if (*c.editedPart) {
      std::ofstream(top / c.editedPart, std::ios::binary) << "edited";
      expected[c.editedPart] = "edited";
    }
    // Without refusal the check answers true. With refusal it fills the error through kwSetError,
    // and the apply must fail carrying the "refused" message.
    EXPECT_FALSE(KWApplyPackageUpdate(top, *update, &error, [&](KWError* refusal) {
      return !c.refuse || kwSetError(refusal, "test", 1, "refused");
    }));
    EXPECT_NE(error.message().find(c.message), std::string::npos) << error.message();
    // Every file keeps its earlier bytes, including the edit made by the other program.
    EXPECT_EQ(onDisk(), expected);
    EXPECT_TRUE(onlyThePackageInItsFolder());
  }
}

} // namespace
} // namespace kw
