// The discard history on its own: nested paths with blanks, entries newest first, the kept
// bytes as git shows them, and an undo that checks what the discard left.

#include "repository/KWDiscardHistory.h"

#include "repository/KWGitTestSupport.h"

#include <git2.h>
#include <gtest/gtest.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::readFile;

TEST(KWDiscardHistory, KeepsEveryOverwrittenVersionWhereGitFindsIt) {
  const fs::path folder = test::makeGitRepository();
  git_repository* raw = nullptr;
  ASSERT_EQ(git_repository_open(&raw, folder.c_str()), 0);
  std::unique_ptr<git_repository, decltype(&git_repository_free)> repository(raw,
                                                                             git_repository_free);
  KWDiscardHistory history(repository.get());
  const std::string path = "my fonts/A B.kernwright";
  const fs::path file = folder / path;

  // Two discards of the same file: each keeps what it overwrote and records what it left.
  const std::vector<std::string> versions{"first\r\n", std::string("second\0binary", 13), "third"};
  for (size_t i = 0; i + 1 < versions.size(); ++i) {
    std::optional<std::string> commit =
        history.keep(path, versions[i], {"Dazura/A", "Kerning/A V"});
    ASSERT_TRUE(commit);
    // Kept but not recorded yet: no reference changed.
    EXPECT_EQ(
        test::runGit(folder, {"rev-parse", "-q", "--verify", "refs/kernwright/discards"}).output,
        i == 0 ? "" : git(folder, {"rev-parse", "refs/kernwright/discards"}));
    test::writeFile(file, versions[i + 1]);
    ASSERT_TRUE(history.record(*commit, path, versions[i + 1]));
  }
  std::optional<std::vector<KWDiscardEntry>> entries = history.entries();
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].number, 0u);
  EXPECT_EQ((*entries)[0].path, path);
  EXPECT_EQ((*entries)[0].rows, (std::vector<std::string>{"Dazura/A", "Kerning/A V"}));
  EXPECT_EQ((*entries)[0].writtenBlobSHA, KWBlobIdForBytes(versions[2]));
  EXPECT_EQ(git(folder, {"show", "refs/kernwright/discards@{0}:" + path}), versions[1]);
  EXPECT_EQ(git(folder, {"show", "refs/kernwright/discards@{1}:" + path}), versions[0]);
  EXPECT_EQ(git(folder, {"hash-object", "--no-filters", file.string()}),
            (*entries)[0].writtenBlobSHA + "\n");
  EXPECT_EQ(test::runGit(folder, {"fsck", "--no-progress", "--strict"}).status, 0);

  // Undo of the older discard: the file holds what the newer one left, not what the older one
  // left, so it is refused and nothing changes.
  KWError error;
  EXPECT_FALSE(history.undo(folder, 1, false, &error));
  EXPECT_NE(error.message().find("edited since the discard"), std::string::npos);
  EXPECT_EQ(readFile(file), versions[2]);
  EXPECT_EQ(history.entries()->size(), 2u);
  // The newer one undoes cleanly, and then the older one does.
  ASSERT_TRUE(history.undo(folder, 0, false, &error)) << error.message();
  EXPECT_EQ(readFile(file), versions[1]);
  ASSERT_TRUE(history.undo(folder, 2, false, &error)) << error.message();
  EXPECT_EQ(readFile(file), versions[0]);
  EXPECT_EQ(history.entries()->size(), 4u);
}

TEST(KWDiscardHistory, APackageFolderComesBackWithExactlyItsFiles) {
  const fs::path folder = test::makeGitRepository();
  git_repository* raw = nullptr;
  ASSERT_EQ(git_repository_open(&raw, folder.c_str()), 0);
  std::unique_ptr<git_repository, decltype(&git_repository_free)> repository(raw,
                                                                             git_repository_free);
  KWDiscardHistory history(repository.get());
  const std::string path = "Big.kernwrightpackage";
  const fs::path package = folder / path;
  test::writeFile(package / "fontinfo.json", "{\"a\": 1}\n");
  test::writeFile(package / "glyphs" / "A.json", "{\"name\": \"A\"}\n");

  std::optional<std::string> commit = history.keepFromDisk(folder, path, {"all changes"});
  ASSERT_TRUE(commit);
  // The discard rewrites one part, removes one and adds one.
  test::writeFile(package / "fontinfo.json", "{\"a\": 2}\n");
  fs::remove(package / "glyphs" / "A.json");
  test::writeFile(package / "glyphs" / "B.json", "{}\n");
  ASSERT_TRUE(history.recordFromDisk(*commit, folder, path));
  EXPECT_EQ(git(folder, {"show", "refs/kernwright/discards@{0}:" + path + "/glyphs/A.json"}),
            "{\"name\": \"A\"}\n");

  // Edited since: refused, nothing changed.
  test::writeFile(package / "glyphs" / "C.json", "{}\n");
  KWError error;
  EXPECT_FALSE(history.undo(folder, 0, false, &error));
  EXPECT_TRUE(fs::exists(package / "glyphs" / "C.json"));
  fs::remove(package / "glyphs" / "C.json");

  ASSERT_TRUE(history.undo(folder, 0, false, &error)) << error.message();
  EXPECT_EQ(readFile(package / "fontinfo.json"), "{\"a\": 1}\n");
  EXPECT_EQ(readFile(package / "glyphs" / "A.json"), "{\"name\": \"A\"}\n");
  EXPECT_FALSE(fs::exists(package / "glyphs" / "B.json"));
  // The version the undo replaced is kept as a folder too.
  EXPECT_EQ(git(folder, {"show", "refs/kernwright/discards@{0}:" + path + "/glyphs/B.json"}),
            "{}\n");
  // The undo is undone in turn: what it replaced was recorded as a folder's version, as the
  // folder on disk is identified.
  ASSERT_TRUE(history.undo(folder, 0, false, &error)) << error.message();
  EXPECT_EQ(readFile(package / "fontinfo.json"), "{\"a\": 2}\n");
  EXPECT_TRUE(fs::exists(package / "glyphs" / "B.json"));
  EXPECT_FALSE(fs::exists(package / "glyphs" / "A.json"));
  EXPECT_EQ(test::runGit(folder, {"fsck", "--no-progress", "--strict"}).status, 0);
}

} // namespace
} // namespace kw
