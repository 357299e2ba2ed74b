#pragma once
// The difference view: receives the file outline's selection, shows its subtree in the detail
// outline, chooses the preview and tells the commit pane the shown subtree's check-mark state.
// Several requests in one turn of the event loop cause one update, on the next turn.

#include "workflow/KWCommitKernwrightDifferenceOutlineViewController.h"
#include "workflow/KWCommitKernwrightDifferenceViewControllerDelegate.h"
#include "workflow/KWCommitKernwrightFileOutlineViewController.h"

#include <functional>
#include <memory>
#include <optional>

namespace kw {

class KWDifferencePreviewView;
class KWRepositoryDifference;

class KWCommitKernwrightDifferenceViewController
    : public KWCommitKernwrightFileOutlineViewControllerDelegate {
public:
  // Runs a job on the next turn of the event loop.
  using Scheduler = std::function<void(std::function<void()>)>;

  KWCommitKernwrightDifferenceViewController();
  ~KWCommitKernwrightDifferenceViewController() override;

  void setRepositoryDifference(std::shared_ptr<KWRepositoryDifference> difference);
  void setDelegate(KWCommitKernwrightDifferenceViewControllerDelegate* delegate) {
    delegate_ = delegate;
  }
  void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }
  void setPreviewView(KWDifferencePreviewView* view) { previewView_ = view; }
  KWCommitKernwrightDifferenceOutlineViewController& outlineController() { return outline_; }
  const KWCommitKernwrightDifferenceOutlineViewController& outlineController() const {
    return outline_;
  }

  // KWCommitKernwrightFileOutlineViewControllerDelegate
  void didChangeSelectionIndexPath(KWCommitKernwrightFileOutlineViewController& sender,
                                   const std::optional<KWIndexPath>& selectionIndexPath,
                                   const KWDifferenceList& selectedObjects) override;

  void setDetailContent(KWDifferenceList nodes);
  const KWDifferenceList& detailContent() const { return content_; }
  // The first node of the content, or none.
  KWDifferenceRef detailRoot() const { return content_.empty() ? nullptr : content_.front(); }
  const std::optional<KWIndexPath>& fileOutlineSelectionIndexPath() const {
    return fileOutlineSelectionIndexPath_;
  }

  void setDetailViewNeedsUpdate();
  bool detailViewNeedsUpdate() const { return needsUpdate_; }
  void updateDetailView();
  void updatePreviewView();
  // The detail outline's own selection goes to the preview.
  void detailSelectionDidChange(const KWDifferenceList& selectedNodes);
  // Marks in the shown subtree changed.
  void notifyDelegateOfMarkedStateChange();
  // How many detail updates ran (each coalesces the requests of one turn).
  size_t updateCount() const { return updateCount_; }

private:
  std::shared_ptr<KWRepositoryDifference> repositoryDifference_;
  KWCommitKernwrightDifferenceViewControllerDelegate* delegate_ = nullptr;
  KWDifferencePreviewView* previewView_ = nullptr;
  Scheduler scheduler_;
  KWCommitKernwrightDifferenceOutlineViewController outline_;
  KWDifferenceList content_;
  std::optional<KWIndexPath> fileOutlineSelectionIndexPath_;
  bool needsUpdate_ = false;
  size_t updateCount_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kw
