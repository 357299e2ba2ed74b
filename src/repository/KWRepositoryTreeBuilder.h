#pragma once
// Turns the flat change listing into the sorted tree of the repository outline: implicit
// folders for every parent path, each level in the file manager's order of the full paths.

#include "repository/KWRepositoryItem.h"

#include <map>
#include <string>
#include <vector>

namespace kw {

class KWRepositoryTreeBuilder {
public:
  using ItemsByPath = std::map<std::string, KWRepositoryItemRef>;

  // A later item with the same path replaces an earlier one.
  static ItemsByPath itemsByPathWithItems(const KWRepositoryItemList& items);
  static std::vector<std::string> sortedPathsWithItemsByPath(const ItemsByPath& itemsByPath);
  // The root items.
  static KWRepositoryItemList treeFromFlatRepositoryItems(const KWRepositoryItemList& items);
};

} // namespace kw
