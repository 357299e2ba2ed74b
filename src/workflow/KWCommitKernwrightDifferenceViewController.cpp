#include "workflow/KWCommitKernwrightDifferenceViewController.h"

#include "difference/KWCellStateValueCombiner.h"
#include "difference/KWChangedLayers.h"
#include "documents/KWDocument.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWDifferencePreviewView.h"

namespace kw {

KWCommitKernwrightDifferenceViewController::KWCommitKernwrightDifferenceViewController() = default;

KWCommitKernwrightDifferenceViewController::~KWCommitKernwrightDifferenceViewController() {
  *alive_ = false;
}

void KWCommitKernwrightDifferenceViewController::setRepositoryDifference(
    std::shared_ptr<KWRepositoryDifference> difference) {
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
  if (needsUpdate_)
    return;
  needsUpdate_ = true;
  if (!scheduler_) {
    updateDetailView();
    return;
  }
  scheduler_([this, alive = std::weak_ptr<bool>(alive_)] {
    if (auto living = alive.lock(); living && *living)
      updateDetailView();
  });
}

void KWCommitKernwrightDifferenceViewController::updateDetailView() {
  if (!needsUpdate_)
    return;
  needsUpdate_ = false;
  ++updateCount_;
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
  delegate_->didUpdateMarkedState(this, content_.empty() ? 0 : combiner.combinedState());
}

void KWCommitKernwrightDifferenceViewController::detailSelectionDidChange(
    const KWDifferenceList& selectedNodes) {
  if (previewView_)
    previewView_->setDifferenceObjects(selectedNodes);
  updatePreviewView();
}

void KWCommitKernwrightDifferenceViewController::updatePreviewView() {
  if (!previewView_)
    return;
  const KWDifferenceRef first = detailRoot();
  auto firstMaster = [](const std::optional<KWRepositoryDifference::MasterList>& masters) {
    return masters && !masters->empty() ? masters->front() : nullptr;
  };
  std::shared_ptr<KWFontMaster> leftMaster, rightMaster;
  if (repositoryDifference_) {
    leftMaster = firstMaster(repositoryDifference_->workingCopyMasters());
    rightMaster = firstMaster(repositoryDifference_->repositoryMasters());
  }
  const bool hasPath = fileOutlineSelectionIndexPath_ && !fileOutlineSelectionIndexPath_->empty();
  if (hasPath && first) {
    auto leftGlyph = first->leftValue().objectAs<KWGlyph>();
    auto rightGlyph = first->rightValue().objectAs<KWGlyph>();
    if (leftGlyph && rightGlyph) {
      // The layer that changed, so a change only in a later master is seen at once.
      auto [left, right] = KWFirstChangedLayers(first);
      if (!left && !right) {
        left = leftMaster ? leftGlyph->layerForId(leftMaster->id) : nullptr;
        right = rightMaster ? rightGlyph->layerForId(rightMaster->id) : nullptr;
      }
      previewView_->showGlyph(left, right);
      previewView_->setPreviewCollapsed(false);
      return;
    }
  }
  if (first && first->title() && *first->title() == "Kerning") {
    std::shared_ptr<KWFont> leftFont, rightFont;
    if (repositoryDifference_ && repositoryDifference_->workingCopyDoc())
      leftFont = repositoryDifference_->workingCopyDoc()->font();
    if (repositoryDifference_ && repositoryDifference_->repositoryDoc())
      rightFont = repositoryDifference_->repositoryDoc()->font();
    previewView_->showKerning(leftFont, rightFont, leftMaster, rightMaster);
    previewView_->setPreviewCollapsed(false);
    outline_.updateView();
    return;
  }
  previewView_->setPreviewCollapsed(true);
}

} // namespace kw
