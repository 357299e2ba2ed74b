// The change listing and the revision reading in Git's other states, with git as the oracle: a
// submodule, a sparse checkout, a type change, index stages, an expired discard log, and
// contents that are no font text (a byte order mark, an LFS pointer).

#include "cli/KWDemoRepositoryTest.h"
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

class KWGitStatesTest : public test::KWDemoRepositoryTest {
protected:
  void SetUp() override { makeDemo(); }
};

TEST_F(KWGitStatesTest, AFontInASubmoduleIsReferredToTheSubmodule) {
  const fs::path inner = test::makeTemporaryFolder() / "inner";
  ASSERT_EQ(kwcommit({"demo", inner.string()}).status, 0);
  git(inner, {"checkout", "-q", "--", "Demo.kernwright"});
  git(folder, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", inner.string(), "sm"});
  git(folder, {"commit", "-q", "-m", "submodule"});
  test::writeFile(folder / "sm" / "Demo.kernwright", workingBytes);
  ASSERT_THAT(git(folder, {"status", "--porcelain"}), HasSubstr(" M sm\n"));

  // Listed as git lists it: one entry, not an empty folder.
  Outcome status = kwcommit(with({"status"}));
  EXPECT_THAT(status.out, HasSubstr("M  sm\n"));
  EXPECT_THAT(status.out, ::testing::Not(HasSubstr("sm/")));
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"diff", "sm/Demo.kernwright"},
        {"commit", "sm/Demo.kernwright", "-m", "x", "--all"}}) {
    Outcome refused = kwcommit(with(command));
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("inside the submodule 'sm'"));
    EXPECT_THAT(refused.err, HasSubstr("kwcommit -C sm"));
  }
  Outcome compare = kwcommit({"compare", "HEAD:sm", "Demo.kernwright"}, folder);
  EXPECT_EQ(compare.status, 2);
  EXPECT_THAT(compare.err, HasSubstr("'HEAD:sm' is the submodule 'sm'"));
  // From inside, the submodule's own repository is found as git finds it.
  git(folder / "sm", {"config", "user.name", "Kern Tester"});
  git(folder / "sm", {"config", "user.email", "tester@example.com"});
  Outcome inside =
      kwcommit({"commit", "-C", (folder / "sm").string(), "Demo.kernwright", "-m", "x", "--all"});
  EXPECT_EQ(inside.status, 0) << inside.err;
  EXPECT_EQ(git(folder / "sm", {"status", "--porcelain"}), "");
}

TEST_F(KWGitStatesTest, ListingAgreesWithGitOnSparseCheckoutAndTypeChange) {
  // Outside the cone: absent from the working copy on purpose, and no change.
  git(folder, {"checkout", "-q", "--", "Demo.kernwright"});
  test::writeFile(folder / "keep" / "a.txt", "a\n");
  git(folder, {"add", "keep"});
  git(folder, {"commit", "-q", "-m", "keep"});
  git(folder, {"sparse-checkout", "set", "--no-cone", "/keep/"});
  ASSERT_FALSE(fs::exists(fontFile));
  ASSERT_EQ(git(folder, {"status", "--porcelain"}), "");
  EXPECT_EQ(kwcommit(with({"status"})).out, "No changes against HEAD.\n");
  git(folder, {"sparse-checkout", "disable"});

  // A font replaced by a link: one change of type, as git says.
  test::writeFile(folder / "Other.kernwright", workingBytes);
  fs::remove(fontFile);
  fs::create_symlink("Other.kernwright", fontFile);
  ASSERT_THAT(git(folder, {"status", "--porcelain"}), HasSubstr(" T Demo.kernwright\n"));
  EXPECT_THAT(kwcommit(with({"status"})).out, HasSubstr("T  Demo.kernwright\n"));

  // The other way round: HEAD holds the link.
  git(folder, {"add", "Demo.kernwright", "Other.kernwright"});
  git(folder, {"commit", "-q", "-m", "link"});
  fs::remove(fontFile);
  test::writeFile(fontFile, workingBytes);
  Outcome diff = kwcommit(with({"diff", "Demo.kernwright"}));
  EXPECT_NE(diff.status, 0);
  EXPECT_THAT(diff.err, HasSubstr("'Demo.kernwright' is a symbolic link in HEAD, not a font file"));
}

TEST_F(KWGitStatesTest, RevisionPathsNameIndexStagesAndSayWhatElseTheyName) {
  git(folder, {"add", "Demo.kernwright"});
  // ":0:PATH" is the index's version, as for git show.
  EXPECT_EQ(kwcommit({"compare", ":0:Demo.kernwright", "Demo.kernwright"}, folder).status, 0);
  EXPECT_EQ(kwcommit({"compare", ":0:Demo.kernwright", "HEAD:Demo.kernwright"}, folder).status, 1);
  Outcome noStage = kwcommit({"compare", ":2:Demo.kernwright", "Demo.kernwright"}, folder);
  EXPECT_EQ(noStage.status, 2);
  EXPECT_THAT(noStage.err, HasSubstr("no stage 2 of 'Demo.kernwright'"));
  Outcome tree = kwcommit({"compare", "HEAD:", "Demo.kernwright"}, folder);
  EXPECT_EQ(tree.status, 2);
  EXPECT_THAT(tree.err, HasSubstr("names the whole tree of HEAD, not a file"));
}

TEST_F(KWGitStatesTest, ContentThatIsNoFontTextSaysWhatItIs) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  for (const Case& c :
       {Case{"byte order mark", "\xEF\xBB\xBF" + workingBytes, "byte order mark"},
        Case{"LFS pointer",
             "version https://git-lfs.github.com/v1\noid sha256:"
             "4d7a214614ab2935c943f9e0ff69d22eadbb8f32b1258daaa5e2ca24d17e2393\nsize 12345\n",
             "Git LFS pointer"}}) {
    SCOPED_TRACE(c.name);
    test::writeFile(folder / "Other.kernwright", c.bytes);
    git(folder, {"add", "Other.kernwright"});
    git(folder, {"commit", "-q", "-m", c.name, "--", "Other.kernwright"});
    Outcome compare = kwcommit({"compare", "HEAD:Other.kernwright", "Demo.kernwright"}, folder);
    EXPECT_EQ(compare.status, 2);
    EXPECT_THAT(compare.err, HasSubstr(c.says));
  }
}

TEST_F(KWGitStatesTest, AnExpiredDiscardLogStillOffersTheNewestKeptVersion) {
  ASSERT_EQ(kwcommit(with({"discard", "Demo.kernwright", "--all", "--yes"})).status, 0);
  git(folder, {"reflog", "expire", "--all", "--expire=now"});
  Outcome list = kwcommit(with({"discards"}));
  EXPECT_THAT(list.out, HasSubstr("Demo.kernwright\n     all changes\n"));
  // What the discard left is no longer recorded: only --force restores, keeping the current.
  Outcome refused = kwcommit(with({"undo-discard"}));
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr("expired"));
  EXPECT_EQ(readFile(fontFile), headBytes);
  Outcome forced = kwcommit(with({"undo-discard", "--force"}));
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(readFile(fontFile), workingBytes);
  EXPECT_EQ(test::runGit(folder, {"fsck", "--no-progress", "--strict"}).status, 0);
}

} // namespace
} // namespace kw
