#include "workflow/KWDifferenceRows.h"

#include "difference/KWDifferenceRowTitles.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace kw {

KWDifferenceRows::KWDifferenceRows(const KWDifferenceList& roots) {
  for (const KWDifferenceRef& root : roots)
    add(root, 0, std::nullopt, "");
}

void KWDifferenceRows::add(const KWDifferenceRef& node, size_t depth, std::optional<size_t> parent,
                           const std::string& parentPath) {
  if (!node)
    return;
  KWDifferenceRow row;
  row.number = rows_.size() + 1;
  row.depth = depth;
  row.parentNumber = parent;
  row.title = KWRowTitle(*node);
  row.titlePath = parentPath.empty() && depth == 0 ? row.title : parentPath + "/" + row.title;
  row.node = node;
  const size_t number = row.number;
  const std::string path = row.titlePath;
  rows_.push_back(std::move(row));
  if (const auto& children = node->children())
    for (const KWDifferenceRef& child : *children)
      add(child, depth + 1, number, path);
}

std::vector<const KWDifferenceRow*>
KWDifferenceRows::rowsForSelector(const std::string& selector) const {
  size_t number = 0;
  const char* end = selector.data() + selector.size();
  auto [ptr, ec] = std::from_chars(selector.data(), end, number);
  if (!selector.empty() && ec == std::errc() && ptr == end) {
    if (number >= 1 && number <= rows_.size())
      return {&rows_[number - 1]};
    return {};
  }
  std::vector<const KWDifferenceRow*> matches;
  for (const KWDifferenceRow& row : rows_)
    if (row.titlePath == selector)
      matches.push_back(&row);
  return matches;
}

KWDifferenceList KWDifferenceRows::nodesToApplyForRows(const std::vector<size_t>& numbers) const {
  std::set<size_t> chosen;
  for (size_t n : numbers)
    if (n >= 1 && n <= rows_.size())
      chosen.insert(n);
  KWDifferenceList nodes;
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    bool covered = false;
    for (std::optional<size_t> p = rows_[*it - 1].parentNumber; p && !covered;
         p = rows_[*p - 1].parentNumber)
      covered = chosen.count(*p) != 0;
    if (!covered)
      nodes.push_back(rows_[*it - 1].node);
  }
  return nodes;
}

} // namespace kw
