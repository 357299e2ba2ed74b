/*
 * Runs the repository outline controller on a real temporary git repository committed in SetUp
 * with three files, with stubs that record what the controller asks of alerts, its delegate, a
 * changed-files view and the desktop. Loading a repository lists changed files as a tree;
 * selecting a file calls the delegate's loadedRepositoryDocument, whose results the controller
 * stores, while selecting a folder, a deletion or nothing calls the reset hook. Tests cover status
 * letters, tree layout, unsupported files, keeping ticks and selection across refreshes, HEAD
 * copies, discard confirmation, the watcher and a folder that is not a repository. Watching is off
 * in the fixture; only the watcher test builds a controller that watches.
 */
#include "base/KWDesktopServices.h"
#include "base/KWLog.h"
#include "documents/KWDocument.h"
#include "model/KWNotificationCenter.h"
#include "repository/KWGitTestSupport.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWCommitKernwrightRepositoryOutlineViewController.h"
#include "workflow/KWStatusLetter.h"

#include <gtest/gtest.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::writeFile;

// Records each error and confirmation; answer starts false, so destructive commands are declined
// unless a test sets it.
struct Alerts : KWAlertPresenter {
  std::vector<KWError> errors;
  std::vector<KWConfirmation> confirmations;
  bool answer = false;
  void presentError(const KWError& error) override { errors.push_back(error); }
  bool confirmDestructiveCommand(const KWConfirmation& c) override {
    confirmations.push_back(c);
    return answer;
  }
};

// Counts what discarding does to it.
struct CountingNode : KWDifferenceBase {
  // Incremented by useRight, which a confirmed file discard calls on the comparison results.
  int useRightCount = 0;
  void useRight() override { ++useRightCount; }
};

// One record per delegate load: whether HEAD and working documents were passed, the stored results
// offered as previous, and the repository-relative path.
struct Load {
  bool hasHead, hasWorkingCopy;
  std::optional<KWDifferenceList> previous;
  std::string path;
};

struct Delegate : KWCommitKernwrightRepositoryOutlineViewControllerDelegate {
  int resets = 0;
  std::vector<Load> loads;
  // Each load returns a fresh one-node list of CountingNode, so tests can cast the stored results
  // back and count discards.
  std::function<std::optional<KWDifferenceList>()> answer = [] {
    return KWDifferenceList{std::make_shared<CountingNode>()};
  };
  void repositoryOutlineViewControllerResetDocuments(
      KWCommitKernwrightRepositoryOutlineViewController&) override {
    ++resets;
  }
  std::optional<KWDifferenceList>
  loadedRepositoryDocument(KWCommitKernwrightRepositoryOutlineViewController&,
                           std::shared_ptr<KWDocument> head, std::shared_ptr<KWDocument> work,
                           std::optional<KWDifferenceList> previous,
                           const std::string& path) override {
    loads.push_back({head != nullptr, work != nullptr, previous, path});
    return answer();
  }
};

// Keeps the note the outline last showed.
struct Files : KWChangedFilesView {
  // Holds only the last note, so a test sees what the comparison area shows now.
  std::string note;
  void showChangedFiles(const KWRepositoryItemList&, const std::optional<KWIndexPath>&) override {}
  void showComparisonNote(const std::string& text) override { note = text; }
};

} // namespace

class KWRepositoryOutlineTest : public ::testing::Test {
protected:
  // Each test gets its own repository, created by the member initializer before SetUp runs.
  fs::path folder = test::makeGitRepository();
  KWCommitKernwrightRepositoryOutlineViewController outline;
  Delegate delegate;
  Alerts alerts;

  void SetUp() override {
    outline.setDelegate(&delegate);
    outline.setAlertPresenter(&alerts);
    outline.setWatchesRepository(false);
    writeFile(folder / "notes.txt", "one\n");
    writeFile(folder / "gone.txt", "bye\n");
    writeFile(folder / "sub/readme.txt", "sub\n");
    // This commit is the baseline: later writes show as modified, removals as deleted and new
    // files as untracked.
    git(folder, {"add", "-A"});
    git(folder, {"commit", "-q", "-m", "initial"});
  }
};

TEST_F(KWRepositoryOutlineTest, StatusLetters) {
  // Unlisted types, and the out-of-range 42, give an empty string.
  const std::pair<KWGitDeltaType, const char*> letters[] = {{KWGitDeltaUnmodified, ""},
                                                            {KWGitDeltaAdded, "A"},
                                                            {KWGitDeltaDeleted, "D"},
                                                            {KWGitDeltaModified, "M"},
                                                            {KWGitDeltaRenamed, "R"},
                                                            {KWGitDeltaCopied, "C"},
                                                            {KWGitDeltaIgnored, ""},
                                                            {KWGitDeltaUntracked, "?"},
                                                            {KWGitDeltaTypeChange, ""},
                                                            {KWGitDeltaConflicted, "U"},
                                                            {42, ""}};
  for (const auto& [type, letter] : letters)
    EXPECT_EQ(KWStatusLetterForDeltaType(type), letter) << type;
}

TEST_F(KWRepositoryOutlineTest, ListsChangesAsTreeAndResetsForFoldersDeletionsAndNothing) {
  writeFile(folder / "notes.txt", "two\n");
  fs::remove(folder / "gone.txt");
  writeFile(folder / "sub/new.txt", "new\n");
  ASSERT_TRUE(outline.repositoryForURL(folder));
  EXPECT_TRUE(alerts.errors.empty());
  // Loading with nothing selected counts as one reset.
  EXPECT_EQ(delegate.resets, 1); // nothing was selected

  auto gone = outline.indexPathForPath("gone.txt");
  auto sub = outline.indexPathForPath("sub");
  auto added = outline.indexPathForPath("sub/new.txt");
  ASSERT_TRUE(gone && sub && added);
  EXPECT_EQ(outline.itemAtIndexPath(*gone)->deltaType(), KWGitDeltaDeleted);
  EXPECT_EQ(outline.itemAtIndexPath(*added)->deltaType(), KWGitDeltaUntracked);
  // The new file is the first child of the "sub" folder row.
  EXPECT_EQ(*added, (KWIndexPath{sub->front(), 0}));

  // A deleted file, a folder and no selection each cause exactly one reset and no load.
  for (const std::optional<KWIndexPath>& selection :
       {std::optional<KWIndexPath>(gone), std::optional<KWIndexPath>(sub),
        std::optional<KWIndexPath>()}) {
    int before = delegate.resets;
    outline.setSelectionIndexPath(selection);
    EXPECT_EQ(delegate.resets, before + 1);
  }
  EXPECT_TRUE(delegate.loads.empty());
  // A path past the list is refused.
  EXPECT_FALSE(outline.setSelectionIndexPath(KWIndexPath{99}));
}

TEST_F(KWRepositoryOutlineTest, NonFontFileIsNotSupportedAndUntrackedSkipsHead) {
  writeFile(folder / "notes.txt", "two\n");
  writeFile(folder / "todo.txt", "new\n");
  ASSERT_TRUE(outline.repositoryForURL(folder));
  Files view;
  outline.setChangedFilesView(&view);
  // The text file still reaches the delegate, but without a working document, and the reason goes
  // to the view's note.
  outline.setSelectionIndexPath(outline.indexPathForPath("notes.txt"));
  // Said where the comparison would be, not in an alert: arrowing through the list goes on.
  EXPECT_TRUE(alerts.errors.empty());
  EXPECT_EQ(view.note, "The file type is not supported");
  KWError error;
  // Reading it as a font fails with code 131 in the KernwrightErrorDomain.
  EXPECT_FALSE(outline.loadFont(folder / "notes.txt", &error));
  EXPECT_EQ(error.domain, "KernwrightErrorDomain");
  EXPECT_EQ(error.code, 131);
  ASSERT_EQ(delegate.loads.size(), 1u);
  EXPECT_FALSE(delegate.loads[0].hasWorkingCopy);
  EXPECT_EQ(delegate.loads[0].path, "notes.txt");

  // Untracked: the HEAD lookup is not even tried, so no "No previous file data" line.
  std::vector<std::string> logged;
  // Collects log lines for as long as capture lives.
  KWLogCapture capture([&](const std::string& line) { logged.push_back(line); });
  outline.setSelectionIndexPath(outline.indexPathForPath("todo.txt"));
  EXPECT_TRUE(logged.empty());
  EXPECT_EQ(delegate.loads.size(), 2u);
}

TEST_F(KWRepositoryOutlineTest, RefreshKeepsTheTicksOfFilesComparedBefore) {
  writeFile(folder / "notes.txt", "two\n");
  writeFile(folder / "sub/readme.txt", "changed\n");
  ASSERT_TRUE(outline.repositoryForURL(folder));
  outline.setSelectionIndexPath(outline.indexPathForPath("sub/readme.txt"));
  // Ticks the first stored result of readme.txt before moving the selection away.
  outline.currentComparisonResults()->front()->setMarkedState(KWMarkedStateOn);
  outline.setSelectionIndexPath(outline.indexPathForPath("notes.txt"));
  // A new list (after a commit of another file, say): the file's box still shows its tick.
  outline.updateChangedFilesList();
  EXPECT_EQ(outline.itemAtIndexPath(*outline.indexPathForPath("sub/readme.txt"))->markedState(),
            KWMarkedStateOn);
  EXPECT_EQ(outline.selectedItem()->path(), "notes.txt");
}

// A desktop where no program can show or open anything.
struct NoPrograms : KWDesktopServices {
  std::vector<fs::path> asked;
  // Returning false from either action makes the controller present an error naming what failed.
  bool revealFile(const fs::path& file) override {
    asked.push_back(file);
    return false;
  }
  bool openPath(const fs::path& path) override {
    asked.push_back(path);
    return false;
  }
};

TEST_F(KWRepositoryOutlineTest, DesktopActionsSaySoWhenNoProgramCouldDoThem) {
  writeFile(folder / "notes.txt", "two\n");
  ASSERT_TRUE(outline.repositoryForURL(folder));
  NoPrograms desktop;
  outline.setDesktopServices(&desktop);
  const KWRepositoryItemRef item = outline.itemAtIndexPath(*outline.indexPathForPath("notes.txt"));
  EXPECT_FALSE(outline.showInFinder(*item));
  EXPECT_FALSE(outline.openInKernwright(*item));
  ASSERT_EQ(alerts.errors.size(), 2u);
  EXPECT_EQ(alerts.errors[0].localizedDescription, "No file manager could show this item.");
  EXPECT_EQ(alerts.errors[1].localizedDescription, "No program could open this item.");
  // The failure reason is the item's full path under the repository.
  EXPECT_EQ(alerts.errors[1].failureReason, (outline.repositoryURL() / "notes.txt").string());
  EXPECT_EQ(desktop.asked.size(), 2u);
}

TEST_F(KWRepositoryOutlineTest, HeadCopyHoldsTheCommittedBytes) {
  ASSERT_TRUE(outline.repositoryForURL(folder));
  auto copy = outline.fileForRepoHEAD("notes.txt");
  ASSERT_TRUE(copy);
  // The copy is named Font_HEAD.kernwright whatever the source file is called.
  EXPECT_EQ(copy->filename(), "Font_HEAD.kernwright");
  EXPECT_EQ(test::readFile(*copy), "one\n");
  // Only the user may read copies of unreleased fonts.
  EXPECT_EQ(fs::status(*copy).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(copy->parent_path()).permissions(), fs::perms::owner_all);
  // Each call makes its own folder.
  EXPECT_NE(outline.fileForRepoHEAD("notes.txt")->parent_path(), copy->parent_path());

  std::vector<std::string> logged;
  KWLogCapture capture([&](const std::string& line) { logged.push_back(line); });
  // A path absent from HEAD gives nullopt and logs a line naming the path.
  EXPECT_FALSE(outline.fileForRepoHEAD("missing.txt"));
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged.back().find("No previous file data found: 'missing.txt'"), std::string::npos);
}

TEST_F(KWRepositoryOutlineTest, RefreshReselectsByPathAndOffersStoredResults) {
  writeFile(folder / "notes.txt", "two\n");
  ASSERT_TRUE(outline.repositoryForURL(folder));
  ASSERT_TRUE(outline.setSelectionIndexPath(outline.indexPathForPath("notes.txt")));
  ASSERT_EQ(delegate.loads.size(), 1u);
  // The first load of a file offers no previous results.
  EXPECT_FALSE(delegate.loads[0].previous);
  KWDifferenceList first = *outline.currentComparisonResults();
  EXPECT_EQ(outline.selectedItem()->differences(), first);

  outline.updateChangedFilesList();
  ASSERT_EQ(delegate.loads.size(), 2u);
  EXPECT_EQ(delegate.loads[1].path, "notes.txt");
  // Refreshing reloads the selected file and offers the results stored from the first load.
  EXPECT_EQ(delegate.loads[1].previous, first);

  // A new entry sorts before the selected one: the selected file stays selected and is loaded
  // again, not whatever now sits at its old index path.
  writeFile(folder / "a-first.txt", "new\n");
  outline.updateChangedFilesList();
  ASSERT_EQ(delegate.loads.size(), 3u);
  EXPECT_EQ(delegate.loads[2].path, "notes.txt");
  EXPECT_EQ(outline.selectedItem()->path(), "notes.txt");

  // The selected file no longer differs: reset, nothing else selected.
  ASSERT_TRUE(outline.setSelectionIndexPath(outline.indexPathForPath("notes.txt")));
  fs::remove(folder / "a-first.txt");
  // Restoring the committed text and removing the new file leaves nothing changed, so refresh
  // empties the list and resets.
  writeFile(folder / "notes.txt", "one\n");
  int resets = delegate.resets;
  outline.updateChangedFilesList();
  EXPECT_TRUE(outline.changedFiles().empty());
  EXPECT_EQ(delegate.resets, resets + 1);
  EXPECT_FALSE(outline.selectionIndexPath());
}

TEST_F(KWRepositoryOutlineTest, DiscardAsksFirstAndCancelChangesNothing) {
  writeFile(folder / "notes.txt", "two\n");
  ASSERT_TRUE(outline.repositoryForURL(folder));
  outline.setSelectionIndexPath(outline.indexPathForPath("notes.txt"));
  // The cast holds because the delegate's default answer builds CountingNode results.
  auto node = std::static_pointer_cast<CountingNode>(outline.currentComparisonResults()->at(0));
  int posted = 0;
  const void* sender = nullptr;
  // A nullptr sender observes every sender, so the test can check which one posted.
  KWObservationToken token = KWNotificationCenter::defaultCenter().addObserver(
      KWCommitKernwrightRepositoryDifferenceDidChangeNotification, nullptr,
      [&](const KWNotification& n) {
        ++posted;
        sender = n.sender;
      });

  alerts.answer = false;
  EXPECT_FALSE(outline.discardFileChanges());
  ASSERT_EQ(alerts.confirmations.size(), 1u);
  const KWConfirmation& c = alerts.confirmations[0];
  EXPECT_EQ(c.messageText, "Discard File Changes?");
  EXPECT_EQ(c.informativeText, "This will discard all changes in this file. Undo Discard puts "
                               "them back. Do you want to proceed?");
  EXPECT_EQ(c.confirmButton, "Discard");
  EXPECT_EQ(c.cancelButton, "Cancel");
  EXPECT_EQ(node->useRightCount, 0);
  EXPECT_EQ(posted, 0);

  alerts.answer = true;
  EXPECT_TRUE(outline.discardFileChanges());
  // Confirmed: the stored results see useRight once and one notification comes from the outline.
  EXPECT_EQ(node->useRightCount, 1);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(sender, &outline);
}

TEST_F(KWRepositoryOutlineTest, WatcherRefreshesTheListing) {
  KWCommitKernwrightRepositoryOutlineViewController watching;
  Delegate watchingDelegate;
  watching.setDelegate(&watchingDelegate);
  ASSERT_TRUE(watching.repositoryForURL(folder));
  ASSERT_TRUE(watching.repositoryWatcher());
  EXPECT_TRUE(watching.changedFiles().empty());
  writeFile(folder / "sub/readme.txt", "changed\n");
  // Runs the watcher in 100 ms slices until the list shows a change or five seconds pass.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (watching.changedFiles().empty() && std::chrono::steady_clock::now() < deadline)
    watching.repositoryWatcher()->runUntil(std::chrono::steady_clock::now() +
                                           std::chrono::milliseconds(100));
  EXPECT_TRUE(watching.indexPathForPath("sub/readme.txt"));
}

TEST_F(KWRepositoryOutlineTest, UnopenableFolderPresentsError) {
  fs::path plain = test::makeTemporaryFolder();
  // A plain folder is not a repository: one libgit2 error is presented and the list stays empty.
  EXPECT_FALSE(outline.repositoryForURL(plain));
  ASSERT_EQ(alerts.errors.size(), 1u);
  EXPECT_EQ(alerts.errors[0].domain, "libgit2");
  EXPECT_TRUE(outline.changedFiles().empty());
}

} // namespace kw
