#pragma once
// The detail outline: the whole subtree of the file outline's selection, one row per difference,
// every row open. Toggles the marks of its selected rows and discards their changes after the
// user confirms.

#include "difference/KWDifferenceBase.h"

#include <memory>
#include <vector>

namespace kw {

class KWAlertPresenter;
class KWRepositoryDifference;

// The outline as the controller sees it.
class KWDetailOutlineView {
public:
  virtual ~KWDetailOutlineView() = default;
  virtual void showDetailRows(const KWDifferenceList& roots) = 0;
  // Every row of every level open.
  virtual void expandAllDetailRows() = 0;
  // Marks were changed by a command: redraw the check boxes (of both outlines).
  virtual void detailMarksDidChange() = 0;
  // Selects these rows (index paths from the roots), as the user's choice.
  virtual void showDetailSelection(const std::vector<std::vector<size_t>>& paths) { (void)paths; }
};

class KWCommitKernwrightDifferenceOutlineViewController {
public:
  void setView(KWDetailOutlineView* view) { view_ = view; }
  void setAlertPresenter(KWAlertPresenter* presenter) { alertPresenter_ = presenter; }
  void setRepositoryDifference(std::shared_ptr<KWRepositoryDifference> difference) {
    repositoryDifference_ = std::move(difference);
  }

  // The top-level rows. Rows selected before that are in the new rows too (the same row of the
  // file outline compared again) are selected again once the view has opened them.
  void setDifferenceObjects(KWDifferenceList nodes);
  const KWDifferenceList& differenceObjects() const { return differenceObjects_; }
  void updateView();

  // The rows the user selected in the outline.
  void setSelectedNodes(KWDifferenceList nodes) { selected_ = std::move(nodes); }
  const KWDifferenceList& selectedNodes() const { return selected_; }

  // 1 becomes 0; 0 and -1 become 1. Rows without a check box are left alone.
  void toggleMarkedStateForSelection();
  // Asks first; false when the user cancelled or nothing is selected.
  bool discardSelectedChanges();

private:
  KWDetailOutlineView* view_ = nullptr;
  KWAlertPresenter* alertPresenter_ = nullptr;
  std::shared_ptr<KWRepositoryDifference> repositoryDifference_;
  KWDifferenceList differenceObjects_;
  KWDifferenceList selected_;
  std::vector<std::vector<size_t>> pendingSelection_;
};

} // namespace kw
