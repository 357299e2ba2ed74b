// Staging chosen rows of several fonts next to ordinary files, then `git commit`; and the
// commit message as git commit gets it (-F, the editor with the chosen rows listed, an empty
// message aborting) with --no-verify skipping the hooks that check it.

#include "cli/KWCliRun.h"
#include "repository/KWGitTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::kwcommit;
using test::Outcome;
using test::readFile;
using ::testing::HasSubstr;
using ::testing::Not;

class KWStageAndCommitTest : public ::testing::Test {
protected:
  fs::path folder = test::makeTemporaryFolder() / "demo";
  std::string workingBytes;

  void SetUp() override {
    Outcome demo = kwcommit({"demo", folder.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
    workingBytes = readFile(folder / "Demo.kernwright");
  }

  std::string indexBlob(const std::string& path) { return git(folder, {"show", ":" + path}); }
};

TEST_F(KWStageAndCommitTest, StagedRowsOfTwoFontsAndATextFileCommitTogether) {
  // A second font with the same changes, and a text file.
  test::writeFile(folder / "Second.kernwright", git(folder, {"show", "HEAD:Demo.kernwright"}));
  test::writeFile(folder / "notes.txt", "one\n");
  git(folder, {"add", "Second.kernwright", "notes.txt"});
  git(folder, {"commit", "-qm", "Second font"});
  test::writeFile(folder / "Second.kernwright", workingBytes);
  // A different size: an edit of the same size within the index's timestamp granularity is
  // racily clean to libgit2's index writer (see the report), which is not what this checks.
  test::writeFile(folder / "notes.txt", "two lines\n");

  Outcome all = kwcommit({"stage", "Demo.kernwright", "--all"}, folder);
  ASSERT_EQ(all.status, 0) << all.err;
  // Every change staged: the index holds exactly the working copy, which is untouched.
  EXPECT_EQ(indexBlob("Demo.kernwright"), workingBytes);
  EXPECT_EQ(readFile(folder / "Demo.kernwright"), workingBytes);
  Outcome one = kwcommit({"stage", "Second.kernwright", "Kerning/x g (Bold)"}, folder);
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(readFile(folder / "Second.kernwright"), workingBytes);
  git(folder, {"add", "notes.txt"});
  EXPECT_EQ(git(folder, {"status", "--porcelain"}),
            "M  Demo.kernwright\nMM Second.kernwright\nM  notes.txt\n");

  git(folder, {"commit", "-qm", "Three files"});
  EXPECT_EQ(git(folder, {"show", "--format=", "--name-only", "HEAD"}),
            "Demo.kernwright\nSecond.kernwright\nnotes.txt\n");
  EXPECT_EQ(git(folder, {"show", "HEAD:Demo.kernwright"}), workingBytes);
  // Of the second font only the one pair went in.
  const std::string rest = kwcommit({"diff", "Second.kernwright"}, folder).out;
  EXPECT_THAT(rest, Not(HasSubstr("x g (Bold)")));
  EXPECT_THAT(rest, HasSubstr("x g (Light)"));
  EXPECT_THAT(kwcommit({"diff", "Demo.kernwright"}, folder).out, HasSubstr("no differences"));
}

TEST_F(KWStageAndCommitTest, StagingRefusesToDropStagedWorkOrUseStaleRows) {
  ASSERT_EQ(kwcommit({"stage", "Demo.kernwright", "Dazura/X"}, folder).status, 0);
  const std::string staged = indexBlob("Demo.kernwright");
  const std::string before = test::repositoryState(folder);
  // Staging other rows would replace what is staged: refused, nothing changes.
  Outcome other = kwcommit({"stage", "Demo.kernwright", "Font"}, folder);
  EXPECT_NE(other.status, 0);
  EXPECT_THAT(other.err, HasSubstr("nothing was staged"));
  EXPECT_EQ(test::repositoryState(folder), before);
  EXPECT_EQ(indexBlob("Demo.kernwright"), staged);
  // Numbers without a listing are refused as for commit.
  git(folder, {"reset", "-q"});
  Outcome unlisted = kwcommit({"stage", "Demo.kernwright", "3"}, folder);
  EXPECT_NE(unlisted.status, 0);
  EXPECT_THAT(unlisted.err, HasSubstr("list them first"));
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), " M Demo.kernwright\n");
}

TEST_F(KWStageAndCommitTest, MessagesAndHooksAsGitCommitHasThem) {
  const fs::path scratch = test::makeTemporaryFolder();
  test::writeFile(scratch / "message", "From a file\n\nWith a body.\n");
  // The editor sees the chosen rows, keeps a copy, and writes the message.
  test::writeFile(scratch / "editor", "#!/bin/sh\ncp \"$1\" '" + (scratch / "seen").string() +
                                          "'\nprintf 'Edited\\n# a comment\\n' > \"$1\"\n");
  test::writeFile(scratch / "empty-editor",
                  "#!/bin/sh\nprintf '# only a comment\\n\\n' > \"$1\"\n");
  fs::permissions(scratch / "editor", fs::perms::owner_all);
  fs::permissions(scratch / "empty-editor", fs::perms::owner_all);
  test::writeHook(folder, "pre-commit", "exit 1");
  test::writeHook(folder, "commit-msg", "exit 1");

  const std::string head = git(folder, {"rev-parse", "HEAD"});
  Outcome hooked =
      kwcommit({"commit", "-F", (scratch / "message").string(), "Demo.kernwright", "Font"}, folder);
  EXPECT_NE(hooked.status, 0);
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), head);

  Outcome fromFile = kwcommit(
      {"commit", "--no-verify", "-F", (scratch / "message").string(), "Demo.kernwright", "Font"},
      folder);
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(git(folder, {"log", "-1", "--format=%B"}), "From a file\n\nWith a body.\n\n");

  Outcome empty = kwcommit({"commit", "--no-verify", "Demo.kernwright", "Dazura/X"}, folder,
                           {{"GIT_EDITOR", (scratch / "empty-editor").string()}});
  EXPECT_EQ(empty.status, 1);
  EXPECT_THAT(empty.err, HasSubstr("empty commit message"));
  Outcome edited = kwcommit({"commit", "--no-verify", "Demo.kernwright", "Dazura/X"}, folder,
                            {{"GIT_EDITOR", (scratch / "editor").string()}});
  ASSERT_EQ(edited.status, 0) << edited.err;
  EXPECT_EQ(git(folder, {"log", "-1", "--format=%B"}), "Edited\n\n");
  EXPECT_THAT(readFile(scratch / "seen"), HasSubstr("# Chosen rows:\n#\tDazura/X\n"));

  // Without a terminal Git's fallback editor is not started.
  Outcome noEditor = kwcommit({"commit", "Demo.kernwright", "Dazura/G"}, folder,
                              {{"GIT_EDITOR", ""}, {"VISUAL", ""}, {"EDITOR", ""}});
  EXPECT_EQ(noEditor.status, 1);
  EXPECT_THAT(noEditor.err, HasSubstr("give it with -m or -F"));
  EXPECT_EQ(
      kwcommit({"commit", "-m", "x", "-F", "f", "Demo.kernwright", "Dazura/G"}, folder).status, 2);
}

} // namespace
} // namespace kw
