// Commits at Git's edges, with git as the oracle: another commit racing ours, a hook that
// stages files, a font renamed with plain mv, line-ending conversion, and kwcommit run with
// git's environment from a hook or an alias.

#include "cli/KWDemoRepositoryTest.h"
#include "cli/KWStoppedRun.h"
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
using test::StoppedRun;
using ::testing::HasSubstr;

// Each test starts from the demo repository made by makeDemo; folder, fontFile, workingBytes and
// with() come from KWDemoRepositoryTest.
class KWCommitEdgesTest : public test::KWDemoRepositoryTest {
protected:
  void SetUp() override { makeDemo(); }

  // git diff --cached --quiet exits 0 only when the index has no change against HEAD.
  bool indexMatchesHead() {
    return test::runGit(folder, {"diff", "--cached", "--quiet"}).status == 0;
  }

  // --strict makes fsck also reject badly formed objects, so whatever kwcommit wrote must pass
  // git's own checks.
  void expectFsckClean() {
    test::GitResult fsck = test::runGit(folder, {"fsck", "--no-progress", "--strict"});
    EXPECT_EQ(fsck.status, 0) << fsck.output;
  }
};

TEST_F(KWCommitEdgesTest, TheLoserOfTwoCommitsChangesNothingAndRevertsNothing) {
  // One commit has staged its bytes when the other comes: the second is refused plainly.
  StoppedRun first(with({"commit", "Demo.kernwright", "-m", "m", "Dazura/m"}), "commit-staged");
  // The first commit is held at its commit-staged point, so the second run meets an index that
  // already holds the first's bytes.
  ASSERT_TRUE(first.stopped());
  Outcome second = kwcommit(with({"commit", "Demo.kernwright", "-m", "kern", "Kerning/four v"}));
  EXPECT_EQ(second.status, 1);
  EXPECT_THAT(second.err, HasSubstr("has staged changes"));
  // Letting the held run continue must still succeed, since the refused run changed nothing.
  Outcome won = first.finish();
  EXPECT_EQ(won.status, 0) << won.err;
  EXPECT_EQ(git(folder, {"log", "--format=%s", "-1"}), "m\n");
  EXPECT_TRUE(indexMatchesHead());

  // The other order: HEAD moves under a commit that has staged its bytes.
  StoppedRun late(with({"commit", "Demo.kernwright", "-m", "kern", "Kerning/four v"}),
                  "commit-staged");
  ASSERT_TRUE(late.stopped());
  // A plain git commit of another file moves HEAD while the held run waits.
  test::writeFile(folder / "notes.txt", "notes\n");
  git(folder, {"add", "notes.txt"});
  git(folder, {"commit", "-q", "-m", "notes", "--", "notes.txt"});
  const std::string moved = git(folder, {"rev-parse", "HEAD"});
  Outcome lost = late.finish();
  EXPECT_EQ(lost.status, 1);
  EXPECT_THAT(lost.err, HasSubstr("HEAD has moved since 'Demo.kernwright' was compared"));
  EXPECT_THAT(lost.err, HasSubstr("nothing was committed"));
  EXPECT_THAT(lost.err, ::testing::Not(HasSubstr("current tip")));
  // HEAD stays at git's commit: the losing run put no commit of its own on top of it.
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), moved);
  // The winner's font stays in the index: a next plain git commit reverts nothing.
  EXPECT_EQ(git(folder, {"rev-parse", ":Demo.kernwright"}),
            git(folder, {"rev-parse", "HEAD:Demo.kernwright"}));
  expectFsckClean();
}

// Four rounds each race two kwcommit commits, one in a forked child and one here; whoever wins,
// the new commits must equal the runs that exited 0 and the index must never lag behind HEAD.
TEST_F(KWCommitEdgesTest, RacingCommitsNeverLeaveTheIndexBehindHead) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    std::string start = git(folder, {"rev-parse", "HEAD"});
    // rev-parse output ends in a newline, dropped so the hash can be joined into the range
    // start..HEAD.
    start.pop_back();
    pid_t a = fork();
    if (a == 0) {
      Outcome o = kwcommit(with({"commit", "Demo.kernwright", "-m", "a", "Dazura/m"}));
      // _exit hands the child's kwcommit status to waitpid below without running this process's
      // exit handlers in the child.
      _exit(o.status);
    }
    Outcome b = kwcommit(with({"commit", "Demo.kernwright", "-m", "b", "Kerning/four v"}));
    int raw = 0;
    waitpid(a, &raw, 0);
    const int aStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Either run may lose; a loser exits 1, never some other status.
    EXPECT_TRUE(b.status == 0 || b.status == 1) << b.err;
    EXPECT_THAT(b.err, ::testing::Not(HasSubstr("current tip")));
    const std::string commits = git(folder, {"rev-list", start + "..HEAD"});
    EXPECT_EQ(size_t(std::count(commits.begin(), commits.end(), '\n')),
              size_t(aStatus == 0) + size_t(b.status == 0));
    EXPECT_TRUE(indexMatchesHead()) << git(folder, {"status", "--porcelain"});
    // Neither run, winner or loser, may rewrite the working font.
    EXPECT_EQ(readFile(fontFile), workingBytes);
    // Resetting to start makes every round begin from the same HEAD.
    git(folder, {"reset", "-q", start});
  }
  expectFsckClean();
}

TEST_F(KWCommitEdgesTest, AHookThatStagesTheWholeFontIsRefusedAndUndone) {
  const std::string head = git(folder, {"rev-parse", "HEAD"});
  // A formatter-style hook: restages every tracked file it (pretends to have) touched.
  test::writeHook(folder, "pre-commit", "git add -u\n");
  // The hook restages the whole font, so the run must refuse with status 1.
  Outcome commit = kwcommit(with({"commit", "Demo.kernwright", "-m", "m", "Dazura/m"}));
  EXPECT_EQ(commit.status, 1);
  EXPECT_THAT(commit.err, HasSubstr("'Demo.kernwright' was replaced in the index during the "
                                    "commit, by the pre-commit hook or another program; nothing "
                                    "was committed."));
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), head + "");
  EXPECT_TRUE(indexMatchesHead()) << git(folder, {"status", "--porcelain"});
  // A refused commit leaves HEAD, the index and the working file as they were.
  EXPECT_EQ(readFile(fontFile), workingBytes);

  // A hook that stages only its own files is committed with, as by git.
  test::writeHook(folder, "pre-commit", "echo formatted > fmt.txt && git add fmt.txt\n");
  commit = kwcommit(with({"commit", "Demo.kernwright", "-m", "m", "Dazura/m"}));
  EXPECT_EQ(commit.status, 0) << commit.err;
  // Files the hook staged on its own go into the same commit and are listed at the end of the
  // output.
  EXPECT_THAT(commit.out, ::testing::EndsWith("Also committed, staged by a hook:\n  fmt.txt\n"));
  EXPECT_EQ(git(folder, {"diff", "--name-only", "HEAD~1", "HEAD"}), "Demo.kernwright\nfmt.txt\n");
  // Only the Dazura/m change was committed, so the committed font differs from the working file.
  EXPECT_NE(git(folder, {"show", "HEAD:Demo.kernwright"}), workingBytes);
  expectFsckClean();
}

TEST_F(KWCommitEdgesTest, AFontRenamedWithMvIsCommittedAsARename) {
  // Renamed with no git command, so the index still has the old name and the new file is
  // untracked.
  fs::rename(fontFile, folder / "New.kernwright");
  EXPECT_THAT(kwcommit(with({"status"})).out, HasSubstr("New.kernwright"));
  Outcome commit = kwcommit(with({"commit", "New.kernwright", "-m", "m", "Dazura/m"}));
  ASSERT_EQ(commit.status, 0) << commit.err;
  EXPECT_THAT(commit.out, HasSubstr("of New.kernwright (renamed from Demo.kernwright) on HEAD"));
  EXPECT_THAT(commit.out, ::testing::Not(HasSubstr("staged earlier")));
  EXPECT_EQ(git(folder, {"ls-tree", "--name-only", "HEAD"}), "New.kernwright\n");
  // -M makes git detect renames, so the status letter of the change must be R.
  EXPECT_EQ(git(folder, {"diff", "--name-status", "-M", "HEAD~1", "HEAD"}).substr(0, 1), "R");
  EXPECT_EQ(readFile(folder / "New.kernwright"), workingBytes);
  expectFsckClean();
}

TEST_F(KWCommitEdgesTest, WithLineEndingConversionAFullyCommittedFontIsClean) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> setup;
  };
  const fs::path origin = folder;
  // Two ways to get CRLF working files: an eol=crlf attribute with autocrlf off, and core.autocrlf
  // set to true.
  for (const Case& c : {Case{"eol=crlf", {{"config", "core.autocrlf", "false"}}},
                        Case{"core.autocrlf", {{"config", "core.autocrlf", "true"}}}}) {
    SCOPED_TRACE(c.name);
    // Each case uses a fresh demo repository; folder and fontFile are replaced here and folder is
    // restored after the loop.
    folder = test::makeTemporaryFolder() / "crlf";
    fontFile = folder / "Demo.kernwright";
    ASSERT_EQ(kwcommit({"demo", folder.string()}).status, 0);
    for (const auto& command : c.setup)
      git(folder, command);
    if (std::string(c.name) == "eol=crlf") {
      test::writeFile(folder / ".gitattributes", "*.kernwright text eol=crlf\n");
      git(folder, {"add", ".gitattributes"});
      git(folder, {"commit", "-q", "-m", "attributes"});
    }
    // The working copy in the converted form, as a checkout would write it.
    const std::string edited = readFile(fontFile);
    fs::remove(fontFile);
    git(folder, {"checkout", "--", "Demo.kernwright"});
    std::string crlf;
    // Puts a CR before every LF, the form a CRLF checkout writes.
    for (char ch : edited) {
      if (ch == '\n')
        crlf += '\r';
      crlf += ch;
    }
    test::writeFile(fontFile, crlf);
    Outcome commit = kwcommit(with({"commit", "Demo.kernwright", "-m", "all", "--all"}));
    ASSERT_EQ(commit.status, 0) << commit.err;
    // An empty porcelain status means git sees no change between the CRLF working file, the index
    // and HEAD.
    EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
    // Committing must not rewrite the working file's CRLF endings.
    EXPECT_EQ(readFile(fontFile), crlf);
  }
  folder = origin;
}

// kwcommit must find the repository, working tree and index the way git does, from GIT_DIR,
// GIT_WORK_TREE and GIT_INDEX_FILE.
TEST_F(KWCommitEdgesTest, GitsEnvironmentNamesTheRepositoryAndTheIndex) {
  const fs::path elsewhere = test::makeTemporaryFolder();
  const std::string gitDir = (folder / ".git").string();
  // As from a hook or an alias: GIT_DIR and GIT_WORK_TREE, run from another folder.
  Outcome status = test::kwcommit({"status"}, elsewhere,
                                  {{"GIT_DIR", gitDir}, {"GIT_WORK_TREE", folder.string()}});
  EXPECT_EQ(status.status, 0) << status.err;
  EXPECT_THAT(status.out, HasSubstr("Demo.kernwright"));
  // GIT_DIR alone: the current folder is the working tree, as for git.
  status = test::kwcommit({"status"}, folder, {{"GIT_DIR", ".git"}});
  EXPECT_EQ(status.status, 0) << status.err;
  EXPECT_THAT(status.out, HasSubstr("Demo.kernwright"));

  // Another index: a file staged there only is added, not untracked.
  test::writeFile(folder / "notes.txt", "notes\n");
  const fs::path otherIndex = folder / ".git" / "other-index";
  // The other index starts as a copy of the real one, so the two differ only in what is staged
  // next.
  fs::copy_file(folder / ".git" / "index", otherIndex);
  const test::Environment other = {{"GIT_INDEX_FILE", otherIndex.string()}};
  {
    pid_t child = fork();
    if (child == 0) {
      // The variable is set only in the child, so git stages notes.txt into the other index and
      // the real one never sees it.
      setenv("GIT_INDEX_FILE", otherIndex.c_str(), 1);
      execlp("git", "git", "-C", folder.c_str(), "add", "notes.txt", nullptr);
      _exit(127);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
  }
  Outcome plain = test::kwcommit({"status"}, folder);
  Outcome withIndex = test::kwcommit({"status"}, folder, other);
  EXPECT_EQ(withIndex.status, 0) << withIndex.err;
  // The same folder reports differently depending on the index named, so kwcommit reads the index
  // from the environment.
  EXPECT_NE(plain.out, withIndex.out);
  EXPECT_THAT(withIndex.out, HasSubstr("A  notes.txt"));
  EXPECT_THAT(plain.out, ::testing::Not(HasSubstr("A  notes.txt")));
}

} // namespace
} // namespace kw
