#pragma once
// Discarding chosen differences (rather than a whole file): after the user confirms, the working
// copy takes the HEAD value of each node, and the change notification tells the main view
// controller to save the working copy and refresh the listing.

#include "difference/KWDifferenceBase.h"
#include "workflow/KWAlertPresenter.h"

namespace kw {

class KWRepositoryDifference;

// Applies `nodes` in the order they need (KWChosenNodesInApplyOrder), whatever order they were
// chosen in. False, with nothing changed, when the user cancels or there
// is no one to ask.
bool KWDiscardSelectedChanges(const KWDifferenceList& nodes, KWAlertPresenter* presenter,
                              const void* sender);
// The same, telling `difference` which nodes were applied, so that saving checks each of them
// took effect (a change that cannot be applied is refused instead of reported as discarded).
bool KWDiscardSelectedChanges(const KWDifferenceList& nodes, KWRepositoryDifference& difference,
                              KWAlertPresenter* presenter, const void* sender);
// The same with another confirmation text (the file outline names the font). `difference` may
// be null.
bool KWDiscardSelectedChanges(const KWDifferenceList& nodes, KWRepositoryDifference* difference,
                              KWAlertPresenter* presenter, const void* sender,
                              const KWConfirmation& confirmation);

} // namespace kw
