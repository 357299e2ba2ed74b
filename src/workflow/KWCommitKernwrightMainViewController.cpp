#include "workflow/KWCommitKernwrightMainViewController.h"

#include "base/KWLog.h"
#include "documents/KWDocument.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWCommitKernwrightCommitViewController.h"

namespace kw {

KWCommitKernwrightMainViewController::KWCommitKernwrightMainViewController(
    std::shared_ptr<KWRepositoryDifference> repositoryDifference,
    KWCommitKernwrightRepositoryOutlineViewController& repositoryOutlineViewController,
    KWCommitKernwrightCommitViewController& commitViewController)
    : repositoryDifference_(std::move(repositoryDifference)),
      repositoryOutline_(repositoryOutlineViewController), commit_(commitViewController) {
  repositoryOutline_.setDelegate(this);
  commit_.setRepositoryDifference(repositoryDifference_);
  // A failed commit leaves the merged HEAD document behind; the file is loaded afresh.
  commit_.setReloadComparison([this] { repositoryOutline_.selectionHasChanged(); });
  // The token ends the registration with this controller, so the callback never sees it gone.
  notificationToken_ = KWNotificationCenter::defaultCenter().addObserver(
      KWCommitKernwrightRepositoryDifferenceDidChangeNotification, nullptr,
      [this](const KWNotification& notification) {
        handleRepositoryDifferenceDidChangeNotification(notification);
      });
}

KWCommitKernwrightMainViewController::~KWCommitKernwrightMainViewController() {
  notificationToken_.reset();
  if (repositoryOutline_.delegate() == this)
    repositoryOutline_.setDelegate(nullptr);
}

void KWCommitKernwrightMainViewController::setRepositoryURL(const std::filesystem::path& url) {
  commit_.setRepository(repositoryOutline_.repositoryForURL(url));
}

void KWCommitKernwrightMainViewController::repositoryOutlineViewControllerResetDocuments(
    KWCommitKernwrightRepositoryOutlineViewController&) {
  repositoryDifference_->setRepositoryDocument(nullptr, nullptr, std::nullopt);
  commit_.setCommitBase({});
}

std::optional<KWDifferenceList> KWCommitKernwrightMainViewController::loadedRepositoryDocument(
    KWCommitKernwrightRepositoryOutlineViewController& sender,
    std::shared_ptr<KWDocument> repositoryDocument, std::shared_ptr<KWDocument> workingCopyDocument,
    std::optional<KWDifferenceList> previousComparisonResults,
    const std::string& relativeFontPath) {
  std::optional<KWDifferenceList> results = repositoryDifference_->setRepositoryDocument(
      std::move(repositoryDocument), std::move(workingCopyDocument),
      std::move(previousComparisonResults));
  commit_.setRelativeFontPath(relativeFontPath);
  commit_.setCommitBase(sender.loadedCommitBase());
  return results;
}

void KWCommitKernwrightMainViewController::handleRepositoryDifferenceDidChangeNotification(
    const KWNotification&) {
  std::shared_ptr<KWDocument> workingCopy = repositoryDifference_->workingCopyDoc();
  // Nothing loaded means nothing was changed that could be saved.
  if (!workingCopy) {
    KWLog(
        "-[KWCommitKernwrightMainViewController handleRepositoryDifferenceDidChangeNotification:]",
        "No working copy to save");
    return;
  }
  KWError error;
  if (!workingCopy->writeToURL(workingCopy->fileURL(), workingCopy->fileType(), &error)) {
    if (error.domain.empty())
      kwSetError(&error, KWCommitErrorDomain, KWCommitErrorUnwritableType,
                 "The font cannot be written as " + workingCopy->fileType() + ".");
    if (alertPresenter_)
      alertPresenter_->presentError(error);
    return;
  }
  repositoryOutline_.updateChangedFilesList();
}

} // namespace kw
