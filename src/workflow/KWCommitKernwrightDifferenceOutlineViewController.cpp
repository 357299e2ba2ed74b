/*
 * Keeps the detail outline's rows and selection. New rows carry the old selection over by row
 * identity, and the view applies it on the next update. Commands act on the selected rows, either
 * redrawing the marks or asking before discarding.
 */
#include "workflow/KWCommitKernwrightDifferenceOutlineViewController.h"

#include "workflow/KWDetailCells.h"
#include "workflow/KWDiscardSelectedChanges.h"
#include "workflow/KWRowIdentity.h"

#include <utility>

namespace kw {

void KWCommitKernwrightDifferenceOutlineViewController::setDifferenceObjects(
    KWDifferenceList nodes) {
  // By identity: after a refresh the same row shows a new tree, in which rows may have moved.
  std::vector<KWRowIdentity> chosen;
  // Identities are taken against the old tree before it is replaced, so a selected node no longer
  // found there is dropped.
  for (const KWDifferenceRef& node : selected_)
    if (std::optional<KWIndexPath> path = KWIndexPathOfNode(differenceObjects_, node.get()))
      if (std::optional<KWRowIdentity> identity =
              KWRowIdentityForIndexPath(differenceObjects_, *path))
        chosen.push_back(std::move(*identity));
  differenceObjects_ = std::move(nodes);
  selected_.clear();
  // The selection is stored rather than shown now, because the rows are opened only in updateView.
  pendingSelection_.clear();
  for (const KWRowIdentity& identity : chosen)
    if (std::optional<KWIndexPath> path = KWIndexPathForRowIdentity(differenceObjects_, identity))
      pendingSelection_.push_back(std::move(*path));
  if (view_)
    view_->showDetailRows(differenceObjects_);
}

void KWCommitKernwrightDifferenceOutlineViewController::updateView() {
  if (!view_)
    return;
  view_->expandAllDetailRows();
  // std::exchange empties the pending list, so a later update without new rows does not reselect
  // over the user's choice.
  if (!pendingSelection_.empty())
    view_->showDetailSelection(std::exchange(pendingSelection_, {}));
}

void KWCommitKernwrightDifferenceOutlineViewController::toggleMarkedStateForSelection() {
  bool changed = false;
  for (const KWDifferenceRef& node : selected_) {
    if (!node || !KWDetailHasCheckbox(*node))
      continue;
    // Off and mixed both become On, so toggling a mixed selection turns it all On first.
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
  // With no repository difference set, the overload that takes no difference is used.
  return KWDiscardSelectedChanges(selected_, alertPresenter_, this);
}

} // namespace kw
