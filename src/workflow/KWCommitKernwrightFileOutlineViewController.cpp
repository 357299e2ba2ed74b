#include "workflow/KWCommitKernwrightFileOutlineViewController.h"

#include "base/KWLocalization.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWDiscardSelectedChanges.h"

namespace kw {

KWCommitKernwrightFileOutlineViewController::~KWCommitKernwrightFileOutlineViewController() {
  if (repositoryDifference_ && repositoryDifference_->delegate() == this)
    repositoryDifference_->setDelegate(nullptr);
}

void KWCommitKernwrightFileOutlineViewController::setRepositoryDifference(
    std::shared_ptr<KWRepositoryDifference> difference) {
  if (repositoryDifference_ && repositoryDifference_->delegate() == this)
    repositoryDifference_->setDelegate(nullptr);
  repositoryDifference_ = std::move(difference);
  if (repositoryDifference_)
    repositoryDifference_->setDelegate(this);
}

void KWCommitKernwrightFileOutlineViewController::showDifferences(
    const std::optional<KWDifferenceList>& results) {
  setMasterContent(results ? *results : KWDifferenceList());
}

void KWCommitKernwrightFileOutlineViewController::setMasterContent(KWDifferenceList content) {
  content_ = std::move(content);
  if (view_)
    view_->showContent(content_);
  std::optional<KWIndexPath> first =
      firstSelectableIndexPathInMasterStartingAtIndexPath(previousMasterSelectionIndexPath_);
  selection_.clear();
  if (first)
    selection_.push_back(*first);
  if (view_)
    view_->showSelection(selection_);
  selectionDidChange();
}

void KWCommitKernwrightFileOutlineViewController::controlTextDidEndEditing(
    const std::string& searchText) {
  if (repositoryDifference_)
    repositoryDifference_->setFilter(searchText);
}

bool KWCommitKernwrightFileOutlineViewController::shouldExpandItem(const KWDifferenceBase& node) {
  return node.title() && *node.title() == "Dazura";
}

KWDifferenceRef
KWCommitKernwrightFileOutlineViewController::nodeAtIndexPath(const KWIndexPath& path) const {
  if (path.empty())
    return nullptr;
  const KWDifferenceList* level = &content_;
  KWDifferenceRef node;
  for (size_t index : path) {
    if (!level || index >= level->size())
      return nullptr;
    node = (*level)[index];
    if (!node)
      return nullptr;
    level = node->children() ? &*node->children() : nullptr;
  }
  return node;
}

std::optional<KWIndexPath>
KWCommitKernwrightFileOutlineViewController::firstSelectableIndexPathInMasterStartingAtIndexPath(
    std::optional<KWIndexPath> path) const {
  if (!path)
    path = KWIndexPath{0};
  while (true) {
    KWDifferenceRef node = nodeAtIndexPath(*path);
    if (!node)
      return std::nullopt;
    if (shouldSelectItem(*node))
      return path;
    // Down into the group, then along its children; never out of it.
    if (path->size() == 1)
      path->push_back(0);
    else if (path->size() == 2)
      ++path->back();
    else
      return std::nullopt;
  }
}

void KWCommitKernwrightFileOutlineViewController::setSelectionIndexPaths(
    const std::vector<KWIndexPath>& paths) {
  std::vector<KWIndexPath> selection;
  for (const KWIndexPath& path : paths)
    if (KWDifferenceRef node = nodeAtIndexPath(path); node && shouldSelectItem(*node))
      selection.push_back(path);
  if (selection == selection_)
    return;
  selection_ = std::move(selection);
  selectionDidChange();
}

std::optional<KWIndexPath> KWCommitKernwrightFileOutlineViewController::selectionIndexPath() const {
  if (selection_.empty())
    return std::nullopt;
  return selection_.front();
}

KWDifferenceList KWCommitKernwrightFileOutlineViewController::selectedObjects() const {
  KWDifferenceList nodes;
  for (const KWIndexPath& path : selection_)
    if (KWDifferenceRef node = nodeAtIndexPath(path))
      nodes.push_back(node);
  return nodes;
}

void KWCommitKernwrightFileOutlineViewController::selectionDidChange() {
  std::optional<KWIndexPath> path = selectionIndexPath();
  if (delegate_)
    delegate_->didChangeSelectionIndexPath(*this, path, selectedObjects());
  // Only glyph rows are remembered: new content starts its search at the last one.
  if (path && path->size() >= 2)
    previousMasterSelectionIndexPath_ = path;
}

void KWCommitKernwrightFileOutlineViewController::toggleMarkedStateForSelection() {
  for (const KWDifferenceRef& node : selectedObjects())
    node->setMarkedState(node->markedState() == KWMarkedStateOn ? KWMarkedStateOff
                                                                : KWMarkedStateOn);
}

bool KWCommitKernwrightFileOutlineViewController::discardSelectedChanges() {
  if (selection_.empty())
    return false;
  return KWDiscardSelectedChanges(
      selectedObjects(), repositoryDifference_.get(), alertPresenter_, this,
      {KWLocalizedString("Discard Selected Changes?"),
       KWLocalizedString("This will permanently discard the selected changes in this font. This "
                         "operation can not be undone. Do you want to proceed?"),
       KWLocalizedString("Discard"), KWLocalizedString("Cancel")});
}

} // namespace kw
