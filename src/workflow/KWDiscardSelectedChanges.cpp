#include "workflow/KWDiscardSelectedChanges.h"

#include "base/KWLocalization.h"
#include "base/KWNotificationCenter.h"
#include "difference/KWCompareFonts.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWAlertPresenter.h"

namespace kw {

static bool KWDiscardSelectedChanges(const KWDifferenceList& nodes, KWAlertPresenter* presenter,
                                     const void* sender, KWRepositoryDifference* difference);

bool KWDiscardSelectedChanges(const KWDifferenceList& nodes, KWRepositoryDifference& difference,
                              KWAlertPresenter* presenter, const void* sender) {
  return KWDiscardSelectedChanges(nodes, presenter, sender, &difference);
}

bool KWDiscardSelectedChanges(const KWDifferenceList& nodes, KWAlertPresenter* presenter,
                              const void* sender) {
  return KWDiscardSelectedChanges(nodes, presenter, sender, nullptr);
}

bool KWDiscardSelectedChanges(const KWDifferenceList& nodes, KWAlertPresenter* presenter,
                              const void* sender, KWRepositoryDifference* difference) {
  if (!presenter)
    return false;
  KWConfirmation confirmation{
      KWLocalizedString("Discard Selected Changes?"),
      KWLocalizedString("This will permanently discard the selected changes. This operation can "
                        "not be undone. Do you want to proceed?"),
      KWLocalizedString("Discard"), KWLocalizedString("Cancel")};
  if (!presenter->confirmDestructiveCommand(confirmation))
    return false;
  for (const KWDifferenceRef& node : KWCompareFonts::rootsInApplyOrder(nodes))
    if (node)
      node->useRight();
  if (difference)
    difference->setDiscardedNodes(nodes);
  KWNotificationCenter::defaultCenter().post(
      KWCommitKernwrightRepositoryDifferenceDidChangeNotification, sender);
  return true;
}

} // namespace kw
