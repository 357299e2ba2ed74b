#pragma once
// The comparison of one font file: the working-copy document (left) and the HEAD document
// (right), the difference tree with the user's marks carried over from an earlier comparison,
// the tree filtered by a search text for display, and the commit's merge of marked changes into
// the HEAD document.

#include "difference/KWDifferenceBase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kw {

class KWDocument;
class KWFont;
class KWFontMaster;
class KWRepositoryDifference;

// Posted by a controller after it changed the working-copy document (a discard).
inline constexpr const char* KWCommitKernwrightRepositoryDifferenceDidChangeNotification =
    "KWCommitKernwrightRepositoryDifferenceDidChangeNotification";

class KWRepositoryDifferenceDelegate {
public:
  virtual ~KWRepositoryDifferenceDelegate() = default;
  // The filtered results to show, or nothing.
  virtual void didUpdateResults(KWRepositoryDifference& sender,
                                const std::optional<KWDifferenceList>& results) = 0;
};

class KWRepositoryDifference {
public:
  using MasterList = std::vector<std::shared_ptr<KWFontMaster>>;
  // Compares left (working copy) with right (HEAD) and answers the root nodes.
  using FontComparison = std::function<KWDifferenceList(
      KWFont& left, KWFont& right, const MasterList& leftMasters, const MasterList& rightMasters)>;

  // The comparison defaults to the full font comparison.
  KWRepositoryDifference();
  explicit KWRepositoryDifference(FontComparison comparison);
  ~KWRepositoryDifference();
  KWRepositoryDifference(const KWRepositoryDifference&) = delete;
  KWRepositoryDifference& operator=(const KWRepositoryDifference&) = delete;

  const std::shared_ptr<KWDocument>& repositoryDoc() const { return repositoryDoc_; }
  const std::shared_ptr<KWDocument>& workingCopyDoc() const { return workingCopyDoc_; }
  const std::optional<MasterList>& repositoryMasters() const { return repositoryMasters_; }
  const std::optional<MasterList>& workingCopyMasters() const { return workingCopyMasters_; }
  const std::optional<KWDifferenceList>& results() const { return results_; }

  void setDelegate(KWRepositoryDifferenceDelegate* delegate) { delegate_ = delegate; }
  KWRepositoryDifferenceDelegate* delegate() const { return delegate_; }

  // Replaces both documents and compares them; earlier marks come from `previousResults`, or
  // when none are given from whatever was compared last.
  std::optional<KWDifferenceList>
  setRepositoryDocument(std::shared_ptr<KWDocument> repositoryDoc,
                        std::shared_ptr<KWDocument> workingCopyDoc,
                        std::optional<KWDifferenceList> previousResults);
  std::optional<KWDifferenceList>
  runComparisonWithPreviousResults(const std::optional<KWDifferenceList>& previousResults);
  void notifyDelegateWithResults(const std::optional<KWDifferenceList>& results);

  const std::string& filter() const { return filter_; }
  // Re-filters the current results for the delegate; no new comparison.
  void setFilter(std::string filter);
  // Groups become copies holding their matching children; leaves stay the same objects, so a
  // mark set in the filtered view is the mark of the leaf in `results`. Case is ignored.
  std::optional<KWDifferenceList> filterResults(const std::optional<KWDifferenceList>& results);
  // `searchText` is case-folded (kwFoldCase).
  std::optional<KWDifferenceList> filterGroup(const KWDifferenceBase& group,
                                              const std::string& searchText) const;

  // The combination of the marks of `results` (not the filtered list).
  int64_t markedState() const;
  // Writes every marked working-copy value into the HEAD document.
  void applyMarkedChanges();
  // Compares the two documents as they are now (after changes were applied to one of them),
  // leaving `results` and the delegate alone. Empty when either document is missing.
  KWDifferenceList compareDocuments() const;
  // The same with `written` (the font read back from the bytes about to be written) in place of
  // the working-copy document (`asWorkingCopy`) or else of the HEAD document.
  KWDifferenceList compareDocuments(KWFont& written, bool asWorkingCopy) const;

  // The nodes a discard of chosen rows applied to the working copy, told by the code that
  // applied them, so that the save can check each of them took effect.
  void setDiscardedNodes(std::optional<KWDifferenceList> nodes) {
    discardedNodes_ = std::move(nodes);
  }
  std::optional<KWDifferenceList> takeDiscardedNodes() {
    return std::exchange(discardedNodes_, {});
  }

private:
  FontComparison comparison_;
  std::shared_ptr<KWDocument> repositoryDoc_;
  std::shared_ptr<KWDocument> workingCopyDoc_;
  std::optional<MasterList> repositoryMasters_;
  std::optional<MasterList> workingCopyMasters_;
  std::optional<KWDifferenceList> results_;
  std::string filter_;
  KWRepositoryDifferenceDelegate* delegate_ = nullptr;
  std::optional<KWDifferenceList> discardedNodes_;
};

} // namespace kw
