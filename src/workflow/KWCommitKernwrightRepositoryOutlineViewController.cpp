#include "workflow/KWCommitKernwrightRepositoryOutlineViewController.h"

#include "base/KWAdditions.h"
#include "base/KWConcurrently.h"
#include "base/KWDesktopServices.h"
#include "base/KWLocalization.h"
#include "base/KWLog.h"
#include "difference/KWCompareFonts.h"
#include "documents/KWDocument.h"
#include "documents/KWFileTypes.h"
#include "model/KWNotificationCenter.h"
#include "repository/KWPrivateTemporaryFolder.h"
#include "repository/KWRepositoryDifference.h"
#include "repository/KWRepositoryTreeBuilder.h"
#include "repository/KWRevisionPackage.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWChangedPackageDocuments.h"
#include "workflow/KWSelectionLoading.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>

namespace kw {
namespace fs = std::filesystem;

KWCommitKernwrightRepositoryOutlineViewController::
    KWCommitKernwrightRepositoryOutlineViewController() = default;

KWCommitKernwrightRepositoryOutlineViewController::
    ~KWCommitKernwrightRepositoryOutlineViewController() {
  if (repositoryWatcher_)
    repositoryWatcher_->stopMonitoring();
  repositoryWatcher_.reset();
  repository_.reset();
}

void KWCommitKernwrightRepositoryOutlineViewController::presentError(const KWError& error) {
  if (alertPresenter_)
    alertPresenter_->presentError(error);
}

fs::path
KWCommitKernwrightRepositoryOutlineViewController::fullPath(const KWRepositoryItem& item) const {
  return repositoryURL_ / item.path();
}

std::shared_ptr<KWRepository>
KWCommitKernwrightRepositoryOutlineViewController::repositoryForURL(const fs::path& url) {
  KWError error;
  std::shared_ptr<KWRepository> repository = KWRepository::initRepoWithURL(url, &error);
  if (!repository) {
    presentError(error);
    return nullptr;
  }
  repository_ = repository;
  repositoryURL_ = repository_->fileURL();
  previousResults_.clear();
  repositoryWatcher_.reset();
  if (watchesRepository_) {
    repositoryWatcher_ = std::make_unique<KWRepositoryWatcher>(repository_);
    // The watcher is owned by this controller and stopped before it goes away, so the callback
    // never outlives it.
    repositoryWatcher_->startMonitoringWithCallback([this] { updateChangedFilesList(); });
  }
  updateChangedFilesList();
  return repository_;
}

void KWCommitKernwrightRepositoryOutlineViewController::updateChangedFilesList() {
  if (!repository_)
    return;
  KWError error;
  std::optional<std::vector<KWGitDelta>> deltas = repository_->changeListing(&error);
  if (!deltas) {
    presentError(error);
    return;
  }

  KWRepositoryItemList items;
  for (const KWGitDelta& delta : *deltas) {
    fs::path full = repositoryURL_ / delta.newPath;
    // The entry itself, as the file manager reports it: a link to a folder is a file here.
    std::error_code ec;
    fs::file_status status = fs::symlink_status(full, ec);
    bool readable = !ec && fs::exists(status);
    if (!readable && delta.type != KWGitDeltaDeleted) {
      KWError attributesError;
      kwSetPOSIXError(&attributesError, ec ? ec.value() : ENOENT, full.string());
      presentError(attributesError);
      continue;
    }
    KWRepositoryItemRef item;
    // A submodule is one entry, as git lists it: its files are another repository's.
    // So is a package: a folder that is one font.
    const bool folder = readable && fs::is_directory(status) && !KWIsPackagePath(delta.newPath);
    if (delta.type == KWGitDeltaDeleted || delta.submodule || !folder)
      item = std::make_shared<KWRepositoryFile>();
    else
      item = std::make_shared<KWRepositoryDirectory>();
    item->setPath(delta.newPath);
    item->setDeltaType(delta.type);
    if (delta.oldPath != delta.newPath)
      item->setOldPath(delta.oldPath);
    // A file compared before keeps showing the ticks it still has (they are carried over when
    // it is compared again), not an empty box.
    if (delta.type != KWGitDeltaDeleted && !folder)
      if (auto found = previousResults_.find(delta.newPath); found != previousResults_.end())
        item->setDifferences(found->second);
    items.push_back(std::move(item));
  }

  // The selection is the file, not a row position: a file that appears above it (an editor's
  // new file) must not take its place.
  std::optional<std::string> remembered;
  if (KWRepositoryItemRef selected = selectedItem())
    remembered = selected->path();
  changedFiles_ = KWRepositoryTreeBuilder::treeFromFlatRepositoryItems(items);

  // Re-applying the selection is a selection change: the file is loaded afresh.
  selectionIndexPath_ = remembered ? indexPathForPath(*remembered) : std::nullopt;
  const bool reapplied = selectionIndexPath_.has_value();
  if (changedFilesView_)
    changedFilesView_->showChangedFiles(changedFiles_, selectionIndexPath_);
  if (reapplied)
    selectionHasChanged();
  else if (delegate_)
    delegate_->repositoryOutlineViewControllerResetDocuments(*this);
}

KWRepositoryItemRef
KWCommitKernwrightRepositoryOutlineViewController::itemAtIndexPath(const KWIndexPath& path) const {
  if (path.empty())
    return nullptr;
  const KWRepositoryItemList* level = &changedFiles_;
  KWRepositoryItemRef item;
  for (size_t index : path) {
    if (!level || index >= level->size())
      return nullptr;
    item = (*level)[index];
    level = item->children();
  }
  return item;
}

KWRepositoryItemRef KWCommitKernwrightRepositoryOutlineViewController::selectedItem() const {
  return selectionIndexPath_ ? itemAtIndexPath(*selectionIndexPath_) : nullptr;
}

std::optional<KWIndexPath> KWCommitKernwrightRepositoryOutlineViewController::indexPathForPath(
    const std::string& relativePath) const {
  // Depth-first through the tree; folders hold their descendants' full paths.
  KWIndexPath path;
  std::function<bool(const KWRepositoryItemList&)> search = [&](const KWRepositoryItemList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      path.push_back(i);
      const bool listedAgain = i + 1 < list.size() && list[i + 1]->path() == relativePath;
      if (list[i]->path() == relativePath &&
          !(listedAgain && list[i]->deltaType() == KWGitDeltaDeleted))
        return true;
      if (const KWRepositoryItemList* children = list[i]->children(); children && search(*children))
        return true;
      path.pop_back();
    }
    return false;
  };
  if (search(changedFiles_))
    return path;
  return std::nullopt;
}

bool KWCommitKernwrightRepositoryOutlineViewController::setSelectionIndexPath(
    const std::optional<KWIndexPath>& indexPath) {
  bool found = indexPath && itemAtIndexPath(*indexPath);
  selectionIndexPath_ = found ? indexPath : std::nullopt;
  selectionHasChanged();
  return found || !indexPath;
}

void KWCommitKernwrightRepositoryOutlineViewController::showComparisonNote(
    const std::string& note) {
  if (changedFilesView_)
    changedFilesView_->showComparisonNote(note);
}

void KWCommitKernwrightRepositoryOutlineViewController::selectionHasChanged() {
  showComparisonNote({});
  KWRepositoryItemRef item = selectedItem();
  // Folders, deleted files and an empty selection all clear the comparison.
  if (!item || !dynamic_cast<KWRepositoryFile*>(item.get()) ||
      item->deltaType() == KWGitDeltaDeleted) {
    if (delegate_)
      delegate_->repositoryOutlineViewControllerResetDocuments(*this);
    return;
  }
  if (selectionLoading_) {
    selectionLoading_->loadDocumentsForItem(*this, item);
    return;
  }
  const std::string path = item->path();

  // A renamed file is compared with the HEAD version under its old path.
  const std::string headPath = item->oldPath().value_or(path);

  // The HEAD blob is inflated while the working copy is parsed; the two parses then run one
  // after the other. A command's process allocates from one huge-page heap, where two threads
  // building fonts at once take turns and are slower together than in turn (the window loads
  // through its selection loader instead).
  KWError error;
  const bool hasHead = item->deltaType() != KWGitDeltaUntracked && repository_;
  if (changedPackageFilesOnly_ && hasHead && headPath == path && KWIsPackagePath(path))
    if (std::optional<KWChangedPackageDocuments> loaded =
            KWLoadChangedPackageDocuments(*repository_, fullPath(*item), path)) {
      didLoadDocuments(item, loaded->workingCopy, loaded->head, std::nullopt, loaded->commitBase);
      return;
    }
  auto [workingCopy, headVersion] =
      KWRunConcurrently([&] { return loadFont(fullPath(*item), &error); },
                        [&]() -> std::optional<KWHEADVersion> {
                          // A missing or unreadable HEAD version only means there is nothing to
                          // compare.
                          return hasHead ? readHEADVersion(*repository_, headPath) : std::nullopt;
                        });
  std::shared_ptr<KWDocument> head =
      headVersion ? HEADDocument(*headVersion, headPath, headTextReuse_ != HEADTextReuse::none)
                  : nullptr;
  if (headTextReuse_ == HEADTextReuse::byWorkingCopy && head && workingCopy)
    workingCopy->adoptWriteBuffer(head->takeWriteBuffer());
  didLoadDocuments(
      item, workingCopy, head, workingCopy ? std::nullopt : std::optional<KWError>(error),
      head && headVersion ? KWFileCommitBase{headVersion->commitSHA, headPath, headVersion->blobSHA}
                          : KWFileCommitBase{});
}

void KWCommitKernwrightRepositoryOutlineViewController::didLoadDocuments(
    const KWRepositoryItemRef& item, std::shared_ptr<KWDocument> workingCopy,
    std::shared_ptr<KWDocument> head, const std::optional<KWError>& workingCopyError,
    const KWFileCommitBase& commitBase) {
  loadedCommitBase_ = commitBase;
  // Selecting a file that is not a font is no failure: the comparison's place says so. Real
  // errors (an unreadable or damaged font) still stop the user.
  if (workingCopyError && workingCopyError->domain == KWKernwrightErrorDomain &&
      workingCopyError->code == KWErrorFileTypeNotSupported)
    showComparisonNote(workingCopyError->localizedDescription);
  else if (workingCopyError)
    presentError(*workingCopyError);
  const std::string path = item->path();

  std::optional<KWDifferenceList> previous;
  if (auto found = previousResults_.find(path); found != previousResults_.end())
    previous = found->second;

  std::optional<KWDifferenceList> results;
  if (delegate_)
    results = delegate_->loadedRepositoryDocument(*this, head, workingCopy, previous, path);

  currentComparisonResults_ = results;
  if (results)
    previousResults_[path] = *results;
  else
    previousResults_.erase(path);
  item->setDifferences(results);
}

std::shared_ptr<KWDocument>
KWCommitKernwrightRepositoryOutlineViewController::loadFont(const std::optional<fs::path>& url,
                                                            KWError* error) {
  if (!url)
    return nullptr;
  std::optional<std::string> type = KWTypeOfPath(*url, error);
  if (!type)
    return nullptr;
  const std::vector<std::string> readable = KWDocument::readableTypes();
  if (std::find(readable.begin(), readable.end(), *type) == readable.end()) {
    kwSetError(error, KWKernwrightErrorDomain, KWErrorFileTypeNotSupported,
               KWLocalizedString("The file type is not supported"));
    return nullptr;
  }
  std::shared_ptr<KWDocument> document = KWDocument::initWithContentsOfURL(*url, *type, error);
  if (document)
    document->setWatchesPath(false);
  return document;
}

namespace {

constexpr const char* kFileForRepoHEADOperation =
    "-[KWCommitKernwrightRepositoryOutlineViewController fileForRepoHEAD:error:]";
// Always the native single-file extension, so the copy is read as a native font file.
constexpr const char* kHEADCopyName = "Font_HEAD.kernwright";

} // namespace

std::optional<fs::path>
KWCommitKernwrightRepositoryOutlineViewController::fileForRepoHEAD(const std::string& relativePath,
                                                                   KWError* error) {
  std::optional<KWHEADVersion> version;
  if (repository_)
    version = KWIsPackagePath(relativePath)
                  ? KWHEADVersionOfPackage(*repository_, relativePath, error)
                  : repository_->HEADVersionOfFile(relativePath, error);
  if (!version) {
    KWLog(kFileForRepoHEADOperation, "No previous file data found: '" + relativePath + "'");
    return std::nullopt;
  }
  std::unique_ptr<KWPrivateTemporaryFolder> folder = KWPrivateTemporaryFolder::create(error);
  if (!folder)
    return std::nullopt;
  std::optional<fs::path> file = folder->writeFile(kHEADCopyName, version->data, error);
  if (file)
    folder->keep();
  return file;
}

std::optional<KWHEADVersion> KWCommitKernwrightRepositoryOutlineViewController::readHEADVersion(
    KWRepository& repository, const std::string& relativePath) {
  // A package is read file by file from HEAD's tree into one font.
  std::optional<KWHEADVersion> version = KWIsPackagePath(relativePath)
                                             ? KWHEADVersionOfPackage(repository, relativePath)
                                             : repository.HEADVersionOfFile(relativePath);
  if (!version)
    KWLog(kFileForRepoHEADOperation, "No previous file data found: '" + relativePath + "'");
  return version;
}

std::shared_ptr<KWDocument> KWCommitKernwrightRepositoryOutlineViewController::HEADDocument(
    KWHEADVersion& version, const std::string& relativePath, bool keepText) {
  // Read from memory: no copy of an unreleased font reaches the disk, and none is read back.
  KWError error;
  std::shared_ptr<KWDocument> document =
      KWDocument::initWithData(version.data, KWTypeKernwrightFile, &error);
  if (document) {
    document->setWatchesPath(false);
    if (keepText)
      document->adoptWriteBuffer(std::move(version.data));
  } else {
    KWLog(kFileForRepoHEADOperation,
          "The HEAD version of '" + relativePath + "' cannot be read: " + error.message());
  }
  version.data.clear();
  version.data.shrink_to_fit();
  return document;
}

bool KWCommitKernwrightRepositoryOutlineViewController::discardFileChanges() {
  // Without anyone to ask, nothing destructive happens.
  if (!alertPresenter_)
    return false;
  // Not even asked: a conflicted file is settled by resolving, never by discarding.
  if (KWRepositoryItemRef item = selectedItem(); item && repository_)
    if (std::optional<KWError> refusal =
            repository_->conflictedPathRefusal(item->path(), "discard")) {
      presentError(*refusal);
      return false;
    }
  KWConfirmation confirmation{
      KWLocalizedString("Discard File Changes?"),
      KWLocalizedString("This will discard all changes in this file. Undo Discard puts them "
                        "back. Do you want to proceed?"),
      KWLocalizedString("Discard"), KWLocalizedString("Cancel")};
  if (!alertPresenter_->confirmDestructiveCommand(confirmation))
    return false;
  doDiscardFileChanges();
  return true;
}

void KWCommitKernwrightRepositoryOutlineViewController::doDiscardFileChanges() {
  // Everything the comparison covers, marked or not.
  if (KWRepositoryItemRef item = selectedItem(); item && item->differences()) {
    for (const KWDifferenceRef& node : KWCompareFonts::rootsInApplyOrder(*item->differences()))
      if (node)
        node->useRight();
  }
  KWNotificationCenter::defaultCenter().post(
      KWCommitKernwrightRepositoryDifferenceDidChangeNotification, this);
}

bool KWCommitKernwrightRepositoryOutlineViewController::showInFinder(const KWRepositoryItem& item) {
  if (desktopServices_ && desktopServices_->revealFile(fullPath(item)))
    return true;
  // Nothing visible happens otherwise: say so.
  KWError error;
  kwSetError(&error, KWKernwrightErrorDomain, KWErrorNoDesktopProgram,
             KWLocalizedString("No file manager could show this item."), fullPath(item).string());
  presentError(error);
  return false;
}

bool KWCommitKernwrightRepositoryOutlineViewController::openInKernwright(
    const KWRepositoryItem& item) {
  if (desktopServices_ && desktopServices_->openPath(fullPath(item)))
    return true;
  KWError error;
  kwSetError(&error, KWKernwrightErrorDomain, KWErrorNoDesktopProgram,
             KWLocalizedString("No program could open this item."), fullPath(item).string());
  presentError(error);
  return false;
}

bool KWCommitKernwrightRepositoryOutlineViewController::popupresponder(const fs::path& folder) {
  return desktopServices_ && desktopServices_->openPath(folder);
}

} // namespace kw
