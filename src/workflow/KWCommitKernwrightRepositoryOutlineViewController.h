#pragma once
// The repository outline: opens the window's repository, keeps the tree of changed files
// current (on opening and on every watcher callback), and when a changed font file is selected
// loads its working-copy and HEAD versions and hands them to the delegate, which compares them.
// It also discards a whole file's changes and opens files in the desktop's applications.
//
// The tree selection lives here (selectionIndexPath); a view shows it and reports the user's
// choice through setSelectionIndexPath.

#include "base/KWError.h"
#include "difference/KWDifferenceBase.h"
#include "repository/KWRepository.h"
#include "repository/KWRepositoryItem.h"
#include "repository/KWRepositoryWatcher.h"
#include "workflow/KWChangedFilesView.h"
#include "workflow/KWWorkflowErrors.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kw {

class KWAlertPresenter;
class KWCommitKernwrightRepositoryOutlineViewController;
class KWDesktopServices;
class KWDocument;
class KWSelectionLoading;

class KWCommitKernwrightRepositoryOutlineViewControllerDelegate {
public:
  virtual ~KWCommitKernwrightRepositoryOutlineViewControllerDelegate() = default;
  // Clear the comparison.
  virtual void repositoryOutlineViewControllerResetDocuments(
      KWCommitKernwrightRepositoryOutlineViewController& sender) = 0;
  // Compare the two versions (either may be null); answers the new results.
  virtual std::optional<KWDifferenceList>
  loadedRepositoryDocument(KWCommitKernwrightRepositoryOutlineViewController& sender,
                           std::shared_ptr<KWDocument> repositoryDocument,
                           std::shared_ptr<KWDocument> workingCopyDocument,
                           std::optional<KWDifferenceList> previousComparisonResults,
                           const std::string& relativeFontPath) = 0;
};

class KWCommitKernwrightRepositoryOutlineViewController {
public:
  using ResultsByPath = std::map<std::string, KWDifferenceList>;

  KWCommitKernwrightRepositoryOutlineViewController();
  ~KWCommitKernwrightRepositoryOutlineViewController();
  KWCommitKernwrightRepositoryOutlineViewController(
      const KWCommitKernwrightRepositoryOutlineViewController&) = delete;
  KWCommitKernwrightRepositoryOutlineViewController&
  operator=(const KWCommitKernwrightRepositoryOutlineViewController&) = delete;

  void setDelegate(KWCommitKernwrightRepositoryOutlineViewControllerDelegate* delegate) {
    delegate_ = delegate;
  }
  KWCommitKernwrightRepositoryOutlineViewControllerDelegate* delegate() const { return delegate_; }
  void setAlertPresenter(KWAlertPresenter* presenter) { alertPresenter_ = presenter; }
  void setDesktopServices(KWDesktopServices* services) { desktopServices_ = services; }
  void setChangedFilesView(KWChangedFilesView* view) { changedFilesView_ = view; }
  // Loads a selected file's versions elsewhere (off the event loop's thread); without one the
  // selection loads them before returning.
  void setSelectionLoading(KWSelectionLoading* loading) { selectionLoading_ = loading; }
  // A package whose glyph files alone differ is compared by those files
  // (KWLoadChangedPackageDocuments). Only for users that never save the working copy: its
  // document holds part of the font.
  void setComparesChangedPackageFilesOnly(bool only) { changedPackageFilesOnly_ = only; }
  // A one-shot command has no use for watching; set before repositoryForURL.
  void setWatchesRepository(bool watches) { watchesRepository_ = watches; }

  // Opens the repository, starts the watcher and lists the changes. Null (error presented) when
  // the folder cannot be opened.
  std::shared_ptr<KWRepository> repositoryForURL(const std::filesystem::path& url);
  const std::shared_ptr<KWRepository>& repository() const { return repository_; }
  const std::filesystem::path& repositoryURL() const { return repositoryURL_; }
  // Drive it from the event loop (fileDescriptor, processEvents); null until opened.
  KWRepositoryWatcher* repositoryWatcher() const { return repositoryWatcher_.get(); }

  // Rebuilds the tree from the change listing and re-applies the selection's index path.
  void updateChangedFilesList();
  const KWRepositoryItemList& changedFiles() const { return changedFiles_; }

  // --- Selection
  const std::optional<KWIndexPath>& selectionIndexPath() const { return selectionIndexPath_; }
  // Selects the row (none clears) and reacts as to a user's choice. False, with the selection
  // cleared, when no row sits at that path.
  bool setSelectionIndexPath(const std::optional<KWIndexPath>& indexPath);
  KWRepositoryItemRef selectedItem() const;
  KWRepositoryItemRef itemAtIndexPath(const KWIndexPath& indexPath) const;
  // The index path of the item for a relative path, none when it is not in the tree. A path
  // listed twice (a staged deletion and the untracked file) answers the file.
  std::optional<KWIndexPath> indexPathForPath(const std::string& relativePath) const;
  void selectionHasChanged();
  // The second half of a selection change, once both versions of `item` are loaded (either may
  // be null): present the working copy's load error, compare and keep the results. `commitBase`
  // names the HEAD commit and path the HEAD document was read from.
  void didLoadDocuments(const KWRepositoryItemRef& item, std::shared_ptr<KWDocument> workingCopy,
                        std::shared_ptr<KWDocument> head,
                        const std::optional<KWError>& workingCopyError,
                        const KWFileCommitBase& commitBase);

  // The HEAD commit and path the selected file's HEAD document was read from (empty when none
  // was loaded).
  const KWFileCommitBase& loadedCommitBase() const { return loadedCommitBase_; }

  const std::optional<KWDifferenceList>& currentComparisonResults() const {
    return currentComparisonResults_;
  }
  const ResultsByPath& previousComparisonResultsByRelativeFontPath() const {
    return previousResults_;
  }

  // --- Loading
  // A font document with path watching off; error 131 "The file type is not supported" for a
  // file that is not a font document, the type lookup's or reader's error otherwise.
  static std::shared_ptr<KWDocument> loadFont(const std::optional<std::filesystem::path>& url,
                                              KWError* error = nullptr);
  // A temporary "Font_HEAD.kernwright" holding the file's HEAD version as Git would check it
  // out; none when HEAD has no such file or the copy cannot be written. The folder holding it
  // is private to the user and left to the caller to remove.
  std::optional<std::filesystem::path> fileForRepoHEAD(const std::string& relativePath,
                                                       KWError* error = nullptr);
  // The HEAD version of `relativePath` as bytes, with the commit it was read from (any
  // repository object: a loading thread opens its own); none when HEAD has no such file.
  static std::optional<KWHEADVersion> readHEADVersion(KWRepository& repository,
                                                      const std::string& relativePath);
  // That version read as a document; its bytes are consumed. With `keepText`, the document
  // keeps them as memory to write into. None when they are not a font.
  static std::shared_ptr<KWDocument>
  HEADDocument(KWHEADVersion& version, const std::string& relativePath, bool keepText = false);
  // Which document's next write goes into the memory a HEAD version's text was read into
  // (memory already touched, which the system need not zero again): the HEAD version's (a
  // commit writes the merged font) or the working copy's (a discard writes it). Worth its
  // memory for a command that writes once and exits, not for a window that stays open.
  enum class HEADTextReuse { none, byHEAD, byWorkingCopy };
  void setHEADTextReuse(HEADTextReuse reuse) { headTextReuse_ = reuse; }

  // --- Actions
  // Asks for confirmation, then makes the working copy take the HEAD value of everything the
  // comparison of the selected file covers and posts the change notification. False when the
  // user cancelled.
  bool discardFileChanges();
  void doDiscardFileChanges();
  // Both present an error when no desktop program could show or open the item.
  bool showInFinder(const KWRepositoryItem& item);
  bool openInKernwright(const KWRepositoryItem& item);
  // Reveals a folder (a component of the title area's path).
  bool popupresponder(const std::filesystem::path& folder);

private:
  void presentError(const KWError& error);
  void showComparisonNote(const std::string& note);
  std::filesystem::path fullPath(const KWRepositoryItem& item) const;

  std::shared_ptr<KWRepository> repository_;
  std::filesystem::path repositoryURL_;
  KWRepositoryItemList changedFiles_;
  std::optional<KWIndexPath> selectionIndexPath_;
  std::unique_ptr<KWRepositoryWatcher> repositoryWatcher_;
  std::optional<KWDifferenceList> currentComparisonResults_;
  KWFileCommitBase loadedCommitBase_;
  ResultsByPath previousResults_;
  KWCommitKernwrightRepositoryOutlineViewControllerDelegate* delegate_ = nullptr;
  KWAlertPresenter* alertPresenter_ = nullptr;
  KWDesktopServices* desktopServices_ = nullptr;
  KWChangedFilesView* changedFilesView_ = nullptr;
  KWSelectionLoading* selectionLoading_ = nullptr;
  bool changedPackageFilesOnly_ = false;
  bool watchesRepository_ = true;
  HEADTextReuse headTextReuse_ = HEADTextReuse::none;
};

} // namespace kw
