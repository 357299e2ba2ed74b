#pragma once
// A difference tree as numbered rows, for a view without an outline (the command line): every
// node once, depth first, numbered from 1. The comparison is deterministic, so the same two
// file versions always give the same numbers, and a number or a path of titles ("Dazura/A")
// names the same node in a later run. Each row also has a path that names it alone: a kerning
// pair adds its master ("Kerning/A V (Bold)"), and rows whose paths would still be the same
// are counted ("Nodes/Node[1]", "Nodes/Node[2]").

#include "difference/KWDifferenceBase.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kw {

struct KWDifferenceRow {
  size_t number = 0; // from 1
  size_t depth = 0;  // 0 for a root
  std::optional<size_t> parentNumber;
  std::string title;     // the node's title, else its key; a kerning pair's names
  std::string titlePath; // titles from the root, joined by "/"
  std::string path;      // unique among the rows: what listings print and selectors accept
  KWDifferenceRef node;
};

class KWDifferenceRows {
public:
  explicit KWDifferenceRows(const KWDifferenceList& roots);

  const std::vector<KWDifferenceRow>& rows() const { return rows_; }

  // The rows a selector names: a row number, a row's unique path, or a title path naming one or
  // more rows. Empty when nothing matches.
  std::vector<const KWDifferenceRow*> rowsForSelector(const std::string& selector) const;

  // The nodes to apply for a set of row numbers: rows inside another chosen row are dropped
  // (the outer row covers them, and applying a change twice would repeat it), and the rest come
  // last row first, so positions in lists not yet applied stay valid.
  KWDifferenceList nodesToApplyForRows(const std::vector<size_t>& numbers) const;

private:
  void addSiblings(const KWDifferenceList& siblings, size_t depth, std::optional<size_t> parent,
                   const std::string& parentPath, const std::string& parentUniquePath);

  std::vector<KWDifferenceRow> rows_;
};

} // namespace kw
