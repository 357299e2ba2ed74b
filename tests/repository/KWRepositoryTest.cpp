/*
 * Checks KWRepository against the git command line in throwaway repositories: opening and creating
 * repositories, staging bytes or working files, committing, reading HEAD's version of a file, and
 * how each failure is reported. The fixture commits a small font file and a nested file holding a
 * NUL byte, then opens the repository, so each fixture test starts from one born commit on a clean
 * working copy. Results are compared with what git prints, and fsck checks the objects written.
 * LogLines collects diagnostic lines while in scope, so failures are also checked by the start of
 * the line they log.
 */
#include "repository/KWRepository.h"

#include "KWGitTestSupport.h"
#include "base/KWAdditions.h"
#include "base/KWLog.h"

#include <git2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using namespace kw::test;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Collects diagnostic lines while alive.
struct LogLines {
  std::vector<std::string> lines;
  // The callback appends through the captured this, so each LogLines is used where it is declared
  // and never copied or moved.
  KWLogCapture capture{[this](const std::string& line) { lines.push_back(line); }};

  bool contains(const std::string& prefix) const {
    for (const auto& line : lines)
      if (line.rfind(prefix, 0) == 0)
        return true;
    return false;
  }
};

std::string rawMessageOf(const fs::path& folder, const std::string& revision) {
  std::string object = git(folder, {"cat-file", "commit", revision});
  // A commit object's headers end at the first empty line, so the text after "\n\n" is the message
  // exactly as stored.
  return object.substr(object.find("\n\n") + 2);
}

class KWRepositoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = makeGitRepository();
    writeFile(folder / "font.kernwright", "{\"formatVersion\": 1}\n");
    // The length argument keeps the NUL byte; without it the string would end after A.
    writeFile(folder / "a/b/glyph.txt", std::string("A\0B\n", 4));
    git(folder, {"add", "."});
    git(folder, {"commit", "-q", "-m", "initial"});
    repository = KWRepository::initRepoWithURL(folder);
    ASSERT_TRUE(repository);
  }

  // Drops the newline rev-parse prints after the 40-digit name.
  std::string head() { return git(folder, {"rev-parse", "HEAD"}).substr(0, 40); }

  fs::path folder;
  std::unique_ptr<KWRepository> repository;
};

TEST_F(KWRepositoryTest, OpensOnlyAWorkingCopyFolder) {
  EXPECT_EQ(fs::canonical(repository->fileURL()), fs::canonical(folder));

  KWError error;
  // A folder without a repository fails with libgit2's not-found code.
  EXPECT_FALSE(KWRepository::initRepoWithURL(makeTemporaryFolder(), &error));
  EXPECT_EQ(error.domain, "libgit2");
  EXPECT_EQ(error.code, GIT_ENOTFOUND);
  EXPECT_FALSE(error.localizedDescription.empty());

  // A folder inside a working copy is not its repository: no search upwards.
  EXPECT_FALSE(KWRepository::initRepoWithURL(folder / "a"));
}

TEST_F(KWRepositoryTest, StagedBytesBecomeHEADsBlobAndTheWorkingCopyStaysUntouched) {
  const std::string workingBytes = "{\"formatVersion\": 1, \"glyphs\": [\"A\", \"B\"]}\n";
  const std::string stagedBytes = "{\"formatVersion\": 1, \"glyphs\": [\"A\"]}\n";
  // The working copy holds other bytes than those committed; the commit must neither read nor
  // change them.
  writeFile(folder / "font.kernwright", workingBytes);
  const std::string parent = head();

  KWError error;
  auto commit =
      repository->stageAndCommitData(stagedBytes, "font.kernwright", "Add glyph A", &error);
  ASSERT_TRUE(commit) << error.message();

  EXPECT_EQ(commit->SHA, head());
  EXPECT_EQ(commit->parentSHAs, std::vector<std::string>{parent});
  EXPECT_EQ(git(folder, {"show", "HEAD:font.kernwright"}), stagedBytes);
  EXPECT_EQ(readFile(folder / "font.kernwright"), workingBytes);
  EXPECT_EQ(commit->author.name, "Kern Tester");
  EXPECT_EQ(commit->committer.email, "tester@example.com");
  // The index matches the new HEAD and only the working copy differs, hence M in the second
  // column.
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), " M font.kernwright\n");
  git(folder, {"fsck", "--strict"});

  // The library agrees with git that the working copy still differs from the new HEAD.
  auto deltas = repository->changeListing();
  ASSERT_TRUE(deltas);
  EXPECT_EQ(*deltas,
            (std::vector<KWGitDelta>{{"font.kernwright", "font.kernwright", KWGitDeltaModified}}));
}

TEST_F(KWRepositoryTest, StagingBytesNeedsNoFileOnDisk) {
  // Only a blob and an index entry are written, so the folder named in the path is never created.
  ASSERT_TRUE(repository->stageAndCommitData("new\n", "fonts/New.kernwright", "Add"));
  EXPECT_EQ(git(folder, {"show", "HEAD:fonts/New.kernwright"}), "new\n");
  EXPECT_FALSE(fs::exists(folder / "fonts"));
  // A path new to the index gets the regular-file mode 100644.
  EXPECT_EQ(git(folder, {"ls-tree", "HEAD", "fonts/New.kernwright"}).substr(0, 6), "100644");
}

TEST_F(KWRepositoryTest, MessagesAreCommittedUnchanged) {
  // Each message is also the file's content, so every commit changes notes.txt; git commit's
  // default cleanup would trim these blanks and breaks, and the test expects them kept.
  for (const std::string message :
       {"  leading blanks", "trailing blanks and breaks  \n\n", "\nSubject\n\n  Body line\n"}) {
    SCOPED_TRACE(message);
    auto commit = repository->stageAndCommitData(message, "notes.txt", message);
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->message, message);
    EXPECT_EQ(rawMessageOf(folder, "HEAD"), message);
  }
}

TEST_F(KWRepositoryTest, CommitRecordsTheWholeIndex) {
  writeFile(folder / "other.txt", "staged by another program\n");
  git(folder, {"add", "other.txt"});
  ASSERT_TRUE(repository->stageAndCommitData("x", "font.kernwright", "Both"));
  // The new commit's diff lists both the font file and the file staged by git.
  EXPECT_EQ(git(folder, {"diff", "--name-only", "HEAD~1", "HEAD"}), "font.kernwright\nother.txt\n");
}

TEST_F(KWRepositoryTest, StagingKeepsWhatAnotherProgramStagedMeanwhile) {
  ASSERT_TRUE(repository->stageData("first\n", "one.txt"));
  writeFile(folder / "two.txt", "second\n");
  git(folder, {"add", "two.txt"});
  ASSERT_TRUE(repository->stageData("third\n", "three.txt"));
  // two.txt, staged by git between the two calls, is still there, so the second staging did not
  // write back an index read before git's change.
  EXPECT_EQ(git(folder, {"diff", "--cached", "--name-only"}), "one.txt\nthree.txt\ntwo.txt\n");
}

TEST_F(KWRepositoryTest, StageFileHashesTheWorkingCopyFile) {
  writeFile(folder / "a/b/glyph.txt", "changed\n");
  ASSERT_TRUE(repository->stageFile("a/b/glyph.txt"));
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "M  a/b/glyph.txt\n");
  // The index entry's object name equals git's hash of the working file.
  EXPECT_EQ(git(folder, {"rev-parse", ":a/b/glyph.txt"}),
            git(folder, {"hash-object", "a/b/glyph.txt"}));

  auto commit = repository->stageAndCommitFile("a/b/glyph.txt", "Change glyph");
  ASSERT_TRUE(commit);
  EXPECT_EQ(git(folder, {"show", "HEAD:a/b/glyph.txt"}), "changed\n");
}

TEST_F(KWRepositoryTest, UnstageRemovesTheEntrySoTheDeletionIsStaged) {
  ASSERT_TRUE(repository->unstageFile("font.kernwright"));
  // The entry is removed rather than reset to HEAD, so git sees a staged deletion plus an
  // untracked file.
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "D  font.kernwright\n?? font.kernwright\n");
}

TEST_F(KWRepositoryTest, StagingFailuresNameTheCauseAndChangeNothing) {
  const std::string indexBefore = readFile(folder / ".git/index");
  // Deleted from disk while still in the index, for the unstage case.
  fs::remove(folder / "font.kernwright"); // still in the index

  struct Case {
    const char* name;
    std::function<bool(KWError*)> run;
    const char* logLine;
    const char* domain;
  } cases[] = {
      {"stage a missing file", [&](KWError* e) { return repository->stageFile("missing.txt", e); },
       "-[KWRepository stageFile:error:]  File missing.txt does not exist: ", "POSIX"},
      {"unstage a file missing from the working copy",
       [&](KWError* e) { return repository->unstageFile("font.kernwright", e); },
       "-[KWRepository unstageFile:error:]  File font.kernwright does not exist: ", "POSIX"},
      {"stage a folder", [&](KWError* e) { return repository->stageFile("a/b", e); },
       "-[KWRepository stageFile:error:]  Failed to add file to index: ", "libgit2"},
      {"stage bytes under an invalid path",
       [&](KWError* e) { return repository->stageData("x", "../outside.txt", e); },
       "-[KWRepository stageData:forFile:error:]  Failed to add data to index: ", "libgit2"},
  };
  // Each case collects its own log lines and must fail, set the expected domain and a message, and
  // log the expected prefix.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogLines log;
    KWError error;
    EXPECT_FALSE(c.run(&error));
    EXPECT_EQ(error.domain, c.domain);
    EXPECT_FALSE(error.message().empty());
    EXPECT_TRUE(log.contains(c.logLine)) << ::testing::PrintToString(log.lines);
  }
  // None of the failures changed the index file's bytes.
  EXPECT_EQ(readFile(folder / ".git/index"), indexBefore);
  // The invalid path wrote nothing outside the working copy.
  EXPECT_FALSE(fs::exists(folder / "../outside.txt"));
}

TEST_F(KWRepositoryTest, LockedIndexFailsWithoutLeakingIntoALaterCommit) {
  const std::string indexBefore = readFile(folder / ".git/index");
  const std::string treeBefore = git(folder, {"rev-parse", "HEAD^{tree}"});
  // An existing index.lock is how another program holds the index; the test expects libgit2's
  // GIT_ELOCKED.
  writeFile(folder / ".git/index.lock", "");
  writeFile(folder / "font.kernwright", "edited\n");

  LogLines log;
  KWError error;
  EXPECT_FALSE(repository->stageData("bytes\n", "font.kernwright", &error));
  EXPECT_EQ(error.domain, "libgit2");
  EXPECT_EQ(error.code, GIT_ELOCKED);
  EXPECT_THAT(error.localizedDescription, HasSubstr("locked"));
  EXPECT_TRUE(log.contains("-[KWRepository stageData:forFile:error:]  Failed to write index: "));
  // This commit fails already at staging, as the stageFile log line shows.
  EXPECT_FALSE(repository->stageAndCommitFile("font.kernwright", "never", &error));
  EXPECT_TRUE(log.contains("-[KWRepository stageFile:error:]  Failed to write index: "));

  // The other program's lock is left alone and the index is unchanged.
  EXPECT_TRUE(fs::exists(folder / ".git/index.lock"));
  EXPECT_EQ(readFile(folder / ".git/index"), indexBefore);

  // Once the lock is gone, a commit contains nothing of the failed staging.
  fs::remove(folder / ".git/index.lock");
  auto commit = repository->commitStagedChangesWithMessage("empty");
  ASSERT_TRUE(commit);
  // rev-parse output ends in a newline; equal trees mean neither failed staging reached the index.
  EXPECT_EQ(commit->treeSHA + "\n", treeBefore);
}

TEST_F(KWRepositoryTest, HEADVersionForReadingLooseOrPacked) {
  const std::string blob = git(folder, {"rev-parse", "HEAD:a/b/glyph.txt"}).substr(0, 40);
  const std::string commit = git(folder, {"rev-parse", "HEAD"}).substr(0, 40);
  // Loose objects are inflated into place, packed ones read through the object; the same
  // answer either way.
  for (const char* stage : {"loose", "packed"}) {
    // The second pass packs all objects with gc, so the same reads then go through packed storage.
    if (std::string(stage) == "packed")
      git(folder, {"gc", "-q"});
    auto version = repository->HEADVersionOfFile("a/b/glyph.txt");
    ASSERT_TRUE(version) << stage;
    EXPECT_EQ(version->data, std::string("A\0B\n", 4)) << stage;
    // The data carries spare capacity beyond its size, at least spareCapacityFor of that size.
    EXPECT_GE(version->data.capacity(),
              version->data.size() + KWHEADVersion::spareCapacityFor(version->data.size()));
    EXPECT_EQ(version->blobSHA, blob);
    EXPECT_EQ(version->commitSHA, commit);
    // Octal 0100644: a regular, non-executable file.
    EXPECT_EQ(version->mode, 0100644u);

    KWError error;
    EXPECT_FALSE(repository->HEADVersionOfFile("new.txt", &error));
    EXPECT_EQ(error.code, GIT_ENOTFOUND) << stage;
    // A folder path names a tree, which is refused as not a blob.
    EXPECT_FALSE(repository->HEADVersionOfFile("a/b", &error));
    EXPECT_EQ(error.code, KWRepositoryErrorNotABlob) << stage;
  }
}

TEST_F(KWRepositoryTest, HEADVersionOfAFile) {
  EXPECT_EQ(repository->dataForHEADVersionOfFile("a/b/glyph.txt"), std::string("A\0B\n", 4));

  writeFile(folder / "new.txt", "only in the working copy");
  {
    LogLines log;
    KWError error;
    EXPECT_FALSE(repository->dataForHEADVersionOfFile("new.txt", &error));
    EXPECT_EQ(error.domain, "libgit2");
    EXPECT_EQ(error.code, GIT_ENOTFOUND);
    EXPECT_TRUE(log.contains("-[KWRepository dataForHEADVersionOfFile:error:]  Failed to get tree "
                             "entry for 'new.txt': "));
  }
  {
    LogLines log;
    KWError error;
    EXPECT_FALSE(repository->dataForHEADVersionOfFile("a/b", &error));
    EXPECT_EQ(error.domain, KWRepositoryErrorDomain);
    EXPECT_EQ(error.code, KWRepositoryErrorNotABlob);
    // The log line must name the tree object found at the path.
    const std::string tree = git(folder, {"rev-parse", "HEAD:a/b"}).substr(0, 40);
    EXPECT_TRUE(log.contains("-[KWRepository dataForHEADVersionOfFile:error:]  Expected Git object "
                             "<tree " +
                             tree + "> to be a blob."))
        << ::testing::PrintToString(log.lines);
  }
}

TEST_F(KWRepositoryTest, HEADCommitMatchesGit) {
  auto commit = repository->HEADCommitWithError();
  ASSERT_TRUE(commit);
  EXPECT_EQ(commit->SHA, head());
  // The message is stored with git's trailing newline.
  EXPECT_EQ(commit->message, "initial\n");
  // The root commit has no parents.
  EXPECT_TRUE(commit->parentSHAs.empty());
}

TEST(KWRepositoryEmpty, FirstCommitHasNoParentAndCreatesTheBranch) {
  // The folder does not exist yet and its name contains a space.
  fs::path folder = makeTemporaryFolder() / "new repository";
  auto repository = KWRepository::initEmptyRepositoryAtFileURL(folder);
  ASSERT_TRUE(repository);
  // The identity is set only now, after the repository exists.
  git(folder, {"config", "user.name", "Kern Tester"});
  git(folder, {"config", "user.email", "tester@example.com"});
  EXPECT_TRUE(repository->isHEADUnborn());
  {
    LogLines log;
    KWError error;
    // An unborn HEAD has no commit, so reading it fails with a libgit2 error and a log line.
    EXPECT_FALSE(repository->HEADCommitWithError(&error));
    EXPECT_EQ(error.domain, "libgit2");
    EXPECT_TRUE(
        log.contains("-[KWRepository HEADCommitWithError:]  Failed to get HEAD reference."));
    EXPECT_FALSE(repository->dataForHEADVersionOfFile("font.kernwright"));
  }

  writeFile(folder / "font.kernwright", "v1\n");
  KWError error;
  auto commit = repository->stageAndCommitFile("font.kernwright", "First", &error);
  ASSERT_TRUE(commit) << error.message();
  EXPECT_TRUE(commit->parentSHAs.empty());
  EXPECT_FALSE(repository->isHEADUnborn());

  const std::string branch = git(folder, {"symbolic-ref", "HEAD"});
  // symbolic-ref names the branch followed by a newline, cut off before rev-parse; the branch
  // points at the first commit, so that commit created it.
  EXPECT_EQ(git(folder, {"rev-parse", branch.substr(0, branch.size() - 1)}), commit->SHA + "\n");
  // %P is empty for a root commit, hence nothing before the bar.
  EXPECT_EQ(git(folder, {"log", "--format=%P|%s"}), "|First\n");
  EXPECT_EQ(repository->dataForHEADVersionOfFile("font.kernwright"), "v1\n");
  git(folder, {"fsck", "--strict"});

  auto second = repository->stageAndCommitData("v2\n", "font.kernwright", "Second");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->parentSHAs, std::vector<std::string>{commit->SHA});
}

TEST(KWRepositoryEmpty, MissingIdentityFailsWithInstructionsBeforeAnythingIsStaged) {
  // HOME is an empty folder and the system config is off, so only the repository's own config
  // could name the user.
  for (const auto& config : std::vector<std::vector<std::string>>{
           {}, {"user.name", "Only A Name"}, {"user.email", "only@example.com"}}) {
    SCOPED_TRACE(::testing::PrintToString(config));
    fs::path folder = makeTemporaryFolder();
    git(folder, {"init", "-q"});
    if (!config.empty())
      git(folder, {"config", config[0], config[1]});
    auto repository = KWRepository::initRepoWithURL(folder);
    ASSERT_TRUE(repository);

    LogLines log;
    KWError error;
    EXPECT_FALSE(repository->stageAndCommitData("v1\n", "font.kernwright", "First", &error));
    EXPECT_EQ(error.domain, KWRepositoryErrorDomain);
    EXPECT_EQ(error.code, KWRepositoryErrorMissingIdentity);
    EXPECT_THAT(error.failureReason, HasSubstr("git config --global user.name \"Your Name\""));
    EXPECT_THAT(error.failureReason, HasSubstr("git config --global user.email"));
    EXPECT_TRUE(log.contains(
        "-[KWRepository commitStagedChangesWithMessage:error:]  Failed to create commit: "));

    // HEAD is still unborn.
    EXPECT_NE(runGit(folder, {"rev-parse", "--verify", "-q", "HEAD"}).status, 0);
    // The index is empty, so the identity check ran before anything was staged.
    EXPECT_EQ(git(folder, {"ls-files", "--stage"}), "");
  }
}

TEST(KWRepositoryEmpty, CreateInTemporaryFolderAndRemove) {
  // With no name, the repository is made directly inside the system temporary directory.
  auto repository = KWRepository::initEmptyRepositoryInTemporaryDirectoryWithName(std::nullopt);
  ASSERT_TRUE(repository);
  const fs::path folder = repository->fileURL();
  EXPECT_TRUE(fs::is_directory(folder / ".git"));
  EXPECT_EQ(fs::canonical(folder.parent_path()), fs::canonical(fs::temp_directory_path()));
  // removeWithError deletes the whole folder, working copy included.
  EXPECT_TRUE(repository->removeWithError());
  EXPECT_FALSE(fs::exists(folder));
}

TEST(KWRepositoryEmpty, InitialisingEmptiesTheFolderFirst) {
  fs::path folder = makeGitRepository();
  writeFile(folder / "old/file.txt", "old");
  // The folder already held a repository with a commit and another file; both are gone afterwards.
  auto repository = KWRepository::initEmptyRepositoryAtFileURL(folder);
  ASSERT_TRUE(repository);
  EXPECT_FALSE(fs::exists(folder / "old"));
  EXPECT_TRUE(repository->isHEADUnborn());

  LogLines log;
  KWError untouched{"unchanged", 7, "", ""};
  // An empty path is refused with only a log line; the error passed in keeps its values.
  EXPECT_FALSE(KWRepository::initEmptyRepositoryAtFileURL({}, &untouched));
  EXPECT_TRUE(
      log.contains("-[KWRepository initEmptyRepositoryAtFileURL:error:]  fileURL must not be nil"));
  EXPECT_EQ(untouched.domain, "unchanged");
}

} // namespace
} // namespace kw
