#pragma once
// The repository outline's tree of changed files as a view sees it: the root items, the
// index path of the selected row (none for no selection) and a note in place of a comparison.

#include "repository/KWRepositoryItem.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kw {

// Row positions from the root down: {2, 0} is the first child of the third root item.
using KWIndexPath = std::vector<size_t>;

class KWChangedFilesView {
public:
  virtual ~KWChangedFilesView() = default;
  virtual void showChangedFiles(const KWRepositoryItemList& roots,
                                const std::optional<KWIndexPath>& selection) = 0;
  // Why the selected file shows no comparison (a file that is not a font); empty clears it.
  // Said in the comparison's place rather than in an alert, so that moving through the list
  // with the arrow keys is not interrupted.
  virtual void showComparisonNote(const std::string& note) { (void)note; }
};

} // namespace kw
