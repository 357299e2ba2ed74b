/*
 * Asks the user to confirm, then has each chosen difference node take its right value. It then
 * tells the repository difference which nodes were discarded and posts the change notification.
 * The two short overloads supply the standard confirmation text and forward to the full one.
 */
#include "workflow/KWDiscardSelectedChanges.h"

#include "base/KWLocalization.h"
#include "difference/KWChosenApplyOrder.h"
#include "model/KWNotificationCenter.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWAlertPresenter.h"

namespace kw {

namespace {

KWConfirmation selectedChangesConfirmation() {
  return {KWLocalizedString("Discard Selected Changes?"),
          KWLocalizedString("This will discard the selected changes. Undo Discard puts them "
                            "back. Do you want to proceed?"),
          KWLocalizedString("Discard"), KWLocalizedString("Cancel")};
}

} // namespace

bool KWDiscardSelectedChanges(const KWDifferenceList& nodes, KWRepositoryDifference& difference,
                              KWAlertPresenter* presenter, const void* sender) {
  return KWDiscardSelectedChanges(nodes, &difference, presenter, sender,
                                  selectedChangesConfirmation());
}

bool KWDiscardSelectedChanges(const KWDifferenceList& nodes, KWAlertPresenter* presenter,
                              const void* sender) {
  return KWDiscardSelectedChanges(nodes, nullptr, presenter, sender, selectedChangesConfirmation());
}

bool KWDiscardSelectedChanges(const KWDifferenceList& nodes, KWRepositoryDifference* difference,
                              KWAlertPresenter* presenter, const void* sender,
                              const KWConfirmation& confirmation) {
  // With no presenter, nothing can be confirmed, so nothing is applied.
  if (!presenter)
    return false;
  if (!presenter->confirmDestructiveCommand(confirmation))
    return false;
  // The nodes are reordered by KWChosenNodesInApplyOrder, and null entries are skipped.
  for (const KWDifferenceRef& node : KWChosenNodesInApplyOrder(nodes, false))
    if (node)
      node->useRight();
  // `difference` receives the nodes as the caller passed them, not the reordered list.
  if (difference)
    difference->setDiscardedNodes(nodes);
  // Posted whether or not a difference was given.
  KWNotificationCenter::defaultCenter().post(
      KWCommitKernwrightRepositoryDifferenceDidChangeNotification, sender);
  return true;
}

} // namespace kw
