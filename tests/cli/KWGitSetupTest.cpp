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

// Each test gets its own fresh repository: `folder` is a new temporary path per fixture instance,
// and SetUp fills it with `kwcommit demo`, stopping the test at once if that fails.
class KWGitSetupTest : public ::testing::Test {
protected:
  fs::path folder = test::makeTemporaryFolder() / "demo";

  void SetUp() override {
    Outcome demo = kwcommit({"demo", folder.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
  }

  // Everything of Git's configuration the set-up may touch.
  std::string configuration(const fs::path& home) {
    // Joins the repository config, its info/attributes, and the home's .gitconfig and attributes,
    // each followed by a "--" separator. An absent file reads as "(none)", so creating or deleting
    // a file changes the string just as editing one does.
    std::string state = readFile(folder / ".git" / "config") + "\n--\n";
    for (const fs::path& file : {folder / ".git" / "info" / "attributes", home / ".gitconfig",
                                 home / ".config" / "git" / "attributes"})
      state += (fs::exists(file) ? readFile(file) : "(none)") + "\n--\n";
    return state;
  }
};

TEST_F(KWGitSetupTest, GitDiffShowsTheTreeUntilUndone) {
  // Taken before any set-up. It is the hunk-style output that the undo at the end must give back
  // unchanged.
  const std::string plain = git(folder, {"diff"});
  ASSERT_THAT(plain, HasSubstr("@@ "));
  // The empty home stands for the user's global files, so the check also covers the global ones.
  const std::string before = configuration(test::emptyHome());
  // The other commands leave Git's configuration alone.
  for (const std::vector<std::string>& other :
       {std::vector<std::string>{"status"}, {"diff", "Demo.kernwright"}, {"discards"}})
    kwcommit(other, folder);
  // None of status, diff or discards may have written to any of the four files.
  EXPECT_EQ(configuration(test::emptyHome()), before);

  Outcome setup = kwcommit({"git-setup"}, folder);
  ASSERT_EQ(setup.status, 0) << setup.err;
  // The attributes check below still expects exactly two lines, so a repeated set-up must not
  // append them again.
  EXPECT_EQ(kwcommit({"git-setup"}, folder).status, 0); // a second time changes nothing more
  // Font files get both the diff and the merge driver; files inside a package folder get only the
  // diff driver.
  EXPECT_EQ(readFile(folder / ".git" / "info" / "attributes"),
            "*.kernwright diff=kernwright merge=kernwright\n"
            "**/*.kernwrightpackage/** diff=kernwright\n");
  // With the driver in place, git diff prints the tree rows and no "@@ " hunk headers.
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
  // git show runs external diff drivers only when asked, hence --ext-diff. notes.txt still shows
  // git's own "+one" line beside the font's tree.
  const std::string shown = git(folder, {"show", "--ext-diff", "HEAD"});
  EXPECT_THAT(shown, HasSubstr("diff --kernwright a/Demo.kernwright b/Demo.kernwright\n"));
  EXPECT_THAT(shown, HasSubstr("+one\n"));

  Outcome undo = kwcommit({"git-setup", "--undo"}, folder);
  ASSERT_EQ(undo.status, 0) << undo.err;
  // After the "Both" commit the working copy equals HEAD, so HEAD~1 (the demo's commit) against
  // the working copy is the same change that `plain` showed.
  EXPECT_EQ(git(folder, {"diff", "HEAD~1", "--", "Demo.kernwright"}), plain);
  // The set-up created this file, so undo removes it entirely rather than leaving it empty.
  EXPECT_FALSE(fs::exists(folder / ".git" / "info" / "attributes"));
  // git config --get exits with 1 when the key is absent.
  EXPECT_EQ(test::runGit(folder, {"config", "--get", "diff.kernwright.command"}).status, 1);
}

TEST_F(KWGitSetupTest, GlobalSetupKeepsTheUsersOwnLines) {
  const fs::path home = test::makeTemporaryFolder();
  test::writeFile(home / ".gitconfig", "[user]\n\tname = Someone\n");
  test::writeFile(home / ".config" / "git" / "attributes", "*.png binary");
  // Only the kwcommit runs get this HOME; the later git run needs the process environment changed
  // instead.
  const test::Environment environment{{"HOME", home.string()}};

  ASSERT_EQ(kwcommit({"git-setup", "--global"}, folder, environment).status, 0);
  // The file had no final line break; ours goes on a line of its own without adding one.
  EXPECT_EQ(readFile(home / ".config" / "git" / "attributes"),
            "*.png binary\n*.kernwright diff=kernwright merge=kernwright\n"
            "**/*.kernwrightpackage/** diff=kernwright");
  EXPECT_THAT(readFile(home / ".gitconfig"), HasSubstr("name = Someone"));
  // --global writes only to the home, so no [diff "kernwright"] section may appear in the
  // repository config.
  EXPECT_EQ(readFile(folder / ".git" / "config").find("kernwright\"]"), std::string::npos);
  // runGit inherits the process environment, so HOME is pointed at the temporary home just for
  // this git diff. It is reset right after so later git runs in the process read the empty home
  // again.
  setenv("HOME", home.c_str(), 1);
  const std::string tree = test::runGit(folder, {"diff"}).output;
  setenv("HOME", test::emptyHome().c_str(), 1);
  EXPECT_THAT(tree, ::testing::StartsWith("diff --kernwright a/Demo.kernwright"));

  ASSERT_EQ(kwcommit({"git-setup", "--global", "--undo"}, folder, environment).status, 0);
  // Byte for byte as before: no line break added, no empty [diff "kernwright"] left.
  EXPECT_EQ(readFile(home / ".config" / "git" / "attributes"), "*.png binary");
  EXPECT_EQ(readFile(home / ".gitconfig"), "[user]\n\tname = Someone\n");
}

TEST_F(KWGitSetupTest, TheUsersOwnDriverAndAttributesAreNeverOverwritten) {
  struct Case {
    const char* name;
    std::string attributes;      // written to .git/info/attributes ("" none)
    std::string gitattributes;   // committed as .gitattributes ("" none)
    std::string command;         // an existing diff.kernwright.command ("" none)
    std::string refusalMentions; // what the refusal names
  };
  const std::vector<Case> cases = {
      {"own command", "", "", "my-font-diff", "'my-font-diff'"},
      {"own attribute line", "*.kernwright diff=fontdiff\n", "", "", "*.kernwright diff=fontdiff"},
      {"binary", "*.kernwright binary\n", "", "", "*.kernwright binary"},
      {"tracked attributes", "", "*.kernwright -diff\n", "", "-diff"},
      {"own package line", "**/*.kernwrightpackage/** diff=jsondiff\n", "", "",
       "**/*.kernwrightpackage/** diff=jsondiff"},
      {"tracked attributes of JSON files", "", "*.json diff=jsondiff\n", "",
       "diff=jsondiff for the files of .kernwrightpackage folders"},
  };
  // `folder` is reassigned so each case starts from its own new demo repository instead of the
  // fixture's one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder = test::makeTemporaryFolder() / "demo";
    ASSERT_EQ(kwcommit({"demo", folder.string()}).status, 0);
    if (!c.attributes.empty())
      test::writeFile(folder / ".git" / "info" / "attributes", c.attributes);
    if (!c.gitattributes.empty()) {
      test::writeFile(folder / ".gitattributes", c.gitattributes);
      git(folder, {"add", ".gitattributes"});
      // Committed, so the refusal must come from tracked attributes, not only from the info file.
      git(folder, {"commit", "-q", "-m", "attributes"});
    }
    if (!c.command.empty())
      git(folder, {"config", "diff.kernwright.command", c.command});
    const fs::path config = folder / ".git" / "config";
    const fs::path attributes = folder / ".git" / "info" / "attributes";
    // Snapshots taken before the set-up; a refusal and the undo after it must both leave these
    // bytes.
    const std::string configBefore = readFile(config);
    const bool hadAttributes = fs::exists(attributes);
    const std::string attributesBefore = hadAttributes ? readFile(attributes) : "";

    Outcome setup = kwcommit({"git-setup"}, folder);
    // Status 1 means refused. The message names the conflicting line or command and says nothing
    // was changed.
    EXPECT_EQ(setup.status, 1);
    EXPECT_THAT(setup.err, HasSubstr(c.refusalMentions));
    EXPECT_THAT(setup.err, HasSubstr("nothing was changed"));
    EXPECT_EQ(readFile(config), configBefore);
    EXPECT_EQ(fs::exists(attributes), hadAttributes);
    if (hadAttributes)
      EXPECT_EQ(readFile(attributes), attributesBefore);
    // --undo takes out only what the set-up wrote: the user's own stays.
    EXPECT_EQ(kwcommit({"git-setup", "--undo"}, folder).status, 0);
    EXPECT_EQ(readFile(config), configBefore);
    if (hadAttributes)
      EXPECT_EQ(readFile(attributes), attributesBefore);
  }
}

TEST_F(KWGitSetupTest, UndoLeavesTheRepositorysFilesAsTheyWere) {
  const fs::path config = folder / ".git" / "config";
  const fs::path attributes = folder / ".git" / "info" / "attributes";
  // Without a final line break; undo must restore it byte for byte, not normalised.
  test::writeFile(attributes, "*.txt text"); // no final line break
  const std::string configBefore = readFile(config);
  ASSERT_EQ(kwcommit({"git-setup"}, folder).status, 0);
  // Any file of a package, at any depth, and nothing beside one.
  EXPECT_EQ(
      git(folder, {"check-attr", "diff", "--", "Demo.kernwright",
                   "fonts/Sans.kernwrightpackage/glyphs/a.json",
                   "Sans.kernwrightpackage/order.json", "notes.json", "kernwrightpackage/a.json"}),
      "Demo.kernwright: diff: kernwright\n"
      "fonts/Sans.kernwrightpackage/glyphs/a.json: diff: kernwright\n"
      "Sans.kernwrightpackage/order.json: diff: kernwright\n"
      "notes.json: diff: unspecified\n"
      "kernwrightpackage/a.json: diff: unspecified\n");
  // Package files get no merge driver, so merge stays unspecified for them.
  EXPECT_EQ(git(folder, {"check-attr", "merge", "--", "Sans.kernwrightpackage/glyphs/a.json"}),
            "Sans.kernwrightpackage/glyphs/a.json: merge: unspecified\n");
  ASSERT_EQ(kwcommit({"git-setup", "--undo"}, folder).status, 0);
  EXPECT_EQ(readFile(config), configBefore);
  EXPECT_EQ(readFile(attributes), "*.txt text");
}

} // namespace
} // namespace kw
