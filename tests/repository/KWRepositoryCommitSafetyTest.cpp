// Commits of one file's bytes in real repositories: every situation in which git would refuse,
// or in which a commit would lose someone's work, is refused with nothing changed (git reports
// the same HEAD, branches, reflog, index and working copy before and after); the commits that
// go ahead keep git's conventions (filters, modes, hooks, signing, reflog).

#include "KWGitTestSupport.h"
#include "repository/KWChildProcess.h"
#include "repository/KWPrivateTemporaryFolder.h"
#include "repository/KWRepository.h"

#include <cstdlib>
#include <functional>
#include <git2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using namespace kw::test;
using ::testing::HasSubstr;

// The path every commit in this file writes; expected messages such as "git restore --staged
// font.kernwright" name it, so renaming it changes those strings too.
constexpr const char* kFont = "font.kernwright";
// SetUp commits these bytes, so they are HEAD's version in every test; only the familyName line
// differs from kChosenBytes, which is why the diff stat below counts one insertion and one
// deletion.
const std::string kHeadBytes = "{\n  \"formatVersion\": 1,\n  \"familyName\": \"Head\"\n}\n";
const std::string kChosenBytes = "{\n  \"formatVersion\": 1,\n  \"familyName\": \"Chosen\"\n}\n";

class KWRepositoryCommitSafetyTest : public ::testing::Test {
public: // the table of cases below prepares situations through these
  // Made when the fixture is built; RefusalsChangeNothing replaces it with a fresh repository for
  // each case and runs SetUp again, which also replaces repository.
  fs::path folder = makeGitRepository();
  std::unique_ptr<KWRepository> repository;

  void SetUp() override {
    writeFile(folder / kFont, kHeadBytes);
    writeFile(folder / "other.txt", "other\n");
    git(folder, {"add", "."});
    git(folder, {"commit", "-q", "-m", "initial"});
    // Opened after the initial commit, so HEAD is born and main exists for the checkouts in
    // commitOnSideBranch.
    repository = KWRepository::initRepoWithURL(folder);
    ASSERT_TRUE(repository);
  }

  // rev-parse prints the 40 hex digits of a SHA-1 object name and then a newline; the substring
  // drops the newline.
  std::string head() { return git(folder, {"rev-parse", "HEAD"}).substr(0, 40); }

  // A commit on a side branch changing `file`, the main branch checked out again.
  void commitOnSideBranch(const std::string& file, const std::string& bytes) {
    git(folder, {"checkout", "-q", "-b", "side"});
    writeFile(folder / file, bytes);
    git(folder, {"commit", "-q", "-am", "side"});
    // Going back to main lets the merge, cherry-pick and conflict cases work from main with side
    // as the other line of history.
    git(folder, {"checkout", "-q", "main"});
  }

  std::optional<KWGitCommit> commitChosen(const std::string& base, KWError* error,
                                          const std::string& bytes = kChosenBytes) {
    // The base commit is paired with the path as the commit the bytes are said to be built on; the
    // HEADMoved case shows the commit is refused when this differs from the current HEAD.
    return repository->stageAndCommitData(bytes, kFont, "Chosen changes", {base, kFont}, error);
  }
};

// One refusal: setUp prepares a fresh repository, code is the expected error code in
// KWRepositoryErrorDomain, and mentions must be a substring of the message; the empty default
// matches every message, so cases without one check only the code.
struct RefusalCase {
  const char* name;
  // Prepares the situation; answers the commit the bytes were built on (empty: HEAD now).
  std::function<std::string(KWRepositoryCommitSafetyTest&, const fs::path&)> setUp;
  long code;
  const char* mentions = "";
  // Only the nothing-to-commit case passes other bytes, kHeadBytes.
  std::string bytes = kChosenBytes;
};

TEST_F(KWRepositoryCommitSafetyTest, RefusalsChangeNothing) {
  const std::vector<RefusalCase> cases = {
      {"another process committed the file after it was loaded",
       [](auto& t, const fs::path& f) {
         // Taken before the other commit, so the base handed back is one commit behind HEAD when
         // our commit is tried.
         std::string loaded = t.head();
         writeFile(f / kFont, "{\n  \"formatVersion\": 1,\n  \"familyName\": \"Theirs\"\n}\n");
         git(f, {"commit", "-q", "-am", "theirs"});
         return loaded;
       },
       KWRepositoryErrorHEADMoved, "HEAD has moved"},
      {"staged work on the same file",
       [](auto&, const fs::path& f) {
         // These staged bytes differ from both the HEAD bytes and the chosen bytes, so a commit
         // would either drop them or record them unseen.
         writeFile(f / kFont, "staged work\n");
         git(f, {"add", kFont});
         return std::string();
       },
       KWRepositoryErrorStagedChanges, "git restore --staged font.kernwright"},
      {"staged deletion of the file (git rm --cached)",
       [](auto&, const fs::path& f) {
         // Removes only the index entry; the working file stays, so the index holds a staged
         // deletion of the very path being committed.
         git(f, {"rm", "-q", "--cached", kFont});
         return std::string();
       },
       KWRepositoryErrorStagedChanges},
      {"unfinished merge without conflicts",
       [](auto& t, const fs::path& f) {
         t.commitOnSideBranch("other.txt", "side\n");
         // side changed only other.txt, so this merge stops without conflicts but leaves a merge
         // in progress.
         git(f, {"merge", "-q", "--no-commit", "--no-ff", "side"});
         return std::string();
       },
       KWRepositoryErrorOperationInProgress, "git merge --abort"},
      {"merge stopped on a conflict",
       [](auto& t, const fs::path& f) {
         t.commitOnSideBranch(kFont, "side\n");
         writeFile(f / kFont, "main\n");
         git(f, {"commit", "-q", "-am", "main"});
         // Both branches changed the same line of the font file, so the merge stops on a conflict;
         // runGit is used and its result ignored because the command is expected to fail.
         runGit(f, {"merge", "side"});
         return std::string();
       },
       KWRepositoryErrorOperationInProgress, "A merge"},
      {"cherry-pick stopped on a conflict",
       [](auto& t, const fs::path& f) {
         t.commitOnSideBranch(kFont, "side\n");
         writeFile(f / kFont, "main\n");
         git(f, {"commit", "-q", "-am", "main"});
         // The same conflicting histories as the merge case, this time leaving a cherry-pick in
         // progress.
         runGit(f, {"cherry-pick", "side"});
         return std::string();
       },
       KWRepositoryErrorOperationInProgress, "git cherry-pick --abort"},
      {"revert stopped on a conflict",
       [](auto&, const fs::path& f) {
         writeFile(f / kFont, "first\n");
         git(f, {"commit", "-q", "-am", "first"});
         writeFile(f / kFont, "second\n");
         git(f, {"commit", "-q", "-am", "second"});
         // Reverting "first" conflicts because "second" changed the same line afterwards, which
         // leaves a revert in progress.
         runGit(f, {"revert", "--no-edit", "HEAD~1"});
         return std::string();
       },
       KWRepositoryErrorOperationInProgress, "git revert --abort"},
      {"rebase stopped halfway",
       [](auto&, const fs::path& f) {
         writeFile(f / "other.txt", "second\n");
         git(f, {"commit", "-q", "-am", "second"});
         git(f, {"-c", "sequence.editor=sed -i 1ibreak", "rebase", "-q", "-i", "HEAD~1"});
         return std::string();
       },
       KWRepositoryErrorOperationInProgress, "git rebase --abort"},
      {"no user identity",
       [](auto&, const fs::path& f) {
         // The case expects a missing identity, so the email in the repository's own config is the
         // only one these test repositories see.
         git(f, {"config", "--unset", "user.email"});
         return std::string();
       },
       KWRepositoryErrorMissingIdentity, "git config --global user.email"},
      {"the chosen changes leave the HEAD version as it is",
       [](auto&, const fs::path&) { return std::string(); }, KWRepositoryErrorNothingToCommit,
       "nothing to commit", kHeadBytes},
      {"a failing pre-commit hook",
       [](auto&, const fs::path& f) {
         // The hook's standard error must reach the error message, as the mention checks.
         writeHook(f, "pre-commit", "echo 'lint: kerning of A V looks wrong' >&2\nexit 1\n");
         return std::string();
       },
       KWRepositoryErrorHookFailed, "kerning of A V looks wrong"},
      {"a failing pre-commit hook while the same bytes were already staged",
       [](auto&, const fs::path& f) {
         // The chosen bytes are already staged and the working copy holds yet other bytes; after
         // the hook fails the index must still hold the staged chosen bytes, which repositoryState
         // compares.
         writeFile(f / kFont, kChosenBytes);
         git(f, {"add", kFont});
         writeFile(f / kFont, kHeadBytes + "more\n");
         writeHook(f, "pre-commit", "exit 1\n");
         return std::string();
       },
       KWRepositoryErrorHookFailed},
      {"a failing commit-msg hook",
       [](auto&, const fs::path& f) {
         // This hook writes to standard output, not standard error; the error message must still
         // carry its text.
         writeHook(f, "commit-msg", "echo 'subject needs an issue number'\nexit 1\n");
         return std::string();
       },
       KWRepositoryErrorHookFailed, "subject needs an issue number"},
      {"signing asked for and the program fails",
       [](auto&, const fs::path& f) {
         git(f, {"config", "commit.gpgsign", "true"});
         // The false command exits with failure, so the configured signing program always fails.
         git(f, {"config", "gpg.program", "false"});
         return std::string();
       },
       KWRepositoryErrorSigningFailed, "failed to sign"},
      {"signing asked for in a format this program cannot make",
       [](auto&, const fs::path& f) {
         git(f, {"config", "commit.gpgsign", "true"});
         // An SSH signature format is asked for; the refusal names the setting that turns signing
         // off.
         git(f, {"config", "gpg.format", "ssh"});
         return std::string();
       },
       KWRepositoryErrorSigningFailed, "commit.gpgsign false"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own repository so the state one case leaves cannot decide another.
    folder = makeGitRepository();
    SetUp();
    std::string base = c.setUp(*this, folder);
    // An empty answer means the bytes are built on the HEAD the setup left.
    if (base.empty())
      base = runGit(folder, {"rev-parse", "HEAD"}).output.substr(0, 40);
    // Taken after the setup and before the commit, so only what the commit call does can make the
    // comparison at the end fail.
    const std::string before = repositoryState(folder);
    // Read separately so a change to the working file is reported apart from the rest of the
    // state.
    const std::string workingBytes = readFile(folder / kFont);

    KWError error;
    EXPECT_FALSE(commitChosen(base, &error, c.bytes));
    EXPECT_EQ(error.code, c.code) << error.message();
    EXPECT_EQ(error.domain, KWRepositoryErrorDomain) << error.message();
    EXPECT_THAT(error.message(), HasSubstr(c.mentions));

    EXPECT_EQ(repositoryState(folder), before);
    EXPECT_EQ(readFile(folder / kFont), workingBytes);
    // fsck checks the object database after the refusal; --no-dangling keeps objects that were
    // written but never referenced out of its listing.
    git(folder, {"fsck", "--no-dangling"});
  }
}

// A pre-commit hook makes another commit and moves HEAD to it while our commit runs; ours is
// refused, the hook's commit stays on top of initial, the index gets its earlier entries back and
// HEAD still holds the HEAD bytes.
TEST_F(KWRepositoryCommitSafetyTest, TheRacingCommitKeepsItsPlaceAndOurEntryIsPutBack) {
  const std::string indexBefore = git(folder, {"ls-files", "--stage"});
  // commit-tree builds a commit with HEAD's tree and HEAD as parent, reading its message "racing"
  // from standard input; update-ref then moves HEAD to it with a reflog entry.
  writeHook(folder, "pre-commit",
            "commit=$(echo racing | git commit-tree $(git rev-parse HEAD^{tree}) -p HEAD)\n"
            "git update-ref -m racing HEAD $commit\n");
  const std::string base = head();
  KWError error;
  EXPECT_FALSE(commitChosen(base, &error));
  // %s prints one subject per commit, newest first: only the hook's commit sits above initial,
  // none of ours.
  EXPECT_EQ(git(folder, {"log", "--format=%s"}), "racing\ninitial\n");
  EXPECT_EQ(git(folder, {"ls-files", "--stage"}), indexBefore);
  EXPECT_EQ(git(folder, {"show", std::string("HEAD:") + kFont}), kHeadBytes);
}

TEST_F(KWRepositoryCommitSafetyTest, CommitOnTheLoadedHeadRecordsItLikeGit) {
  // The entry is executable in the index: the commit keeps the mode.
  git(folder, {"update-index", "--chmod=+x", kFont});
  git(folder, {"commit", "-q", "-m", "executable"});
  const std::string base = head();
  KWError error;
  auto commit = commitChosen(base, &error);
  ASSERT_TRUE(commit) << error.message();
  // Exactly one parent, the loaded base.
  EXPECT_EQ(commit->parentSHAs, std::vector<std::string>{base});
  EXPECT_EQ(git(folder, {"show", std::string("HEAD:") + kFont}), kChosenBytes);
  // The first six characters of ls-tree output are the mode; 100755 shows the executable bit set
  // above was kept.
  EXPECT_EQ(git(folder, {"ls-tree", "HEAD", kFont}).substr(0, 6), "100755");
  // %gs is the reflog subject; "commit: " followed by the subject is the form git commit writes.
  EXPECT_EQ(git(folder, {"reflog", "-1", "--format=%gs"}), "commit: Chosen changes\n");
  // The working copy still holds the HEAD bytes; the index agrees with the commit.
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), " M font.kernwright\n");
  // --strict also checks the format of the new objects, such as the mode in the tree entry.
  git(folder, {"fsck", "--strict"});
}

TEST_F(KWRepositoryCommitSafetyTest, TheSameBytesStagedEarlierAreNotInTheWay) {
  writeFile(folder / kFont, kChosenBytes);
  git(folder, {"add", kFont});
  KWError error;
  // The index already agrees with the chosen bytes, so this is no staged-changes refusal;
  // afterwards HEAD, index and working copy all hold the chosen bytes and status prints nothing.
  ASSERT_TRUE(commitChosen(head(), &error)) << error.message();
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
}

TEST_F(KWRepositoryCommitSafetyTest, LineEndingsFollowTheRepositorysFilters) {
  const std::string crlf = "{\r\n  \"formatVersion\": 1,\r\n  \"familyName\": \"Chosen\"\r\n}\r\n";
  // Without any conversion configured, CRLF bytes are stored as they are.
  ASSERT_TRUE(commitChosen(head(), nullptr, crlf));
  // Stored exactly as given, carriage returns included.
  EXPECT_EQ(git(folder, {"show", std::string("HEAD:") + kFont}), crlf);

  // With eol=crlf the repository stores LF and checks out CRLF; the HEAD version is read the
  // way it is checked out, and CRLF bytes are stored as LF.
  writeFile(folder / ".gitattributes", "*.kernwright text eol=crlf\n");
  git(folder, {"add", ".gitattributes"});
  writeFile(folder / kFont, kHeadBytes);
  git(folder, {"add", kFont});
  git(folder, {"commit", "-q", "-m", "normalise"});
  auto version = repository->HEADVersionOfFile(kFont);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->data, "{\r\n  \"formatVersion\": 1,\r\n  \"familyName\": \"Head\"\r\n}\r\n");
  // The version also records the commit it was read from, the current HEAD.
  EXPECT_EQ(version->commitSHA, head());
  KWError error;
  ASSERT_TRUE(commitChosen(head(), &error, crlf)) << error.message();
  EXPECT_EQ(git(folder, {"show", std::string("HEAD:") + kFont}), kChosenBytes);
  // Only the familyName line differs between the two stored versions; had CRLF been stored, every
  // line would count as changed.
  EXPECT_EQ(git(folder, {"diff", "--stat", "HEAD~1", "HEAD"}),
            " font.kernwright | 2 +-\n 1 file changed, 1 insertion(+), 1 deletion(-)\n");
}

TEST_F(KWRepositoryCommitSafetyTest, HooksRunAsGitRunsThem) {
  // Records which paths are staged and which index file the hook is given.
  writeHook(folder, "pre-commit",
            "git diff --cached --name-only > .git/pre-commit.log\n"
            "echo \"$GIT_INDEX_FILE\" >> .git/pre-commit.log\n");
  // $2 is the message source git passes to this hook; message is what git commit passes when the
  // message comes from -m.
  writeHook(folder, "prepare-commit-msg", "echo \"$2\" > .git/prepare.log\n");
  // Appends a trailer to the message file named by $1; the commit must be made from the edited
  // file.
  writeHook(folder, "commit-msg", "printf '\\n\\nReviewed: yes\\n' >> \"$1\"\n");
  // Runs after the commit, so the subject it logs is the new commit's.
  writeHook(folder, "post-commit", "git log -1 --format=%s > .git/post-commit.log\n");
  KWError error;
  auto commit = commitChosen(head(), &error);
  ASSERT_TRUE(commit) << error.message();
  // The pre-commit hook saw the staged bytes in the repository's index.
  std::string preCommit = readFile(folder / ".git/pre-commit.log");
  EXPECT_THAT(preCommit, HasSubstr("font.kernwright\n"));
  EXPECT_THAT(preCommit, HasSubstr(".git/index\n"));
  EXPECT_EQ(readFile(folder / ".git/prepare.log"), "message\n");
  // The trailer added by the commit-msg hook is part of the recorded message.
  EXPECT_EQ(commit->message, "Chosen changes\n\nReviewed: yes\n");
  EXPECT_EQ(readFile(folder / ".git/post-commit.log"), "Chosen changes\n");
}

TEST_F(KWRepositoryCommitSafetyTest, SignsWithTheConfiguredProgramAsGitDoes) {
  // A stand-in for gpg that records what it was given and answers as gpg does.
  fs::path program = folder / ".git/fake-gpg";
  writeFile(program, "#!/bin/sh\n"
                     "echo \"$@\" > \"$0.args\"\n"
                     "cat > \"$0.payload\"\n"
                     "echo '[GNUPG:] BEGIN_SIGNING H8' >&2\n"
                     "echo '[GNUPG:] SIG_CREATED D 22 8 00 1700000000 ABCDEF' >&2\n"
                     "cat <<'END'\n"
                     "-----BEGIN PGP SIGNATURE-----\n\nZmFrZQ==\n-----END PGP SIGNATURE-----\n"
                     "END\n");
  // owner_all gives the owner read, write and execute permission, so the script can be run.
  fs::permissions(program, fs::perms::owner_all);
  git(folder, {"config", "commit.gpgsign", "true"});
  git(folder, {"config", "gpg.program", program.string()});
  const std::string base = head();
  KWError error;
  auto commit = commitChosen(base, &error);
  ASSERT_TRUE(commit) << error.message();
  // The arguments must be those git passes: status lines on descriptor 2 and a detached, armored
  // signature made with the committer's identity as the key.
  EXPECT_EQ(readFile(fs::path(program.string() + ".args")),
            "--status-fd=2 -bsau Kern Tester <tester@example.com>\n");
  std::string object = git(folder, {"cat-file", "commit", "HEAD"});
  // In the commit object the signature is a gpgsig header whose following lines start with a
  // space, so the empty line inside the armor shows as a single space.
  EXPECT_THAT(object, HasSubstr("\ngpgsig -----BEGIN PGP SIGNATURE-----\n \n ZmFrZQ==\n"));
  // What was signed is the commit without its signature.
  std::string unsigned_ = object;
  unsigned_.erase(unsigned_.find("gpgsig "),
                  unsigned_.find("-----END PGP SIGNATURE-----\n") + 28 - unsigned_.find("gpgsig "));
  EXPECT_EQ(readFile(fs::path(program.string() + ".payload")), unsigned_);
  // The signed commit sits directly on the base.
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD~1"}).substr(0, 40), base);
  EXPECT_EQ(git(folder, {"reflog", "-1", "--format=%gs"}), "commit: Chosen changes\n");
  // The branch's own reflog gets the same entry as HEAD's.
  EXPECT_EQ(git(folder, {"reflog", "-1", "--format=%gs", "main"}), "commit: Chosen changes\n");
  git(folder, {"fsck", "--strict"});
}

TEST_F(KWRepositoryCommitSafetyTest, ARealGpgSignatureVerifies) {
  // started is false when gpg cannot be launched, so the test is skipped instead of failing.
  if (!KWChildProcess{{"gpg", "--version"}}.run().started)
    GTEST_SKIP() << "gpg is not installed";
  // A short private folder: gpg-agent's socket paths must fit into a socket address.
  auto home = KWPrivateTemporaryFolder::create();
  ASSERT_TRUE(home);
  // The third argument 1 replaces any existing value; both gpg below and the gpg git starts use
  // this key folder.
  setenv("GNUPGHOME", home->path().c_str(), 1);
  // A signing key with an empty passphrase and no expiry, its user ID equal to the committer, so
  // git's default key choice finds it without a prompt.
  KWChildProcessResult key = KWChildProcess{
      {"gpg", "--batch", "--quiet", "--passphrase", "", "--quick-gen-key",
       "Kern Tester <tester@example.com>", "ed25519", "sign",
       "never"}}.run();
  ASSERT_EQ(key.status, 0) << key.errors;
  git(folder, {"config", "commit.gpgsign", "true"});
  KWError error;
  auto commit = commitChosen(head(), &error);
  // EXPECT rather than ASSERT lets the cleanup below still run when the commit fails.
  EXPECT_TRUE(commit) << error.message();
  EXPECT_EQ(runGit(folder, {"verify-commit", "HEAD"}).status, 0);
  // The agent gpg started for this key folder ends with it.
  KWChildProcess{{"gpgconf", "--kill", "all"}}.run();
  // Later tests in the process would otherwise still point gpg at this key folder.
  unsetenv("GNUPGHOME");
}

TEST_F(KWRepositoryCommitSafetyTest, StagedPathsAreWhatTheCommitAlsoRecords) {
  writeFile(folder / "notes/new.txt", "new\n");
  git(folder, {"add", "notes/new.txt"});
  git(folder, {"rm", "-q", "--cached", "other.txt"});
  // Sorted by path, and the staged deletion counts as a staged path.
  EXPECT_EQ(repository->stagedPaths(), (std::vector<std::string>{"notes/new.txt", "other.txt"}));
  auto commit = commitChosen(head(), nullptr);
  ASSERT_TRUE(commit);
  // The commit records everything staged, not only the font file.
  EXPECT_EQ(repository->pathsChangedByCommit(commit->SHA),
            (std::vector<std::string>{"font.kernwright", "notes/new.txt", "other.txt"}));
  // After the commit the index matches HEAD, so nothing is staged.
  EXPECT_EQ(repository->stagedPaths(), std::vector<std::string>{});
}

TEST_F(KWRepositoryCommitSafetyTest, RepositoryIsFoundFromASubfolder) {
  fs::create_directories(folder / "fonts/sub");
  // initRepoWithURL does not search upwards; discovery does.
  EXPECT_FALSE(KWRepository::initRepoWithURL(folder / "fonts/sub"));
  auto found = KWRepository::discoverRepositoryFromURL(folder / "fonts/sub");
  ASSERT_TRUE(found);
  // Both sides are made canonical so symbolic links in the temporary path cannot make the same
  // folder compare unequal.
  EXPECT_EQ(fs::canonical(found->fileURL()), fs::canonical(folder));
}

TEST_F(KWRepositoryCommitSafetyTest, ListingMatchesGitStatusAfterRmCached) {
  git(folder, {"rm", "-q", "--cached", kFont});
  // git reports the path twice: a staged deletion and an untracked working file.
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "D  font.kernwright\n?? font.kernwright\n");
  auto deltas = repository->changeListing();
  ASSERT_TRUE(deltas);
  // changeListing gives the same two entries in the same order, with the file as both old and new
  // path.
  EXPECT_EQ(*deltas, (std::vector<KWGitDelta>{{kFont, kFont, KWGitDeltaDeleted},
                                              {kFont, kFont, KWGitDeltaUntracked}}));
}

// A tree is written only of objects that exist, as git refuses to write one: an index entry
// naming a missing blob (a damaged index, an interrupted tool) commits nothing.
TEST_F(KWRepositoryCommitSafetyTest, AnIndexEntryWithoutItsObjectCommitsNothing) {
  const std::string before = head();
  git(folder, {"update-index", "--add", "--cacheinfo",
               "100644,eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee,ghost.txt"});
  KWError error;
  // The commit fails while writing the tree and reports a message.
  EXPECT_FALSE(repository->commitStagedChangesWithMessage("ghost", &error));
  EXPECT_FALSE(error.message().empty());
  // HEAD did not move.
  EXPECT_EQ(head(), before);
}

} // namespace
} // namespace kw
