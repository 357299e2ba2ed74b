// A discard, an undo or a commit killed (or interrupted with Ctrl+C) at each of its steps
// leaves the repository and the working copy as they were, or as the operation leaves them
// with the entry that undoes it; git fsck stays clean and nothing the user made is lost.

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

class KWInterruptedOperationsTest : public test::KWDemoRepositoryTest {
protected:
  size_t discardEntries() {
    test::GitResult log =
        test::runGit(folder, {"reflog", "show", "--format=%H", "refs/kernwright/discards"});
    return log.status == 0 ? size_t(std::count(log.output.begin(), log.output.end(), '\n')) : 0;
  }

  // HEAD, the branches and every index entry.
  std::string repositoryRecord() {
    return git(folder, {"show-ref", "--head", "--heads"}) + git(folder, {"ls-files", "--stage"});
  }

  void expectFsckClean() {
    test::GitResult fsck = test::runGit(folder, {"fsck", "--no-progress", "--strict"});
    EXPECT_EQ(fsck.status, 0) << fsck.output;
  }
};

TEST_F(KWInterruptedOperationsTest, AKilledDiscardLeavesTheOldFileOrTheNewOneWithItsEntry) {
  struct Case {
    const char* step;
    bool recorded, replaced;
  };
  for (const Case& c : {Case{"discard-kept", false, false}, Case{"discard-recorded", true, false},
                        Case{"discard-replaced", true, true}}) {
    SCOPED_TRACE(c.step);
    makeDemo();
    const std::string record = repositoryRecord();
    StoppedRun run(with({"discard", "Demo.kernwright", "--all", "--yes"}), c.step);
    ASSERT_TRUE(run.stopped());
    run.finish(SIGKILL);

    EXPECT_EQ(readFile(fontFile), c.replaced ? headBytes : workingBytes);
    EXPECT_EQ(discardEntries(), c.recorded ? 1u : 0u);
    EXPECT_EQ(repositoryRecord(), record);
    expectFsckClean();
    // The kept version survives gc, and undoing does what the state calls for.
    git(folder, {"gc", "--quiet", "--prune=now"});
    Outcome undo = kwcommit(with({"undo-discard"}));
    if (c.replaced) {
      EXPECT_EQ(undo.status, 0) << undo.err;
      EXPECT_EQ(readFile(fontFile), workingBytes);
    } else {
      EXPECT_EQ(undo.status, 1);
      EXPECT_THAT(undo.err, HasSubstr(c.recorded ? "already holds the version discard 0 kept"
                                                 : "no discard 0 to undo"));
      EXPECT_EQ(readFile(fontFile), workingBytes);
    }
    expectFsckClean();
  }
}

TEST_F(KWInterruptedOperationsTest, CtrlCDuringADiscardCompletesItOrChangesNothing) {
  struct Case {
    const char* step;
    int signal;
    bool completes;
  };
  for (const Case& c : {Case{"discard-kept", SIGINT, false}, Case{"discard-recorded", SIGINT, true},
                        Case{"discard-recorded", SIGTERM, true}}) {
    SCOPED_TRACE(std::string(c.step) + " " + strsignal(c.signal));
    makeDemo();
    StoppedRun run(with({"discard", "Demo.kernwright", "--all", "--yes"}), c.step);
    ASSERT_TRUE(run.stopped());
    run.finish(c.signal);
    // The signal still ends the process, once the discard is complete.
    EXPECT_EQ(run.endingSignal(), c.signal);
    EXPECT_EQ(readFile(fontFile), c.completes ? headBytes : workingBytes);
    EXPECT_EQ(discardEntries(), c.completes ? 1u : 0u);
    expectFsckClean();
  }
}

TEST_F(KWInterruptedOperationsTest, AKilledUndoLeavesTheFileOrTheRestoredOneWithItsEntry) {
  struct Case {
    const char* step;
    bool edited; // the file was edited after the discard: undo --force must keep the edit
    bool recorded, replaced;
  };
  for (const Case& c :
       {Case{"undo-kept", false, false, false}, Case{"undo-recorded", false, true, false},
        Case{"undo-replaced", false, true, true}, Case{"undo-recorded", true, true, false},
        Case{"undo-replaced", true, true, true}}) {
    SCOPED_TRACE(std::string(c.step) + (c.edited ? " over an edit" : ""));
    makeDemo();
    ASSERT_EQ(kwcommit(with({"discard", "Demo.kernwright", "--all", "--yes"})).status, 0);
    const std::string edit = headBytes + "\n";
    if (c.edited)
      test::writeFile(fontFile, edit);
    const std::string before = readFile(fontFile);
    std::vector<std::string> undo = {"undo-discard"};
    if (c.edited)
      undo.push_back("--force");
    StoppedRun run(with(undo), c.step);
    ASSERT_TRUE(run.stopped());
    run.finish(SIGKILL);

    EXPECT_EQ(readFile(fontFile), c.replaced ? workingBytes : before);
    EXPECT_EQ(discardEntries(), c.recorded ? 2u : 1u);
    expectFsckClean();
    git(folder, {"gc", "--quiet", "--prune=now"});
    if (c.recorded) // the version the undo replaced is kept, the edit included
      EXPECT_EQ(git(folder, {"show", "refs/kernwright/discards@{0}:Demo.kernwright"}), before);
    if (c.recorded && !c.replaced) {
      // The interrupted undo's entry is recognised and changes nothing; the discard still undoes.
      Outcome again = kwcommit(with({"undo-discard"}));
      EXPECT_THAT(again.err, HasSubstr("already holds the version discard 0 kept"));
      EXPECT_EQ(readFile(fontFile), before);
      Outcome older = kwcommit(with({"undo-discard", "1", "--force"}));
      EXPECT_EQ(older.status, 0) << older.err;
      EXPECT_EQ(readFile(fontFile), workingBytes);
    }
    expectFsckClean();
  }
}

TEST_F(KWInterruptedOperationsTest, AKilledCommitLeavesTheWorkingCopyAndHeadOldOrNew) {
  for (const char* step : {"commit-staged", "commit-created"}) {
    SCOPED_TRACE(step);
    makeDemo();
    const std::string head = git(folder, {"rev-parse", "HEAD"});
    StoppedRun run(with({"commit", "Demo.kernwright", "-m", "All", "--all"}), step);
    ASSERT_TRUE(run.stopped());
    run.finish(SIGKILL);

    EXPECT_EQ(readFile(fontFile), workingBytes);
    const bool created = std::string(step) == "commit-created";
    EXPECT_EQ(git(folder, {"rev-parse", created ? "HEAD~1" : "HEAD"}), head);
    // The index holds the chosen changes, committed or not: never an older version that a
    // later commit would bring back.
    EXPECT_EQ(git(folder, {"show", ":Demo.kernwright"}), workingBytes);
    if (created)
      EXPECT_EQ(test::runGit(folder, {"diff", "--cached", "--quiet"}).status, 0);
    EXPECT_FALSE(fs::exists(folder / ".git" / "index.lock"));
    expectFsckClean();
  }
}

} // namespace
} // namespace kw
