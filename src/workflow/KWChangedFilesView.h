#pragma once
// The repository outline's tree of changed files as a view sees it: the root items and the
// index path of the selected row (none for no selection).

#include "repository/KWRepositoryItem.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace kw {

// Row positions from the root down: {2, 0} is the first child of the third root item.
using KWIndexPath = std::vector<size_t>;

class KWChangedFilesView {
public:
  virtual ~KWChangedFilesView() = default;
  virtual void showChangedFiles(const KWRepositoryItemList& roots,
                                const std::optional<KWIndexPath>& selection) = 0;
};

} // namespace kw
