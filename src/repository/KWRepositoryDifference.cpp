/*
 * Compares the fonts of a working-copy document (left) and a HEAD document (right) through a
 * replaceable comparison function, and keeps the root difference nodes in results_.
 * setRepositoryDocument stores both documents, runs runComparisonWithPreviousResults to carry
 * earlier marks over by root title, and stores the unfiltered roots. The delegate only ever
 * receives the filtered view. setFilter re-filters results_ without comparing again. markedState
 * and applyMarkedChanges work on the unfiltered results_. Both compareDocuments overloads reuse
 * the comparison but touch neither results_ nor the delegate.
 */
#include "repository/KWRepositoryDifference.h"

#include "base/KWCaseFolding.h"
#include "difference/KWCellStateValueCombiner.h"
#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceGroup.h"
#include "documents/KWDocument.h"
#include "model/KWFont.h"

namespace kw {
namespace {

// `searchText` is folded: the search ignores case, as desktop search fields do.
bool contains(const std::optional<std::string>& text, const std::string& searchText) {
  // Absent text never matches, whatever the search text is.
  return text && kwContainsFolded(*text, searchText);
}

bool leafMatches(const KWDifferenceBase& node, const std::string& searchText) {
  // A leaf matches when its title or its key contains the folded search text.
  return contains(node.title(), searchText) || contains(node.key(), searchText);
}

bool isGroup(const KWDifferenceBase& node) {
  // Decided by dynamic type, not by whether the node has children.
  return dynamic_cast<const KWDifferenceGroup*>(&node) != nullptr;
}

KWDifferenceRef copyWithChildren(const KWDifferenceBase& group, KWDifferenceList children) {
  // The filtered children are set on the copy, never on `group`, so the node inside results_ is
  // left as it was.
  KWDifferenceRef copy = group.copy();
  copy->setChildren(std::move(children));
  return copy;
}

KWDifferenceList compareWholeFonts(KWFont& left, KWFont& right,
                                   const KWRepositoryDifference::MasterList& leftMasters,
                                   const KWRepositoryDifference::MasterList& rightMasters) {
  return KWCompareFonts::compareFont(left, right, leftMasters, rightMasters, nullptr);
}

} // namespace

// The default comparison is compareWholeFonts.
KWRepositoryDifference::KWRepositoryDifference() : comparison_(compareWholeFonts) {}

KWRepositoryDifference::KWRepositoryDifference(FontComparison comparison)
    : comparison_(std::move(comparison)) {}

KWRepositoryDifference::~KWRepositoryDifference() {
  // Going away resets, which tells the delegate there is nothing to show.
  repositoryDoc_.reset();
  // Both documents are released before the delegate is called, so a delegate that reads
  // repositoryDoc() or workingCopyDoc() during the call finds neither.
  workingCopyDoc_.reset();
  if (delegate_)
    delegate_->didUpdateResults(*this, std::nullopt);
}

std::optional<KWDifferenceList>
KWRepositoryDifference::setRepositoryDocument(std::shared_ptr<KWDocument> repositoryDoc,
                                              std::shared_ptr<KWDocument> workingCopyDoc,
                                              std::optional<KWDifferenceList> previousResults) {
  repositoryDoc_ = std::move(repositoryDoc);
  workingCopyDoc_ = std::move(workingCopyDoc);
  // results_ is reassigned only after the run, so at this point it still holds the previous
  // comparison's roots and their marks.
  if (!previousResults)
    previousResults = results_;
  results_ = runComparisonWithPreviousResults(previousResults);
  return results_;
}

std::optional<KWDifferenceList> KWRepositoryDifference::runComparisonWithPreviousResults(
    const std::optional<KWDifferenceList>& previousResults) {
  if (!workingCopyDoc_ || !repositoryDoc_) {
    // The masters are cleared as soon as either document is missing, even if the other one is
    // still held.
    workingCopyMasters_.reset();
    repositoryMasters_.reset();
    notifyDelegateWithResults(std::nullopt);
    return std::nullopt;
  }
  std::shared_ptr<KWFont> left = workingCopyDoc_->font();
  std::shared_ptr<KWFont> right = repositoryDoc_->font();
  workingCopyMasters_ = left->fontMasters();
  repositoryMasters_ = right->fontMasters();
  // Both sides being one and the same font leaves nothing to compare.
  if (left == right) {
    notifyDelegateWithResults(std::nullopt);
    return std::nullopt;
  }
  KWDifferenceList results = comparison_(*left, *right, *workingCopyMasters_, *repositoryMasters_);
  // Every root takes the marks of the earlier root with its title (a refresh must not clear
  // the ticks of any group).
  if (previousResults) {
    // Each earlier root passes its marks on at most once. With two earlier roots titled "Kerning",
    // the first new "Kerning" root takes the first and the second takes the second. A new root
    // with no unused match keeps the marks the comparison gave it.
    std::vector<bool> used(previousResults->size(), false);
    for (const KWDifferenceRef& root : results) {
      if (!root)
        continue;
      for (size_t i = 0; i < previousResults->size(); ++i) {
        const KWDifferenceRef& earlier = (*previousResults)[i];
        if (used[i] || !earlier || earlier->title() != root->title())
          continue;
        used[i] = true;
        root->applyMarkedStateOfDifference(*earlier);
        break;
      }
    }
  }
  // When a filter matches nothing, the delegate receives nothing even though the returned list is
  // not empty.
  std::optional<KWDifferenceList> shown = filterResults(results);
  notifyDelegateWithResults(shown);
  return results;
}

void KWRepositoryDifference::notifyDelegateWithResults(
    const std::optional<KWDifferenceList>& results) {
  if (delegate_)
    delegate_->didUpdateResults(*this, results);
}

void KWRepositoryDifference::setFilter(std::string filter) {
  filter_ = std::move(filter);
  // Filters results_, which only setRepositoryDocument assigns; a direct call to
  // runComparisonWithPreviousResults leaves it unchanged.
  notifyDelegateWithResults(filterResults(results_));
}

std::optional<KWDifferenceList>
KWRepositoryDifference::filterResults(const std::optional<KWDifferenceList>& results) {
  // With no filter, the list is passed through as it is, null entries included.
  if (filter_.empty())
    return results;
  if (!results)
    return std::nullopt;
  // Folded once here, so each node is tested against the same folded text.
  const std::string searchText = kwFoldCase(filter_);
  KWDifferenceList filtered;
  for (const auto& node : *results) {
    if (!node)
      continue;
    if (isGroup(*node)) {
      if (auto children = filterGroup(*node, searchText))
        filtered.push_back(copyWithChildren(*node, std::move(*children)));
    } else if (leafMatches(*node, searchText)) {
      filtered.push_back(node);
    }
  }
  // No match gives nothing rather than an empty list.
  if (filtered.empty())
    return std::nullopt;
  return filtered;
}

std::optional<KWDifferenceList>
KWRepositoryDifference::filterGroup(const KWDifferenceBase& group,
                                    const std::string& searchText) const {
  // A group whose own title matches keeps all of its children. With the filter "kern", a group
  // titled "Kerning" keeps children whose titles do not contain "kern".
  if (contains(group.title(), searchText))
    return group.children();
  KWDifferenceList filtered;
  if (group.children())
    for (const auto& child : *group.children()) {
      if (!child)
        continue;
      // Nested groups are filtered recursively, and each kept level becomes its own copy.
      if (isGroup(*child)) {
        if (auto children = filterGroup(*child, searchText))
          filtered.push_back(copyWithChildren(*child, std::move(*children)));
      } else if (leafMatches(*child, searchText)) {
        filtered.push_back(child);
      }
    }
  if (filtered.empty())
    return std::nullopt;
  return filtered;
}

// Only the unfiltered roots count, so rows hidden by the filter still affect the combined mark.
int64_t KWRepositoryDifference::markedState() const {
  KWCellStateValueCombiner combiner;
  if (results_)
    for (const auto& node : *results_)
      if (node)
        combiner.addState(node->markedState());
  return combiner.combinedState();
}

void KWRepositoryDifference::applyMarkedChanges() {
  if (!results_)
    return;
  // Glyphs first: kerning pairs of a glyph that only the working copy has can be written only
  // once the glyph is in the HEAD font.
  for (const auto& node : KWCompareFonts::rootsInApplyOrder(*results_))
    if (node)
      node->useLeftIfMarked();
}

KWDifferenceList KWRepositoryDifference::compareDocuments() const {
  if (!workingCopyDoc_ || !repositoryDoc_)
    return {};
  std::shared_ptr<KWFont> left = workingCopyDoc_->font();
  std::shared_ptr<KWFont> right = repositoryDoc_->font();
  if (left == right)
    return {};
  // Masters are read from the fonts as they are now, not from the stored master lists, because a
  // document may have changed since the last comparison.
  return comparison_(*left, *right, left->fontMasters(), right->fontMasters());
}

KWDifferenceList KWRepositoryDifference::compareDocuments(KWFont& written,
                                                          bool asWorkingCopy) const {
  // With `asWorkingCopy`, `written` is left and the HEAD document's font is right; otherwise the
  // working-copy font is left and `written` is right. Only that other document has to exist.
  const std::shared_ptr<KWDocument>& other = asWorkingCopy ? repositoryDoc_ : workingCopyDoc_;
  if (!other)
    return {};
  std::shared_ptr<KWFont> font = other->font();
  KWFont& left = asWorkingCopy ? written : *font;
  KWFont& right = asWorkingCopy ? *font : written;
  return comparison_(left, right, left.fontMasters(), right.fontMasters());
}

} // namespace kw
