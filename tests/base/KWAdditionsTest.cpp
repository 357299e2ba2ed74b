/*
 * Tests the temporary-folder, folder-emptying and relative-existence helpers, each against a new
 * scratch folder. SetUp creates that folder with a helper under test. TearDown first clears the
 * immutable flag and restores the permissions the locking test may set, because either would stop
 * remove_all from deleting the scratch folder.
 */
#include "base/KWAdditions.h"

#include "base/KWLog.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw {
namespace {
namespace fs = std::filesystem;

// A scratch folder removed at the end of each test.
class KWAdditionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto folder = kw_createTemporaryDirectoryURLWithName(std::nullopt);
    ASSERT_TRUE(folder);
    scratch = *folder;
  }
  void TearDown() override {
    setImmutable(scratch / "locked/file.txt", false);
    std::error_code ignored;
    fs::permissions(scratch / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(scratch, ignored);
  }
  static bool setImmutable(const fs::path& path, bool immutable) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
      return false;
    // The flags are read first and written back with only FS_IMMUTABLE_FL changed, so other
    // attribute flags survive. The answer is false when either ioctl fails, for example without
    // the privilege to set that flag.
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
  }
  static void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  fs::path scratch;
};

TEST_F(KWAdditionsTest, TemporaryFolderURLs) {
  const fs::path temporary = fs::temp_directory_path();
  auto named = kw_temporaryDirectoryURLWithName("Kern Test " + kwGloballyUniqueString());
  ASSERT_TRUE(named);
  EXPECT_EQ(named->parent_path(), temporary);
  EXPECT_FALSE(fs::exists(*named)) << "nothing is created";

  std::set<fs::path> created;
  for (int i = 0; i < 3; ++i) {
    auto folder = kw_createTemporaryDirectoryURLWithName(std::nullopt);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(fs::is_directory(*folder));
    EXPECT_TRUE(fs::is_empty(*folder));
    created.insert(*folder);
  }
  EXPECT_EQ(created.size(), 3u) << "a new folder on every call";
  for (const auto& folder : created)
    fs::remove(folder);

  // Intermediate folders are created; a name under a file cannot be.
  auto nested =
      kw_createTemporaryDirectoryURLWithName(fs::relative(scratch / "one/two", temporary).string());
  ASSERT_TRUE(nested);
  EXPECT_TRUE(fs::is_directory(scratch / "one/two"));
  touch(scratch / "file");
  KWError error;
  // "file" is a regular file, so "file/sub" cannot be created, and the error is reported in the
  // POSIX domain.
  EXPECT_FALSE(kw_createTemporaryDirectoryURLWithName(
      fs::relative(scratch / "file/sub", temporary).string(), &error));
  EXPECT_EQ(error.domain, "POSIX");
}

TEST_F(KWAdditionsTest, DeleteContentsKeepsTheFolderAndDoesNotFollowLinks) {
  EXPECT_TRUE(kw_deleteContentsOfDirectoryAtURL(scratch)) << "empty folder";
  touch(scratch / "inside/a.txt");
  touch(scratch / ".hidden");
  touch(scratch / "elsewhere/keep.txt");
  fs::path target = scratch / "elsewhere";
  fs::path victim = scratch / "victim";
  fs::create_directory(victim);
  // victim/link points at elsewhere. Emptying victim must remove the link itself and leave
  // keep.txt in place.
  fs::create_directory_symlink(target, victim / "link");
  touch(victim / "inside/a.txt");
  touch(victim / ".hidden");

  EXPECT_TRUE(kw_deleteContentsOfDirectoryAtURL(victim));
  EXPECT_TRUE(fs::is_directory(victim));
  EXPECT_TRUE(fs::is_empty(victim));
  EXPECT_TRUE(fs::exists(target / "keep.txt")) << "a link's target is not emptied";

  // A folder that does not exist cannot be emptied and reports failure.
  EXPECT_FALSE(kw_deleteContentsOfDirectoryAtURL(scratch / "missing"));
}

TEST_F(KWAdditionsTest, DeleteContentsStopsAtAnEntryItCannotRemove) {
  touch(scratch / "locked/file.txt");
  // Root ignores folder permissions; an immutable file stops it all the same.
  if (geteuid() == 0
          ? !setImmutable(scratch / "locked/file.txt", true)
          : (fs::permissions(scratch / "locked", fs::perms::owner_read | fs::perms::owner_exec),
             false))
    GTEST_SKIP() << "no way to make an entry unremovable here";
  std::vector<std::string> lines;
  KWLogCapture capture([&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(kw_deleteContentsOfDirectoryAtURL(scratch));
  // There is exactly one log line, naming the locked folder: emptying stops there instead of going
  // on to other entries.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("-[NSFileManager(KWAdditions) kw_deleteContentsOfDirectoryAtURL:]  "
                           "Failed to remove item " +
                               (scratch / "locked").string() + ": ",
                           0),
            0u)
      << lines[0];
}

TEST_F(KWAdditionsTest, FileExistsRelativeToABase) {
  touch(scratch / "a/b.txt");
  fs::create_symlink(scratch / "nowhere", scratch / "dangling");
  EXPECT_TRUE(kw_fileExistsAtPath("a/b.txt", scratch));
  EXPECT_TRUE(kw_fileExistsAtPath("a", scratch));
  // A dangling link counts as existing, so the check looks at the link and not at its missing
  // target.
  EXPECT_TRUE(kw_fileExistsAtPath("dangling", scratch));
  KWError error;
  EXPECT_FALSE(kw_fileExistsAtPath("a/missing.txt", scratch, &error));
  EXPECT_EQ(error.domain, "POSIX");
  EXPECT_EQ(error.code, ENOENT);
}

} // namespace
} // namespace kw
