#pragma once
// Joins the panes of a repository window: documents the repository outline loads go to the
// window's repository difference, and after a discard (the repository difference's change
// notification) the working copy is saved to its file and the change listing refreshed. Only
// discards made by this window's own controllers count: another window's discard changed another
// repository's font, and saving this one's would rewrite a file nobody touched.

#include "model/KWNotificationCenter.h"
#include "workflow/KWCommitKernwrightRepositoryOutlineViewController.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace kw {

class KWAlertPresenter;
class KWCommitKernwrightCommitViewController;
class KWRepositoryDifference;

class KWCommitKernwrightMainViewController
    : public KWCommitKernwrightRepositoryOutlineViewControllerDelegate {
public:
  // Registers for the change notification from the repository outline until destroyed.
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

  // The change notification from `sender` (a controller of this window that discards chosen
  // rows of this repository difference) counts as well.
  void listenToDiscardsFrom(const void* sender);

  // Puts back what the newest discard in this repository overwrote, through the discard history
  // the command line's undo-discard uses; refused (the reason presented, nothing changed) when
  // the file was edited since. The listing is refreshed, which loads the file afresh.
  bool undoDiscard();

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
  std::vector<KWObservationToken> notificationTokens_;
};

} // namespace kw
