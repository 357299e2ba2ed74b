// The diff driver inside git diff, git show and git log -p: old before new under a header naming
// both sides, summaries for added and deleted fonts, a rename without change said so, and
// git's own text diff whenever the driver cannot show a tree (unreadable file, kwcommit gone).
// git must never stop with "external diff died".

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
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class KWDiffDriverTest : public ::testing::Test {
protected:
  fs::path folder = test::makeTemporaryFolder() / "demo";

  void SetUp() override {
    Outcome demo = kwcommit({"demo", folder.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
    Outcome setup = kwcommit({"git-setup"}, folder);
    ASSERT_EQ(setup.status, 0) << setup.err;
  }

  // git's output and whether it finished without complaint.
  test::GitResult gitRun(const std::vector<std::string>& arguments) {
    return test::runGit(folder, arguments);
  }
};

TEST_F(KWDiffDriverTest, OldBeforeNewInEveryGitCommand) {
  const std::string header = "diff --kernwright a/Demo.kernwright b/Demo.kernwright\n";
  const std::string working = git(folder, {"diff"});
  git(folder, {"commit", "-qam", "Edits"});
  for (const std::string& output :
       {working, git(folder, {"show", "--ext-diff", "HEAD"}),
        git(folder, {"log", "-p", "--ext-diff", "-1"}), git(folder, {"diff", "HEAD~1", "HEAD"})}) {
    EXPECT_THAT(output, HasSubstr(header));
    EXPECT_THAT(output, HasSubstr("\n--- a/Demo.kernwright\n+++ b/Demo.kernwright\n"));
    // HEAD had -40, the edit made it -10; the glyph x and the Bold pair were removed.
    EXPECT_THAT(output, HasSubstr("\n~   T V (Light): -40 \u2192 -10\n"));
    EXPECT_THAT(output, HasSubstr("\n-   x  only in a/Demo.kernwright\n"));
    EXPECT_THAT(output, HasSubstr("\n-   x g (Bold): -117\n"));
    EXPECT_THAT(output, Not(HasSubstr("@@ ")));
  }
  // The other way round, git swaps the versions and so does the driver.
  const std::string reversed = git(folder, {"diff", "HEAD", "HEAD~1"});
  EXPECT_THAT(reversed, HasSubstr("\n~   T V (Light): -10 \u2192 -40\n"));
  EXPECT_THAT(reversed, HasSubstr("\n+   x  only in b/Demo.kernwright\n"));
}

TEST_F(KWDiffDriverTest, AddedDeletedAndRenamedFonts) {
  git(folder, {"commit", "-qam", "Edits"});
  git(folder, {"mv", "Demo.kernwright", "Renamed.kernwright"});
  git(folder, {"commit", "-qm", "Rename"});
  const std::string renamed = git(folder, {"show", "--ext-diff", "-M", "HEAD"});
  EXPECT_THAT(renamed, HasSubstr("diff --kernwright a/Demo.kernwright b/Renamed.kernwright\n"));
  EXPECT_THAT(renamed, HasSubstr("rename from Demo.kernwright\n"));
  EXPECT_THAT(renamed, HasSubstr("(no change in content)\n"));

  git(folder, {"rm", "-q", "Renamed.kernwright"});
  git(folder, {"commit", "-qm", "Delete"});
  const std::string deleted = git(folder, {"show", "--ext-diff", "HEAD"});
  EXPECT_THAT(deleted, HasSubstr("deleted file mode 100644\n"));
  EXPECT_THAT(deleted, HasSubstr("+++ /dev/null\ndeleted font:\nFamily: "));
  const std::string added = git(folder, {"show", "--ext-diff", "--format=", "HEAD~3"});
  EXPECT_THAT(added, HasSubstr("new file mode 100644\n"));
  EXPECT_THAT(added, HasSubstr("--- /dev/null\n+++ b/Demo.kernwright\nnew font:\nFamily: "));
}

TEST_F(KWDiffDriverTest, WhatTheDriverCannotReadIsGitsTextDiff) {
  const struct {
    const char* what;
    std::string bytes;
  } unreadable[] = {
      {"half-written", test::readFile(folder / "Demo.kernwright").substr(0, 300)},
      {"another format", "<?xml version=\"1.0\"?>\n<font/>\n"},
      {"binary", std::string("\0\1\2\3", 4)},
  };
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.what);
    test::writeFile(folder / "Demo.kernwright", c.bytes);
    test::writeFile(folder / "notes.txt", "after\n");
    test::GitResult diff = gitRun({"diff", "HEAD"});
    EXPECT_EQ(diff.status, 0);
    EXPECT_THAT(diff.output, HasSubstr("--- a/Demo.kernwright\n+++ b/Demo.kernwright\nkwcommit: "));
    EXPECT_THAT(diff.output, HasSubstr("; Git's text diff follows\n"));
    EXPECT_TRUE(diff.output.find("\n@@ ") != std::string::npos ||
                diff.output.find("Binary files") != std::string::npos)
        << diff.output;
  }
}

TEST_F(KWDiffDriverTest, GitDiffKeepsWorkingWithoutKwcommit) {
  // Set up with a kwcommit that is then removed, as when the package goes.
  const fs::path bin = test::makeTemporaryFolder();
  fs::copy_file(KW_KWCOMMIT_PATH, bin / "kwcommit");
  const fs::path other = test::makeTemporaryFolder() / "other";
  ASSERT_EQ(kwcommit({"demo", other.string()}).status, 0);
  const pid_t child = fork();
  if (child == 0)
    test::execKwcommit({(bin / "kwcommit").string(), "git-setup"}, other, {});
  int raw = 0;
  waitpid(child, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  EXPECT_THAT(git(other, {"diff"}), HasSubstr("~   T V (Light): -40 \u2192 -10\n"));
  fs::remove(bin / "kwcommit");
  test::writeFile(other / "Second.kernwright", "{}\n");
  git(other, {"add", "Second.kernwright"});
  test::writeFile(other / "Second.kernwright", "{ }\n");
  test::GitResult diff = test::runGit(other, {"diff"});
  EXPECT_EQ(diff.status, 0);
  // Both files are shown, each as git's own text diff after a note.
  EXPECT_THAT(diff.output, HasSubstr("kwcommit is not available; Git's text diff of "
                                     "Demo.kernwright follows\n"));
  EXPECT_THAT(diff.output, HasSubstr("kwcommit is not available; Git's text diff of "
                                     "Second.kernwright follows\n"));
  EXPECT_THAT(diff.output, HasSubstr("\n@@ "));
}

} // namespace
} // namespace kw
