// The commit and discard workflow end to end on real repositories: real files, the real reader
// and canonical writer, git as the oracle. The comparison is a small stand-in over three font
// settings, so these tests pin the workflow, not the comparers.

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "documents/KWDocument.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWFontGenerator.h"
#include "repository/KWDiscardHistory.h"
#include "repository/KWGitTestSupport.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWAppliedRowsCheck.h"
#include "workflow/KWCommitControlsView.h"
#include "workflow/KWDifferenceRows.h"
#include "workflow/KWDiscardSelectedChanges.h"
#include "workflow/KWRepositoryWorkflow.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::readFile;

// The font's path relative to the repository root; indexPathForPath, git show HEAD:path and the
// status checks all take it in this form.
constexpr const char* kFontPath = "fonts/Test.kernwright";
// The three settings the comparison reads; SetUp changes every one of them in the working copy, so
// a fresh comparison yields three leaves under one group.
const char* const kKeys[] = {"familyName", "versionMajor", "unitsPerEm"};

// One "Font" group with a leaf per differing setting, titled by its key.
KWDifferenceList settingsComparison(KWFont& left, KWFont& right,
                                    const KWRepositoryDifference::MasterList&,
                                    const KWRepositoryDifference::MasterList&) {
  // Leaves are gathered in kKeys order and titled by their key, so the rows read familyName,
  // versionMajor, unitsPerEm, and selectors such as "Font/unitsPerEm" depend on these titles.
  KWDifferenceList leaves;
  for (const char* key : kKeys) {
    Value l = left.valueForKey(key), r = right.valueForKey(key);
    // Equal values make no leaf: once familyName and unitsPerEm are committed, only versionMajor
    // still differs and the group has one child.
    if (l == r)
      continue;
    // Each leaf carries both fonts as its objects plus the two raw values, with KWChangeChange as
    // its change.
    auto leaf = std::make_shared<KWDifferenceKeyValue>(
        key, Value(left.shared_from_this()), Value(right.shared_from_this()), l, r, KWChangeChange);
    leaf->setTitle(key);
    leaves.push_back(leaf);
  }
  // With no difference at all the result is an empty list rather than an empty "Font" group, so a
  // clean file shows no rows.
  if (leaves.empty())
    return {};
  return {KWDifferenceGroup::make("Font", leaves)};
}

// Replaces each LF by CRLF one character at a time, so "a\nb" becomes "a\r\nb"; a CR already
// before an LF is kept and gets a second one, so it suits LF-only text such as the canonical
// writer's output here.
std::string withCRLF(const std::string& text) {
  std::string converted;
  for (char c : text)
    converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return converted;
}

// Controls view whose setters do nothing except record each list of other staged paths, in call
// order, so a test can compare the first and last lists shown.
struct StagedPathsView : KWCommitControlsView {
  std::vector<std::vector<std::string>> shown;
  void setMessageFieldEnabled(bool) override {}
  void setCommitButtonEnabled(bool) override {}
  void setMessageText(const std::string&) override {}
  void setOtherStagedPaths(const std::vector<std::string>& paths) override {
    shown.push_back(paths);
  }
};

// Alert presenter double: errors are kept in order for later checks, and each destructive
// confirmation is counted and answered with answer, which tests flip to model Cancel or Discard.
struct Alerts : KWAlertPresenter {
  std::vector<KWError> errors;
  int confirmations = 0;
  bool answer = true;
  void presentError(const KWError& error) override { errors.push_back(error); }
  bool confirmDestructiveCommand(const KWConfirmation&) override {
    ++confirmations;
    return answer;
  }
};

// Writes through the canonical writer; a failure is a non-fatal expectation that prints the error,
// and the string is still returned so the test goes on and fails on its comparison.
std::string canonical(const KWFont& font) {
  std::string json;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, json, &error)) << error.message();
  return json;
}

// Reads through the real reader under the name "test"; on failure the expectation prints the error
// and the empty pointer is returned.
std::shared_ptr<KWFont> parse(const std::string& json) {
  KWError error;
  auto font = KWFontFromJSON(json, "test", &error);
  EXPECT_TRUE(font) << error.message();
  return font;
}

} // namespace

// Each test gets a new git repository holding one committed font, a working copy that differs in
// all three settings, and a workflow already opened on that folder.
class KWCommitWorkflowTest : public ::testing::Test {
protected:
  // Members initialise in declaration order: folder before fontFile, and difference before
  // workflow, which is given it.
  fs::path folder = test::makeGitRepository();
  fs::path fontFile = folder / kFontPath;
  // Set, every later comparison also reports a change nobody made, as a faulty merge would.
  bool phantomRow = false;
  // The callback reads phantomRow on every call, so setting the flag mid-test changes only
  // comparisons made afterwards, such as the ones a commit or a discard runs on its merged font.
  std::shared_ptr<KWRepositoryDifference> difference = std::make_shared<KWRepositoryDifference>(
      [this](KWFont& left, KWFont& right, const KWRepositoryDifference::MasterList& l,
             const KWRepositoryDifference::MasterList& r) {
        KWDifferenceList groups = settingsComparison(left, right, l, r);
        if (!phantomRow)
          return groups;
        // The phantom styleName row sits in its own "Phantom" group, so it never matches a
        // selector of the real settings.
        auto phantom = std::make_shared<KWDifferenceKeyValue>(
            "styleName", Value(left.shared_from_this()), Value(right.shared_from_this()),
            Value(std::string("Bold")), Value(std::string("Regular")), KWChangeChange);
        phantom->setTitle("styleName");
        groups.push_back(KWDifferenceGroup::make("Phantom", {phantom}));
        return groups;
      });
  // The workflow shares this difference object, whose markedState and setFilter the tests also use
  // directly.
  KWRepositoryWorkflow workflow{difference};
  Alerts alerts;
  // headBytes is the committed canonical text and workingBytes the text written over it; files and
  // git blobs are compared against these byte for byte.
  std::string headBytes, workingBytes;

  void SetUp() override {
    // Eight glyphs keep the font small; versionMajor and unitsPerEm keep the generator's values,
    // which tests read back with parse(headBytes), e.g. versionMajor 1 after a discard.
    KWFontGeneratorOptions options;
    options.glyphCount = 8;
    options.familyName = "Head Sans";
    auto font = KWFontGenerator(options).generate();
    headBytes = canonical(*font);
    test::writeFile(fontFile, headBytes);
    // After this commit HEAD holds headBytes; the working copy is then rewritten, so git sees the
    // font as modified and unstaged.
    git(folder, {"add", "-A"});
    git(folder, {"commit", "-q", "-m", "Add font"});

    // Changing all three settings makes the first comparison produce exactly three leaves, which
    // most tests assert before ticking any.
    font->familyName = "Work Sans";
    font->versionMajor = 7;
    font->unitsPerEm = 2048;
    workingBytes = canonical(*font);
    test::writeFile(fontFile, workingBytes);

    // With watching off, the listing only changes when the workflow refreshes it, so tests that
    // write files themselves call updateChangedFilesList.
    workflow.repositoryOutline().setWatchesRepository(false);
    // The test discards as a controller of the window would.
    workflow.main().listenToDiscardsFrom(this);
    workflow.setAlertPresenter(&alerts);
    // The URL is set last, so loading the changed-files list already has the alert presenter in
    // place.
    workflow.main().setRepositoryURL(folder);
  }

  // Selecting the font runs the comparison; when there is none, a static empty list is returned so
  // callers can index it, after the expectation has already failed.
  const KWDifferenceList& selectFont() {
    auto indexPath = workflow.repositoryOutline().indexPathForPath(kFontPath);
    EXPECT_TRUE(indexPath);
    workflow.repositoryOutline().setSelectionIndexPath(indexPath);
    EXPECT_TRUE(workflow.repositoryOutline().currentComparisonResults());
    static const KWDifferenceList none;
    const auto& results = workflow.repositoryOutline().currentComparisonResults();
    return results ? *results : none;
  }

  // Finds a row by its slash-separated title path and expects exactly one; it returns the node,
  // not the row, so the result outlives the table destroyed at the end of the call.
  KWDifferenceRef row(const KWDifferenceList& results, const std::string& titlePath) {
    const KWDifferenceRows table(results); // the selector's answers point into it
    auto rows = table.rowsForSelector(titlePath);
    EXPECT_EQ(rows.size(), 1u) << titlePath;
    return rows.empty() ? nullptr : rows[0]->node;
  }

  // Feeds the pane what the window would, in order: the marked state of the shared difference, the
  // message text, then the button press; with state 0 nothing is committed, as the untracked-file
  // test shows.
  void commit(const std::string& message) {
    auto& pane = workflow.commit();
    pane.didUpdateMarkedState(nullptr, difference->markedState());
    pane.controlTextDidChange(message);
    pane.handleCommit();
  }

  // The font's bytes as stored in HEAD, read with git show.
  std::string headVersion() { return git(folder, {"show", std::string("HEAD:") + kFontPath}); }

  // Same empty fallback as selectFont, but without selecting again, so it reads whatever results a
  // commit or discard left behind.
  const KWDifferenceList& currentResults() {
    static const KWDifferenceList none;
    const auto& results = workflow.repositoryOutline().currentComparisonResults();
    return results ? *results : none;
  }

  // Another program commits `font` as the new HEAD version; the working copy stays as it was.
  void commitFromAnotherProcess(const KWFont& font) {
    // The working bytes are read first so they can be put back after git commit -am has recorded
    // the given font; HEAD moves while the file on disk ends byte for byte as before.
    const std::string working = readFile(fontFile);
    test::writeFile(fontFile, canonical(font));
    git(folder, {"commit", "-q", "-am", "Theirs"});
    test::writeFile(fontFile, working);
  }
};

// Ticks two of the three leaves; HEAD must become old HEAD plus those two settings, and the
// working copy keeps all three changes.
TEST_F(KWCommitWorkflowTest, CommitOfSelectionChangesHeadByExactlyThoseDifferences) {
  const KWDifferenceList& results = selectFont();
  ASSERT_EQ(results.size(), 1u);
  ASSERT_EQ(results[0]->children()->size(), 3u);
  row(results, "Font/familyName")->setMarkedState(1);
  row(results, "Font/unitsPerEm")->setMarkedState(1);
  // The old HEAD hash must be the new commit's parent, so exactly one commit was added.
  std::string before = git(folder, {"rev-parse", "HEAD"});

  commit("Rename the family");
  EXPECT_TRUE(alerts.errors.empty()) << alerts.errors[0].message();
  // A successful commit clears the message field and disables the button.
  EXPECT_EQ(workflow.commit().messageText(), "");
  EXPECT_FALSE(workflow.commit().isCommitButtonEnabled());
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD~1"}), before);
  EXPECT_EQ(git(folder, {"log", "-1", "--format=%s"}), "Rename the family\n");

  // Old HEAD plus exactly the two ticked settings, byte for byte; the working copy untouched.
  auto expected = parse(headBytes);
  expected->familyName = "Work Sans";
  expected->unitsPerEm = 2048;
  EXPECT_EQ(headVersion(), canonical(*expected));
  EXPECT_EQ(readFile(fontFile), workingBytes);
  // Only the font path differs between the two commits.
  EXPECT_EQ(git(folder, {"diff", "--name-only", "HEAD~1", "HEAD"}), std::string(kFontPath) + "\n");

  // The remaining difference is versionMajor alone.
  const KWDifferenceList& again = selectFont();
  ASSERT_EQ(again.size(), 1u);
  ASSERT_EQ(again[0]->children()->size(), 1u);
  EXPECT_EQ(again[0]->children()->at(0)->title(), "versionMajor");
}

TEST_F(KWCommitWorkflowTest, CommitOfEverythingLeavesTheFileClean) {
  // Marking the group marks all three leaves, so HEAD becomes workingBytes exactly and git status
  // shows the font clean.
  selectFont()[0]->setMarkedState(1);
  commit("Everything");
  EXPECT_TRUE(alerts.errors.empty());
  EXPECT_EQ(headVersion(), workingBytes);
  EXPECT_EQ(git(folder, {"status", "--porcelain", "--", kFontPath}), "");
}

// versionMajor is ticked, then a "family" filter hides its row; the commit still takes it, so
// marks and not visible rows decide what is committed.
TEST_F(KWCommitWorkflowTest, CommitIncludesMarkedChangesHiddenByTheFilter) {
  const KWDifferenceList& results = selectFont();
  row(results, "Font/versionMajor")->setMarkedState(1);
  difference->setFilter("family");
  commit("Version");
  auto expected = parse(headBytes);
  expected->versionMajor = 7;
  EXPECT_EQ(headVersion(), canonical(*expected));
}

TEST_F(KWCommitWorkflowTest, DiscardOfSelectionChangesWorkingCopyByExactlyThose) {
  const KWDifferenceList& results = selectFont();
  KWDifferenceRows rows(results);
  auto selected = rows.rowsForSelector("Font/versionMajor");
  ASSERT_EQ(selected.size(), 1u);
  // nodesToApplyForRows turns the selected row numbers into the nodes the discard applies.
  KWDifferenceList nodes = rows.nodesToApplyForRows({selected[0]->number});

  // With confirmation refused the call returns false and the file is unchanged.
  alerts.answer = false;
  EXPECT_FALSE(KWDiscardSelectedChanges(nodes, &alerts, this));
  EXPECT_EQ(readFile(fontFile), workingBytes);

  alerts.answer = true;
  EXPECT_TRUE(KWDiscardSelectedChanges(nodes, &alerts, this));
  EXPECT_TRUE(alerts.errors.empty());
  // Confirmed, only versionMajor returns to HEAD's value 1; the other two working changes stay and
  // HEAD is untouched.
  auto expected = parse(workingBytes);
  expected->versionMajor = 1;
  EXPECT_EQ(readFile(fontFile), canonical(*expected));
  EXPECT_EQ(headVersion(), headBytes);
  // The save refreshed the listing and compared again.
  const auto& now = workflow.repositoryOutline().currentComparisonResults();
  ASSERT_TRUE(now);
  // Three differences less the discarded one leaves two children in the new comparison.
  EXPECT_EQ((*now)[0]->children()->size(), 2u);
}

// A whole-file discard also asks first; once confirmed the file equals headBytes, git status is
// empty and the changed-files list is empty.
TEST_F(KWCommitWorkflowTest, DiscardOfWholeFileRestoresHeadAndCancelKeepsIt) {
  selectFont();
  alerts.answer = false;
  EXPECT_FALSE(workflow.repositoryOutline().discardFileChanges());
  EXPECT_EQ(readFile(fontFile), workingBytes);

  alerts.answer = true;
  EXPECT_TRUE(workflow.repositoryOutline().discardFileChanges());
  EXPECT_EQ(readFile(fontFile), headBytes);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
  EXPECT_TRUE(workflow.repositoryOutline().changedFiles().empty());
}

// An untracked file has no HEAD version, so selecting it gives no comparison and no error, and the
// marked state stays 0.
TEST_F(KWCommitWorkflowTest, FileWithoutHeadVersionCannotBeCommitted) {
  test::writeFile(folder / "New.kernwright", workingBytes);
  workflow.repositoryOutline().updateChangedFilesList();
  auto& outline = workflow.repositoryOutline();
  outline.setSelectionIndexPath(outline.indexPathForPath("New.kernwright"));
  EXPECT_TRUE(alerts.errors.empty());
  EXPECT_FALSE(outline.currentComparisonResults());
  EXPECT_EQ(difference->markedState(), 0);

  std::string before = git(folder, {"rev-parse", "HEAD"});
  commit("Add new font");
  EXPECT_FALSE(workflow.commit().isCommitButtonEnabled());
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), before);

  // Called directly, it refuses rather than committing a stand-in font.
  KWError error;
  // Called directly, past the disabled button, the commit still returns false with an error and
  // leaves HEAD where it was.
  EXPECT_FALSE(workflow.commit().commitMarkedChangesWithMessage("Add new font", &error));
  EXPECT_EQ(error.domain, "com.letterwer.kernwright");
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), before);
}

TEST_F(KWCommitWorkflowTest, FailedSaveAfterDiscardIsPresentedAndListNotRefreshed) {
  const KWDifferenceList& results = selectFont();
  // kept holds the results from before; a different pointer afterwards shows the font was loaded
  // and compared again.
  auto kept = workflow.repositoryOutline().currentComparisonResults();
  // The font's folder becomes a plain file, so the save cannot succeed (even for root).
  fs::path moved = folder / "fonts-moved";
  // The real folder is moved aside and a plain file takes its name, so writing the font there
  // fails with ENOTDIR.
  fs::rename(fontFile.parent_path(), moved);
  test::writeFile(fontFile.parent_path(), "not a folder");
  KWDiscardSelectedChanges({row(results, "Font/familyName")}, &alerts, this);
  // The folder is put back before the checks, so readFile sees the original working copy.
  fs::remove(fontFile.parent_path());
  fs::rename(moved, fontFile.parent_path());
  // The save's own error comes first; the file is then loaded afresh, so the discard the user
  // was told failed is not kept in memory for a later save to write.
  ASSERT_GE(alerts.errors.size(), 1u);
  // Only the first alert is pinned to the save's own failure; alerts after it are allowed.
  EXPECT_EQ(alerts.errors[0].code, ENOTDIR) << alerts.errors[0].message();
  EXPECT_EQ(readFile(fontFile), workingBytes);
  EXPECT_NE(workflow.repositoryOutline().currentComparisonResults(), kept);
}

// Another program saves the font after it was loaded and before a discard saves it: the discard
// is refused, that save stays, and the comparison shows it.
TEST_F(KWCommitWorkflowTest, ADiscardNeverOverwritesASaveMadeSinceLoading) {
  const KWDifferenceList& results = selectFont();
  auto other = parse(workingBytes);
  other->familyName = "Editor Sans";
  const std::string othersBytes = canonical(*other);
  fs::path saved = test::makeTemporaryFolder() / "save";
  test::writeFile(saved, othersBytes);
  // A child process copies another editor's bytes over the font after it was loaded, outside the
  // workflow.
  pid_t editor = fork();
  if (editor == 0) {
    execl("/bin/cp", "cp", saved.c_str(), fontFile.c_str(), nullptr);
    // Reached only if execl fails; the parent then sees status 127 and the assertion stops the
    // test.
    _exit(127);
  }
  int raw = 0;
  waitpid(editor, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);

  // The discard finds the file changed since loading and refuses with
  // KWDocumentErrorFileChangedOnDisk; the other bytes stay and the new comparison shows "Editor
  // Sans" on the left.
  KWDiscardSelectedChanges({row(results, "Font/unitsPerEm")}, *difference, &alerts, this);
  ASSERT_EQ(alerts.errors.size(), 1u);
  EXPECT_EQ(alerts.errors[0].code, KWDocumentErrorFileChangedOnDisk);
  EXPECT_EQ(readFile(fontFile), othersBytes);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), " M " + std::string(kFontPath) + "\n");
  const auto& now = workflow.repositoryOutline().currentComparisonResults();
  ASSERT_TRUE(now);
  EXPECT_EQ(row(*now, "Font/familyName")->leftValue(), Value(std::string("Editor Sans")));

  // Loaded afresh, the same discard goes through.
  KWDiscardSelectedChanges({row(*now, "Font/unitsPerEm")}, *difference, &alerts, this);
  // The count stays at 1, so the retried discard reported nothing; the file is the other editor's
  // font with unitsPerEm back at HEAD's value.
  EXPECT_EQ(alerts.errors.size(), 1u);
  other->unitsPerEm = parse(headBytes)->unitsPerEm;
  EXPECT_EQ(readFile(fontFile), canonical(*other));
}

} // namespace kw

namespace kw {

// A commit made elsewhere moves HEAD after loading; the workflow refuses with
// KWRepositoryErrorHEADMoved, changes nothing in the repository and keeps the message for a retry.
TEST_F(KWCommitWorkflowTest, ACommitMadeElsewhereAfterLoadingIsNeverReverted) {
  row(selectFont(), "Font/familyName")->setMarkedState(1);
  // A second process commits the same font between loading and committing.
  auto theirs = parse(headBytes);
  theirs->versionMajor = 3;
  commitFromAnotherProcess(*theirs);
  // repositoryState snapshots the repository so the check shows the refused commit changed nothing
  // at all.
  const std::string before = test::repositoryState(folder);

  commit("Rename the family");
  ASSERT_EQ(alerts.errors.size(), 1u);
  EXPECT_EQ(alerts.errors[0].code, KWRepositoryErrorHEADMoved) << alerts.errors[0].message();
  EXPECT_EQ(test::repositoryState(folder), before);
  EXPECT_EQ(headVersion(), canonical(*theirs));
  EXPECT_EQ(workflow.commit().messageText(), "Rename the family");

  // The file was compared again with the new HEAD, the mark kept; committing now builds on
  // their commit and keeps their change.
  EXPECT_EQ(row(currentResults(), "Font/familyName")->markedState(), 1);
  // Clearing the old error makes the empty check below speak for the retry alone.
  alerts.errors.clear();
  commit("Rename the family");
  EXPECT_TRUE(alerts.errors.empty());
  // Their versionMajor 3 stays and Work Sans goes on top; the log lists the three commits newest
  // first.
  auto expected = parse(canonical(*theirs));
  expected->familyName = "Work Sans";
  EXPECT_EQ(headVersion(), canonical(*expected));
  EXPECT_EQ(git(folder, {"log", "--format=%s"}), "Rename the family\nTheirs\nAdd font\n");
}

TEST_F(KWCommitWorkflowTest, AFailedCommitStartsTheNextOneFromHeadAgain) {
  row(selectFont(), "Font/familyName")->setMarkedState(1);
  // A pre-commit hook that prints to stderr and exits 1 makes the commit fail with
  // KWRepositoryErrorHookFailed, the printed text becoming the failure reason.
  test::writeHook(folder, "pre-commit", "echo 'not today' >&2\nexit 1\n");
  const std::string before = test::repositoryState(folder);
  commit("Family");
  ASSERT_EQ(alerts.errors.size(), 1u);
  EXPECT_EQ(alerts.errors[0].code, KWRepositoryErrorHookFailed);
  EXPECT_EQ(alerts.errors[0].failureReason, "not today");
  EXPECT_EQ(test::repositoryState(folder), before);

  // The user changes their mind: the family name is unticked, the units ticked instead.
  fs::remove(folder / ".git/hooks/pre-commit");
  // The retry must build from HEAD, not from the font the failed commit merged: only unitsPerEm
  // lands and familyName keeps HEAD's value.
  row(currentResults(), "Font/familyName")->setMarkedState(0);
  row(currentResults(), "Font/unitsPerEm")->setMarkedState(1);
  commit("Units");
  auto expected = parse(headBytes);
  expected->unitsPerEm = 2048;
  EXPECT_EQ(headVersion(), canonical(*expected));
}

TEST_F(KWCommitWorkflowTest, AMergedFontThatFailsItsCheckIsNeverStaged) {
  row(selectFont(), "Font/familyName")->setMarkedState(1);
  const std::string before = test::repositoryState(folder);
  // With the flag set, the comparison run on the merged font shows a row nobody ticked, so the
  // check fails in KWAppliedRowsErrorDomain and nothing is staged or written.
  phantomRow = true;
  commit("Family");
  ASSERT_EQ(alerts.errors.size(), 1u);
  EXPECT_EQ(alerts.errors[0].domain, KWAppliedRowsErrorDomain);
  EXPECT_EQ(test::repositoryState(folder), before);
  EXPECT_EQ(headVersion(), headBytes);
  EXPECT_EQ(readFile(fontFile), workingBytes);
}

// The discarded version is kept while the discard is checked; a refused check must leave no
// history entry behind, and a passing one an entry that names the bytes written.
TEST_F(KWCommitWorkflowTest, ADiscardThatFailsItsCheckWritesNothingAndRecordsNoEntry) {
  // The first discard fails its check on the phantom row; repository state, refs included, and the
  // working file stay as they were.
  const KWDifferenceList& results = selectFont();
  const std::string before = test::repositoryState(folder);
  phantomRow = true;
  KWDiscardSelectedChanges({row(results, "Font/familyName")}, *difference, &alerts, this);
  ASSERT_EQ(alerts.errors.size(), 1u);
  EXPECT_EQ(alerts.errors[0].domain, KWAppliedRowsErrorDomain);
  EXPECT_EQ(test::repositoryState(folder), before);
  EXPECT_EQ(readFile(fontFile), workingBytes);

  phantomRow = false;
  // With the flag cleared, the selection is run again so the second discard uses rows from a
  // comparison without the phantom.
  workflow.repositoryOutline().selectionHasChanged();
  const auto& now = workflow.repositoryOutline().currentComparisonResults();
  ASSERT_TRUE(now);
  KWDiscardSelectedChanges({row(*now, "Font/familyName")}, *difference, &alerts, this);
  // Still one error, so the second discard went through.
  ASSERT_EQ(alerts.errors.size(), 1u);
  // The discards ref's reflog names the blob id of the bytes now on disk, and the ref's tree holds
  // the discarded working bytes.
  const std::string reflog = git(folder, {"reflog", "--format=%gs", "refs/kernwright/discards"});
  EXPECT_NE(reflog.find(KWBlobIdForBytes(readFile(fontFile))), std::string::npos) << reflog;
  EXPECT_EQ(git(folder, {"show", "refs/kernwright/discards:" + std::string(kFontPath)}),
            workingBytes);
}

// The new file is written beside the old while the old is kept; when keeping fails, the old
// stays and the new one is gone.
TEST_F(KWCommitWorkflowTest, ADiscardWhoseVersionCannotBeKeptWritesNothing) {
  const KWDifferenceList& results = selectFont();
  // A file where the kept blob's folder belongs (refused even to root).
  const std::string blob = KWBlobIdForBytes(workingBytes);
  test::writeFile(folder / ".git/objects" / blob.substr(0, 2), "in the way");
  KWDiscardSelectedChanges({row(results, "Font/familyName")}, *difference, &alerts, this);
  ASSERT_EQ(alerts.errors.size(), 1u);
  // The error message names that folder.
  EXPECT_NE(alerts.errors[0].message().find(blob.substr(0, 2)), std::string::npos)
      << alerts.errors[0].message();
  EXPECT_EQ(readFile(fontFile), workingBytes);
  // rev-parse --verify -q exits with 1 when the ref does not exist, so no discards ref was made.
  EXPECT_EQ(
      test::runGit(folder, {"rev-parse", "--verify", "-q", "refs/kernwright/discards"}).status, 1);
  // Only the font remains in its folder, so the new file written beside it was removed.
  for (const auto& entry : fs::directory_iterator(fontFile.parent_path()))
    EXPECT_EQ(entry.path(), fontFile);
}

TEST_F(KWCommitWorkflowTest, CRLFFontsKeepTheirLineEndings) {
  // The committed and working fonts both use CRLF; the commit must keep CRLF, and numstat's one
  // changed line shows only the family line differs.
  test::writeFile(fontFile, withCRLF(headBytes));
  git(folder, {"commit", "-q", "-am", "Windows line endings"});
  test::writeFile(fontFile, withCRLF(workingBytes));
  // The files changed outside the workflow and watching is off, so the listing is refreshed here.
  workflow.repositoryOutline().updateChangedFilesList();

  row(selectFont(), "Font/familyName")->setMarkedState(1);
  commit("Family");
  ASSERT_TRUE(alerts.errors.empty()) << alerts.errors[0].message();
  auto expected = parse(headBytes);
  expected->familyName = "Work Sans";
  EXPECT_EQ(headVersion(), withCRLF(canonical(*expected)));
  EXPECT_EQ(git(folder, {"diff", "--numstat", "HEAD~1", "HEAD"}),
            std::string("1\t1\t") + kFontPath + "\n");

  // A discard rewrites the working copy with its own line endings too.
  const KWDifferenceList& results = selectFont();
  KWDifferenceRows rows(results);
  auto selected = rows.rowsForSelector("Font/versionMajor");
  ASSERT_EQ(selected.size(), 1u);
  ASSERT_TRUE(
      KWDiscardSelectedChanges(rows.nodesToApplyForRows({selected[0]->number}), &alerts, this));
  auto discarded = parse(workingBytes);
  discarded->versionMajor = 1;
  EXPECT_EQ(readFile(fontFile), withCRLF(canonical(*discarded)));
}

// A path staged outside the workflow is shown before the commit and not after, and
// lastCommitOtherPaths reports that it went into the commit.
TEST_F(KWCommitWorkflowTest, OtherStagedPathsAreShownAndReported) {
  StagedPathsView view;
  workflow.commit().setControlsView(&view);
  test::writeFile(folder / "notes.txt", "notes\n");
  git(folder, {"add", "notes.txt"});
  row(selectFont(), "Font/familyName")->setMarkedState(1);
  EXPECT_EQ(workflow.commit().otherStagedPaths(), std::vector<std::string>{"notes.txt"});
  commit("Family and notes");
  ASSERT_TRUE(alerts.errors.empty());
  ASSERT_FALSE(view.shown.empty());
  EXPECT_EQ(view.shown.front(), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(view.shown.back(), std::vector<std::string>{});
  EXPECT_EQ(workflow.commit().lastCommitOtherPaths(), std::vector<std::string>{"notes.txt"});
  // Detached so the workflow holds no pointer to the local view once the test returns.
  workflow.commit().setControlsView(nullptr);
}

// After git mv the file is compared with HEAD's old path; the commit stores the merged font under
// the new name alone, and the working copy keeps all its changes.
TEST_F(KWCommitWorkflowTest, ARenamedFontIsComparedWithItsOldPath) {
  const std::string renamed = "fonts/Renamed.kernwright";
  git(folder, {"mv", kFontPath, renamed});
  workflow.repositoryOutline().updateChangedFilesList();
  auto& outline = workflow.repositoryOutline();
  outline.setSelectionIndexPath(outline.indexPathForPath(renamed));
  ASSERT_TRUE(outline.currentComparisonResults());
  row(currentResults(), "Font/familyName")->setMarkedState(1);
  commit("Rename the file and the family");
  ASSERT_TRUE(alerts.errors.empty()) << alerts.errors[0].message();
  auto expected = parse(headBytes);
  expected->familyName = "Work Sans";
  EXPECT_EQ(git(folder, {"show", "HEAD:" + renamed}), canonical(*expected));
  EXPECT_EQ(git(folder, {"ls-tree", "-r", "--name-only", "HEAD"}), renamed + "\n");
  EXPECT_EQ(readFile(folder / renamed), workingBytes);
}

TEST_F(KWCommitWorkflowTest, CopiesOfTheFontLeaveNothingInTheTemporaryFolder) {
  fs::path temporary = test::makeTemporaryFolder();
  const char* previous = getenv("TMPDIR");
  const std::string saved = previous ? previous : "";
  // TMPDIR points at a new empty folder during the commit and is restored or unset afterwards; any
  // copy of the font left there makes the folder non-empty.
  setenv("TMPDIR", temporary.c_str(), 1);
  row(selectFont(), "Font/familyName")->setMarkedState(1);
  commit("Family");
  if (previous)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_TRUE(alerts.errors.empty());
  EXPECT_TRUE(fs::is_empty(temporary));
}

} // namespace kw
