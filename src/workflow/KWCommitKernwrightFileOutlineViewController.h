#pragma once
// The file outline: the top-level difference groups of the compared font (font settings, the
// masters, the kerning roots, the glyph list) with the glyph rows inside the glyph list. It takes
// the filtered results from the repository difference, keeps the selection as index paths
// (restoring the same rows by their titles when new content arrives), toggles the marks of the
// selected rows, discards the selected changes after confirmation and filters through the search
// text.

#include "difference/KWDifferenceBase.h"
#include "workflow/KWChangedFilesView.h"
#include "workflow/KWDifferenceTreeView.h"
#include "workflow/KWRowIdentity.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWAlertPresenter;
class KWCommitKernwrightFileOutlineViewController;

class KWCommitKernwrightFileOutlineViewControllerDelegate {
public:
  virtual ~KWCommitKernwrightFileOutlineViewControllerDelegate() = default;
  virtual void didChangeSelectionIndexPath(KWCommitKernwrightFileOutlineViewController& sender,
                                           const std::optional<KWIndexPath>& selectionIndexPath,
                                           const KWDifferenceList& selectedObjects) = 0;
};

// The outline as the controller sees it.
class KWFileOutlineView {
public:
  virtual ~KWFileOutlineView() = default;
  // New rows; every row that may open is shown open.
  virtual void showContent(const KWDifferenceList& roots) = 0;
  virtual void showSelection(const std::vector<KWIndexPath>& selection) = 0;
};

class KWCommitKernwrightFileOutlineViewController : public KWDifferenceTreeView {
public:
  KWCommitKernwrightFileOutlineViewController() = default;
  ~KWCommitKernwrightFileOutlineViewController() override;

  // Also makes this controller the repository difference's delegate.
  void setRepositoryDifference(std::shared_ptr<KWRepositoryDifference> difference);
  const std::shared_ptr<KWRepositoryDifference>& repositoryDifference() const {
    return repositoryDifference_;
  }
  void setDelegate(KWCommitKernwrightFileOutlineViewControllerDelegate* delegate) {
    delegate_ = delegate;
  }
  void setView(KWFileOutlineView* view) { view_ = view; }
  void setAlertPresenter(KWAlertPresenter* presenter) { alertPresenter_ = presenter; }

  // The repository difference's (filtered) results; none clears the outline.
  void showDifferences(const std::optional<KWDifferenceList>& results) override;
  void setMasterContent(KWDifferenceList content);
  const KWDifferenceList& content() const { return content_; }

  // The search field finished editing.
  void controlTextDidEndEditing(const std::string& searchText);

  // Row policy: only the glyph list opens, and it is the only row that cannot be selected.
  static bool shouldExpandItem(const KWDifferenceBase& node);
  static bool shouldSelectItem(const KWDifferenceBase& node) { return !shouldExpandItem(node); }

  // --- Selection (index paths into content())
  // The user's choice; rows that cannot be selected are left out.
  void setSelectionIndexPaths(const std::vector<KWIndexPath>& paths);
  const std::vector<KWIndexPath>& selectionIndexPaths() const { return selection_; }
  std::optional<KWIndexPath> selectionIndexPath() const;
  KWDifferenceList selectedObjects() const;
  KWDifferenceRef nodeAtIndexPath(const KWIndexPath& path) const;
  const std::optional<KWIndexPath>& previousMasterSelectionIndexPath() const {
    return previousMasterSelectionIndexPath_;
  }
  std::optional<KWIndexPath>
  firstSelectableIndexPathInMasterStartingAtIndexPath(std::optional<KWIndexPath> path) const;

  // --- Commands
  // 1 becomes 0; 0 and -1 become 1.
  void toggleMarkedStateForSelection();
  // Asks first; false when the user cancelled or nothing is selected.
  bool discardSelectedChanges();

private:
  // The working-copy file whose rows are shown; empty when none is known.
  std::string shownFile() const;
  void selectionDidChange();

  std::shared_ptr<KWRepositoryDifference> repositoryDifference_;
  KWCommitKernwrightFileOutlineViewControllerDelegate* delegate_ = nullptr;
  KWFileOutlineView* view_ = nullptr;
  KWAlertPresenter* alertPresenter_ = nullptr;
  KWDifferenceList content_;
  std::vector<KWIndexPath> selection_;
  std::optional<KWIndexPath> previousMasterSelectionIndexPath_;
  // The rows last chosen in each file shown.
  std::map<std::string, std::vector<KWRowIdentity>> chosenRows_;
};

} // namespace kw
