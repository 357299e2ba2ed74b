#include "workflow/KWCommitKernwrightDifferenceOutlineViewController.h"

#include "workflow/KWDetailCells.h"
#include "workflow/KWDiscardSelectedChanges.h"

namespace kw {

void KWCommitKernwrightDifferenceOutlineViewController::setDifferenceObjects(
    KWDifferenceList nodes) {
  differenceObjects_ = std::move(nodes);
  selected_.clear();
  if (view_)
    view_->showDetailRows(differenceObjects_);
}

void KWCommitKernwrightDifferenceOutlineViewController::updateView() {
  if (view_)
    view_->expandAllDetailRows();
}

void KWCommitKernwrightDifferenceOutlineViewController::toggleMarkedStateForSelection() {
  bool changed = false;
  for (const KWDifferenceRef& node : selected_) {
    if (!node || !KWDetailHasCheckbox(*node))
      continue;
    node->setMarkedState(node->markedState() == KWMarkedStateOn ? KWMarkedStateOff
                                                                : KWMarkedStateOn);
    changed = true;
  }
  if (changed && view_)
    view_->detailMarksDidChange();
}

bool KWCommitKernwrightDifferenceOutlineViewController::discardSelectedChanges() {
  if (selected_.empty())
    return false;
  // The confirmation of selected changes: "Discard Selected Changes?", without naming the font.
  if (repositoryDifference_)
    return KWDiscardSelectedChanges(selected_, *repositoryDifference_, alertPresenter_, this);
  return KWDiscardSelectedChanges(selected_, alertPresenter_, this);
}

} // namespace kw
