/*
 * Drives the file outline. It registers as the repository difference's delegate, receives result
 * lists through showDifferences and rebuilds its selection for each new content. The selection is
 * held as index paths into content_, and per shown file as row identities in chosenRows_, so a
 * refresh or a return to the file reselects the same rows. Each selection change goes to the
 * delegate with the first path and the selected nodes. Commands toggle the marks of the selected
 * nodes or discard their changes after a confirmation.
 */
#include "workflow/KWCommitKernwrightFileOutlineViewController.h"

#include "base/KWLocalization.h"
#include "documents/KWDocument.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWDiscardSelectedChanges.h"
#include "workflow/KWRowIdentity.h"

namespace kw {

KWCommitKernwrightFileOutlineViewController::~KWCommitKernwrightFileOutlineViewController() {
  // The delegate is cleared only while it is still this controller, so a controller registered
  // later keeps its link.
  if (repositoryDifference_ && repositoryDifference_->delegate() == this)
    repositoryDifference_->setDelegate(nullptr);
}

void KWCommitKernwrightFileOutlineViewController::setRepositoryDifference(
    std::shared_ptr<KWRepositoryDifference> difference) {
  // Detaches from the old difference under the same rule before attaching to the new one.
  if (repositoryDifference_ && repositoryDifference_->delegate() == this)
    repositoryDifference_->setDelegate(nullptr);
  repositoryDifference_ = std::move(difference);
  if (repositoryDifference_)
    repositoryDifference_->setDelegate(this);
}

void KWCommitKernwrightFileOutlineViewController::showDifferences(
    const std::optional<KWDifferenceList>& results) {
  // No results shows an empty outline, which still runs the selection logic and notifies the
  // delegate.
  setMasterContent(results ? *results : KWDifferenceList());
}

std::string KWCommitKernwrightFileOutlineViewController::shownFile() const {
  const std::shared_ptr<KWDocument> workingCopy =
      repositoryDifference_ ? repositoryDifference_->workingCopyDoc() : nullptr;
  // This is the key into chosenRows_: the working copy's file path, or an empty string when there
  // is no document.
  return workingCopy ? workingCopy->fileURL().string() : std::string();
}

void KWCommitKernwrightFileOutlineViewController::setMasterContent(KWDifferenceList content) {
  // Read before content_ is replaced: it indexes the old rows and serves as a position in the new
  // ones.
  const std::optional<KWIndexPath> formerFirst = selectionIndexPath();
  content_ = std::move(content);
  if (view_)
    view_->showContent(content_);
  // The rows the user chose in this file, by what they are rather than where they were: a
  // refresh that adds or removes a row above them must not move the selection to a neighbour,
  // and coming back from another file finds them again.
  selection_.clear();
  // Identities that no longer resolve, or that resolve to a row that cannot be selected, are
  // skipped.
  if (auto chosen = chosenRows_.find(shownFile()); chosen != chosenRows_.end())
    for (const KWRowIdentity& identity : chosen->second)
      if (std::optional<KWIndexPath> path = KWIndexPathForRowIdentity(content_, identity))
        if (KWDifferenceRef node = nodeAtIndexPath(*path); node && shouldSelectItem(*node))
          selection_.push_back(*path);
  if (selection_.empty()) {
    // Gone (committed, discarded or filtered out): the row that took its place, else the last
    // glyph row's place, else the first row that can be selected, so that a font with
    // differences never shows an empty detail pane.
    std::optional<KWIndexPath> first = firstSelectableIndexPathInMasterStartingAtIndexPath(
        formerFirst ? formerFirst : previousMasterSelectionIndexPath_);
    // If that position lies past the group's end or nothing after it is selectable, the search
    // restarts from [0].
    if (!first)
      first = firstSelectableIndexPathInMasterStartingAtIndexPath(std::nullopt);
    if (first)
      selection_.push_back(*first);
  }
  if (view_)
    view_->showSelection(selection_);
  // Called even when the selection is unchanged, so the delegate always sees the new content.
  selectionDidChange();
}

void KWCommitKernwrightFileOutlineViewController::controlTextDidEndEditing(
    const std::string& searchText) {
  if (repositoryDifference_)
    repositoryDifference_->setFilter(searchText);
}

bool KWCommitKernwrightFileOutlineViewController::shouldExpandItem(const KWDifferenceBase& node) {
  // Only rows of this kind are opened.
  return node.rowKind() == KWRowKind::dazuraRoot;
}

KWDifferenceRef
KWCommitKernwrightFileOutlineViewController::nodeAtIndexPath(const KWIndexPath& path) const {
  if (path.empty())
    return nullptr;
  const KWDifferenceList* level = &content_;
  KWDifferenceRef node;
  // Each index descends one level. An index past the end, a missing child list or a null node
  // yields null.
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
  // With no start, the search begins at the top-level row [0].
  if (!path)
    path = KWIndexPath{0};
  // For example, from an unselectable group [1], the search tries [1,0], [1,1] and so on, and ends
  // with none at the first index past its last child. Paths three deep that are not selectable
  // give none.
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
  // An unchanged selection returns without notifying the delegate, unlike setMasterContent.
  if (selection == selection_)
    return;
  selection_ = std::move(selection);
  selectionDidChange();
}

std::optional<KWIndexPath> KWCommitKernwrightFileOutlineViewController::selectionIndexPath() const {
  if (selection_.empty())
    return std::nullopt;
  // When several rows are selected, the first path is the one reported and remembered.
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
  if (!selection_.empty()) {
    // An empty selection leaves this file's stored rows untouched, so an empty refresh does not
    // forget them.
    std::vector<KWRowIdentity>& chosen = chosenRows_[shownFile()];
    chosen.clear();
    for (const KWIndexPath& selected : selection_)
      if (std::optional<KWRowIdentity> identity = KWRowIdentityForIndexPath(content_, selected))
        chosen.push_back(std::move(*identity));
  }
  if (delegate_)
    delegate_->didChangeSelectionIndexPath(*this, path, selectedObjects());
  // Only glyph rows are remembered: new content starts its search at the last one.
  if (path && path->size() >= 2)
    previousMasterSelectionIndexPath_ = path;
}

void KWCommitKernwrightFileOutlineViewController::toggleMarkedStateForSelection() {
  // Every selected node toggles: On becomes Off and any other state becomes On.
  for (const KWDifferenceRef& node : selectedObjects())
    node->setMarkedState(node->markedState() == KWMarkedStateOn ? KWMarkedStateOff
                                                                : KWMarkedStateOn);
}

bool KWCommitKernwrightFileOutlineViewController::discardSelectedChanges() {
  if (selection_.empty())
    return false;
  // The difference is passed as a raw pointer that may be null, together with this outline's own
  // confirmation texts.
  return KWDiscardSelectedChanges(
      selectedObjects(), repositoryDifference_.get(), alertPresenter_, this,
      {KWLocalizedString("Discard Selected Changes?"),
       KWLocalizedString("This will discard the selected changes in this font. Undo Discard "
                         "puts them back. Do you want to proceed?"),
       KWLocalizedString("Discard"), KWLocalizedString("Cancel")});
}

} // namespace kw
