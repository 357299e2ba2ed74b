/*
 * Links the file outline's selection to the detail outline, the preview and the commit pane's
 * delegate. A selection change sets the content, pushes it to the preview and the outline, then
 * requests an update. Requests are coalesced through needsUpdate_ and run either at once or
 * through the scheduler. Each update reports the combined mark state, picks a preview and
 * refreshes the outline. The alive_ flag keeps a queued job from calling into a destroyed
 * controller.
 */
#include "workflow/KWCommitKernwrightDifferenceViewController.h"

#include "difference/KWCellStateValueCombiner.h"
#include "documents/KWDocument.h"
#include "preview/KWPreviewChoice.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWDifferencePreviewView.h"

namespace kw {

KWCommitKernwrightDifferenceViewController::KWCommitKernwrightDifferenceViewController() = default;

// A job still queued checks this flag through its weak pointer and does nothing once it reads
// false.
KWCommitKernwrightDifferenceViewController::~KWCommitKernwrightDifferenceViewController() {
  *alive_ = false;
}

void KWCommitKernwrightDifferenceViewController::setRepositoryDifference(
    std::shared_ptr<KWRepositoryDifference> difference) {
  // The difference is copied rather than moved, because the outline controller is handed the same
  // difference next.
  repositoryDifference_ = difference;
  outline_.setRepositoryDifference(std::move(difference));
}

void KWCommitKernwrightDifferenceViewController::didChangeSelectionIndexPath(
    KWCommitKernwrightFileOutlineViewController&, const std::optional<KWIndexPath>& path,
    const KWDifferenceList& selectedObjects) {
  fileOutlineSelectionIndexPath_ = path;
  setDetailContent(selectedObjects);
  setDetailViewNeedsUpdate();
}

void KWCommitKernwrightDifferenceViewController::setDetailContent(KWDifferenceList nodes) {
  content_ = std::move(nodes);
  if (previewView_)
    previewView_->setDifferenceObjects(content_);
  outline_.setDifferenceObjects(content_);
}

void KWCommitKernwrightDifferenceViewController::setDetailViewNeedsUpdate() {
  // One pending update absorbs every further request until it runs, and updateDetailView clears
  // the flag.
  if (needsUpdate_)
    return;
  needsUpdate_ = true;
  // Without a scheduler the update runs synchronously, inside the request itself.
  if (!scheduler_) {
    updateDetailView();
    return;
  }
  // The job captures only a weak pointer, so it never keeps the flag alive or runs after
  // destruction.
  scheduler_([this, alive = std::weak_ptr<bool>(alive_)] {
    if (auto living = alive.lock(); living && *living)
      updateDetailView();
  });
}

void KWCommitKernwrightDifferenceViewController::updateDetailView() {
  // A scheduled job that finds the flag already cleared by a direct call does nothing, so each
  // update runs once.
  if (!needsUpdate_)
    return;
  needsUpdate_ = false;
  ++updateCount_;
  // The delegate hears the mark state before the preview and outline refresh.
  notifyDelegateOfMarkedStateChange();
  updatePreviewView();
  outline_.updateView();
}

void KWCommitKernwrightDifferenceViewController::notifyDelegateOfMarkedStateChange() {
  if (!delegate_)
    return;
  // Every shown node counts, so that a tick on any selected row enables the commit.
  KWCellStateValueCombiner combiner;
  for (const KWDifferenceRef& node : content_)
    if (node)
      combiner.addState(node->markedState());
  // Empty content always reports 0, whatever the combiner would yield with no states added.
  delegate_->didUpdateMarkedState(this, content_.empty() ? 0 : combiner.combinedState());
}

void KWCommitKernwrightDifferenceViewController::detailSelectionDidChange(
    const KWDifferenceList& selectedNodes) {
  if (previewView_)
    previewView_->setDifferenceObjects(selectedNodes);
  // The preview kind is then chosen again from content_ and the documents.
  updatePreviewView();
}

void KWCommitKernwrightDifferenceViewController::updatePreviewView() {
  if (!previewView_)
    return;
  // A shared empty list, so both master pointers always point at a list even when a side has none.
  static const KWRepositoryDifference::MasterList noMasters;
  std::shared_ptr<KWFont> leftFont, rightFont;
  const KWRepositoryDifference::MasterList* leftMasters = &noMasters;
  const KWRepositoryDifference::MasterList* rightMasters = &noMasters;
  if (repositoryDifference_) {
    // The working copy is the left side and the HEAD document is the right.
    if (repositoryDifference_->workingCopyDoc())
      leftFont = repositoryDifference_->workingCopyDoc()->font();
    if (repositoryDifference_->repositoryDoc())
      rightFont = repositoryDifference_->repositoryDoc()->font();
    if (repositoryDifference_->workingCopyMasters())
      leftMasters = &*repositoryDifference_->workingCopyMasters();
    if (repositoryDifference_->repositoryMasters())
      rightMasters = &*repositoryDifference_->repositoryMasters();
  }
  // An empty index path counts as no file-outline selection.
  const bool hasPath = fileOutlineSelectionIndexPath_ && !fileOutlineSelectionIndexPath_->empty();
  const KWPreviewChoice choice =
      KWChoosePreview(content_, hasPath, leftFont, rightFont, *leftMasters, *rightMasters);
  switch (choice.kind) {
  case KWPreviewChoice::Glyph:
    previewView_->showGlyph(choice.leftLayer, choice.rightLayer);
    previewView_->setPreviewCollapsed(false);
    return;
  case KWPreviewChoice::Kerning:
    previewView_->showKerning(choice.leftFont, choice.rightFont, choice.leftMaster,
                              choice.rightMaster);
    previewView_->setPreviewCollapsed(false);
    outline_.updateView();
    return;
  case KWPreviewChoice::None:
    break;
  }
  // Reached only for None: with nothing to preview, the pane collapses.
  previewView_->setPreviewCollapsed(true);
}

} // namespace kw
