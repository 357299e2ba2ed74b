// kwcommit git-setup: after it, git's own diff shows fonts as difference trees; --undo gives
// git's plain output back; nothing in Git's configuration changes without it.

#include "cli/KWCliRun.h"
#include "repository/KWGitTestSupport.h"

#include <cstdlib>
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

class KWGitSetupTest : public ::testing::Test {
protected:
  fs::path folder = test::makeTemporaryFolder() / "demo";

  void SetUp() override {
    Outcome demo = kwcommit({"demo", folder.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
  }

  // Everything of Git's configuration the set-up may touch.
  std::string configuration(const fs::path& home) {
    std::string state = readFile(folder / ".git" / "config") + "\n--\n";
    for (const fs::path& file : {folder / ".git" / "info" / "attributes", home / ".gitconfig",
                                 home / ".config" / "git" / "attributes"})
      state += (fs::exists(file) ? readFile(file) : "(none)") + "\n--\n";
    return state;
  }
};

TEST_F(KWGitSetupTest, GitDiffShowsTheTreeUntilUndone) {
  const std::string plain = git(folder, {"diff"});
  ASSERT_THAT(plain, HasSubstr("@@ "));
  const std::string before = configuration(test::emptyHome());
  // The other commands leave Git's configuration alone.
  for (const std::vector<std::string>& other :
       {std::vector<std::string>{"status"}, {"diff", "Demo.kernwright"}, {"discards"}})
    kwcommit(other, folder);
  EXPECT_EQ(configuration(test::emptyHome()), before);

  Outcome setup = kwcommit({"git-setup"}, folder);
  ASSERT_EQ(setup.status, 0) << setup.err;
  EXPECT_EQ(kwcommit({"git-setup"}, folder).status, 0); // a second time changes nothing more
  EXPECT_EQ(readFile(folder / ".git" / "info" / "attributes"), "*.kernwright diff=kernwright\n");
  const std::string tree = git(folder, {"diff"});
  EXPECT_THAT(tree,
              ::testing::StartsWith("diff --kernwright a/Demo.kernwright b/Demo.kernwright\n"));
  EXPECT_THAT(tree, HasSubstr("\n+++ b/Demo.kernwright\n~ Font  2 changes\n"));
  EXPECT_THAT(tree, HasSubstr("\n-   x g (Bold): -117\n"));
  EXPECT_THAT(tree, Not(HasSubstr("@@ ")));
  // Other files keep git's own diff.
  test::writeFile(folder / "notes.txt", "one\n");
  git(folder, {"add", "notes.txt"});
  git(folder, {"commit", "-qam", "Both"});
  const std::string shown = git(folder, {"show", "--ext-diff", "HEAD"});
  EXPECT_THAT(shown, HasSubstr("diff --kernwright a/Demo.kernwright b/Demo.kernwright\n"));
  EXPECT_THAT(shown, HasSubstr("+one\n"));

  Outcome undo = kwcommit({"git-setup", "--undo"}, folder);
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(git(folder, {"diff", "HEAD~1", "--", "Demo.kernwright"}), plain);
  EXPECT_FALSE(fs::exists(folder / ".git" / "info" / "attributes"));
  EXPECT_EQ(test::runGit(folder, {"config", "--get", "diff.kernwright.command"}).status, 1);
}

TEST_F(KWGitSetupTest, GlobalSetupKeepsTheUsersOwnLines) {
  const fs::path home = test::makeTemporaryFolder();
  test::writeFile(home / ".gitconfig", "[user]\n\tname = Someone\n");
  test::writeFile(home / ".config" / "git" / "attributes", "*.png binary");
  const test::Environment environment{{"HOME", home.string()}};

  ASSERT_EQ(kwcommit({"git-setup", "--global"}, folder, environment).status, 0);
  EXPECT_EQ(readFile(home / ".config" / "git" / "attributes"),
            "*.png binary\n*.kernwright diff=kernwright\n");
  EXPECT_THAT(readFile(home / ".gitconfig"), HasSubstr("name = Someone"));
  EXPECT_EQ(readFile(folder / ".git" / "config").find("kernwright\"]"), std::string::npos);
  setenv("HOME", home.c_str(), 1);
  const std::string tree = test::runGit(folder, {"diff"}).output;
  setenv("HOME", test::emptyHome().c_str(), 1);
  EXPECT_THAT(tree, ::testing::StartsWith("diff --kernwright a/Demo.kernwright"));

  ASSERT_EQ(kwcommit({"git-setup", "--global", "--undo"}, folder, environment).status, 0);
  EXPECT_EQ(readFile(home / ".config" / "git" / "attributes"), "*.png binary\n");
  EXPECT_THAT(readFile(home / ".gitconfig"), Not(HasSubstr("command")));
}

} // namespace
} // namespace kw
