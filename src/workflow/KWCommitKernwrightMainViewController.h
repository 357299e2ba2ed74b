#pragma once
// Joins the panes of a repository window: documents the repository outline loads go to the
// window's repository difference, and after a discard (the repository difference's change
// notification) the working copy is saved to its file and the change listing refreshed.

#include "model/KWNotificationCenter.h"
#include "workflow/KWCommitKernwrightRepositoryOutlineViewController.h"

#include <filesystem>
#include <memory>

namespace kw {

class KWAlertPresenter;
class KWCommitKernwrightCommitViewController;
class KWRepositoryDifference;

class KWCommitKernwrightMainViewController
    : public KWCommitKernwrightRepositoryOutlineViewControllerDelegate {
public:
  // Registers for the change notification from any sender until destroyed.
  KWCommitKernwrightMainViewController(
      std::shared_ptr<KWRepositoryDifference> repositoryDifference,
      KWCommitKernwrightRepositoryOutlineViewController& repositoryOutlineViewController,
      KWCommitKernwrightCommitViewController& commitViewController);
  ~KWCommitKernwrightMainViewController() override;

  void setAlertPresenter(KWAlertPresenter* presenter) { alertPresenter_ = presenter; }

  // The outline opens the folder; the repository (or none) goes to the commit pane.
  void setRepositoryURL(const std::filesystem::path& url);

  void repositoryOutlineViewControllerResetDocuments(
      KWCommitKernwrightRepositoryOutlineViewController& sender) override;
  std::optional<KWDifferenceList>
  loadedRepositoryDocument(KWCommitKernwrightRepositoryOutlineViewController& sender,
                           std::shared_ptr<KWDocument> repositoryDocument,
                           std::shared_ptr<KWDocument> workingCopyDocument,
                           std::optional<KWDifferenceList> previousComparisonResults,
                           const std::string& relativeFontPath) override;

  // Saves the working copy; on success refreshes the listing, on failure presents the error.
  void handleRepositoryDifferenceDidChangeNotification(const KWNotification& notification);
  // Off for a one-shot command, which ends right after a discard: nothing would show the listing,
  // and refreshing it compares the whole font again.
  void setRefreshesAfterDiscard(bool refreshes) { refreshesAfterDiscard_ = refreshes; }

private:
  std::shared_ptr<KWRepositoryDifference> repositoryDifference_;
  KWCommitKernwrightRepositoryOutlineViewController& repositoryOutline_;
  KWCommitKernwrightCommitViewController& commit_;
  KWAlertPresenter* alertPresenter_ = nullptr;
  bool refreshesAfterDiscard_ = true;
  KWObservationToken notificationToken_;
};

} // namespace kw
