// Every discard can be undone: discard, then discards and undo-discard on a real repository,
// checked with git (the kept versions are ordinary objects that fsck and gc accept).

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

// Each test starts from a fresh demo repository. headBytes is the font as committed at HEAD and
// workingBytes is the demo's edited working copy. Every restoration below is compared against
// these byte for byte.
class KWDiscardHistoryCommandTest : public ::testing::Test {
protected:
  fs::path folder = test::makeTemporaryFolder() / "demo";
  fs::path fontFile = folder / "Demo.kernwright";
  std::string headBytes, workingBytes;

  void SetUp() override {
    Outcome demo = kwcommit({"demo", folder.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
    headBytes = git(folder, {"show", "HEAD:Demo.kernwright"});
    workingBytes = readFile(fontFile);
  }

  // Puts "-C FOLDER" right after the command word, so the command stays first and `arguments` must
  // not be empty: {"discards"} becomes {"discards", "-C", folder}.
  Outcome run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, {"-C", folder.string()});
    return kwcommit(arguments);
  }

  // Read through runGit so that a failing git yields a status instead of stopping the test; only
  // the output is kept and compared.
  std::string reflog() {
    return test::runGit(folder, {"reflog", "show", "refs/kernwright/discards"}).output;
  }
};

// Two discards, the first of two rows and the second of all remaining changes, so entry 0 is the
// newest (the --all one) and entry 1 is the row discard.
TEST_F(KWDiscardHistoryCommandTest, UndoRestoresTheExactBytesOfEveryDiscard) {
  ASSERT_EQ(run({"diff", "Demo.kernwright"}).status, 0);
  ASSERT_EQ(run({"discard", "Demo.kernwright", "Kerning/four v", "Dazura/m", "--yes"}).status, 0);
  const std::string afterRows = readFile(fontFile);
  ASSERT_NE(afterRows, workingBytes);
  ASSERT_EQ(run({"discard", "Demo.kernwright", "--all", "--yes"}).status, 0);
  ASSERT_EQ(readFile(fontFile), headBytes);

  Outcome list = run({"discards"});
  EXPECT_EQ(list.status, 0) << list.err;
  // Entry lines carry a date, a time and a UTC offset such as +0200, then the font. Below each
  // comes what was discarded: "all changes" or the row paths in the order given.
  EXPECT_THAT(list.out, ::testing::MatchesRegex("0  [-0-9]+ [:0-9]+ [-+][0-9]+  Demo.kernwright\n"
                                                "     all changes\n"
                                                "1  .*  Demo.kernwright\n"
                                                "     Kerning/four v\n"
                                                "     Dazura/m\n"));
  EXPECT_EQ(run({"discards", "Other.kernwright"}).out,
            "No discards of Other.kernwright to undo.\n");
  // Git sees the kept versions as it sees any commit.
  EXPECT_EQ(git(folder, {"show", "refs/kernwright/discards@{0}:Demo.kernwright"}), afterRows);
  // Each entry keeps the bytes from before its discard: @{1} holds the demo's working copy and
  // @{0} holds the file as left by the row discard.
  EXPECT_EQ(git(folder, {"show", "refs/kernwright/discards@{1}:Demo.kernwright"}), workingBytes);
  EXPECT_EQ(test::runGit(folder, {"fsck", "--no-progress", "--strict"}).status, 0);
  // gc keeps them: they are reachable from the ref and its log.
  git(folder, {"gc", "--quiet", "--prune=now"});

  Outcome undo = run({"undo-discard"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  // rfind at position 0 returning 0 means the output starts with this text.
  EXPECT_EQ(undo.out.rfind("Restored Demo.kernwright as it was before discard 0 (", 0), 0u);
  EXPECT_EQ(readFile(fontFile), afterRows);
  // The first discard is number 2 now: the undo's own entry came first.
  ASSERT_EQ(run({"undo-discard", "2"}).status, 0);
  // After the undo, the undo's own entry is 0, the --all discard is 1 and the row discard is 2, so
  // this brings back the original working copy.
  EXPECT_EQ(readFile(fontFile), workingBytes);
  // Undo only rewrites the working file: the index and HEAD stay as they were, so git sees a plain
  // unstaged modification.
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), " M Demo.kernwright\n");
  EXPECT_EQ(git(folder, {"show", "HEAD:Demo.kernwright"}), headBytes);
  EXPECT_EQ(test::runGit(folder, {"fsck", "--no-progress", "--strict"}).status, 0);
}

// The refused undo must change nothing at all: the file bytes, the repository state and the
// discard log are all captured first and compared after.
TEST_F(KWDiscardHistoryCommandTest, AnUndoOverAnEditIsRefusedUnlessForced) {
  ASSERT_EQ(run({"discard", "Demo.kernwright", "--all", "--yes"}).status, 0);
  const std::string edited = headBytes + "\n";
  test::writeFile(fontFile, edited);
  const std::string state = test::repositoryState(folder);
  const std::string log = reflog();

  Outcome refused = run({"undo-discard"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr("'Demo.kernwright' was edited since the discard; nothing was "
                                     "changed"));
  // The refusal is a single line of error output.
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  EXPECT_EQ(readFile(fontFile), edited);
  EXPECT_EQ(test::repositoryState(folder), state);
  EXPECT_EQ(reflog(), log);

  // A removed file is refused too, and the undo does not recreate it.
  fs::remove(fontFile);
  EXPECT_THAT(run({"undo-discard"}).err, HasSubstr("was removed since the discard"));
  EXPECT_FALSE(fs::exists(fontFile));
  test::writeFile(fontFile, edited);

  // With --force the working copy is overwritten, and the overwritten edit becomes the newest
  // entry so it can be undone in turn.
  Outcome forced = run({"undo-discard", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(readFile(fontFile), workingBytes);
  // The edit it overwrote is kept like a discarded version.
  EXPECT_EQ(git(folder, {"show", "refs/kernwright/discards@{0}:Demo.kernwright"}), edited);
}

// Before any discard the ref does not exist (rev-parse --verify -q exits 1) and the default number
// 0 is refused with status 1. A number that does not parse gives status 2. After one discard only
// 0 exists, and refusing 1 leaves the file as the discard made it.
TEST_F(KWDiscardHistoryCommandTest, NothingToUndoAndBadNumbersAreRefused) {
  EXPECT_EQ(run({"discards"}).out, "No discards to undo.\n");
  EXPECT_EQ(
      test::runGit(folder, {"rev-parse", "--verify", "-q", "refs/kernwright/discards"}).status, 1);
  Outcome none = run({"undo-discard"});
  EXPECT_EQ(none.status, 1);
  EXPECT_THAT(none.err, HasSubstr("no discard 0 to undo"));
  EXPECT_EQ(run({"undo-discard", "x1"}).status, 2);
  ASSERT_EQ(run({"discard", "Demo.kernwright", "--all", "--yes"}).status, 0);
  EXPECT_THAT(run({"undo-discard", "1"}).err, HasSubstr("no discard 1 to undo"));
  EXPECT_EQ(readFile(fontFile), headBytes);
}

} // namespace
} // namespace kw
