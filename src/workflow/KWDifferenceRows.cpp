/*
 * Flattens a difference tree into numbered rows, depth first. It then answers selectors by number,
 * unique path or title path, and turns chosen row numbers into the nodes to apply. All rows are
 * built by the constructor's recursive addSiblings and never change afterwards, so row n always
 * sits at rows_[n - 1].
 */
#include "workflow/KWDifferenceRows.h"

#include "difference/KWDifferenceRowTitles.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace kw {
namespace {

// A pair of the same glyphs is kerned in every master: its path names the master.
std::string uniqueTitle(const KWDifferenceBase& node, const std::string& title) {
  // When KWKerningMasterName answers a name, it is appended in parentheses.
  if (std::optional<std::string> master = KWKerningMasterName(node))
    return title + " (" + *master + ")";
  return title;
}

std::string joined(const std::string& parent, size_t depth, const std::string& title) {
  // A root's path has no parent prefix.
  return depth == 0 ? title : parent + "/" + title;
}

} // namespace

KWDifferenceRows::KWDifferenceRows(const KWDifferenceList& roots) {
  addSiblings(roots, 0, std::nullopt, "", "");
}

// Siblings with the same title (two "Node" rows, one glyph listed twice) are told apart by
// their place among them, all of them counted, so that the plain path stays ambiguous rather
// than silently naming the first.
void KWDifferenceRows::addSiblings(const KWDifferenceList& siblings, size_t depth,
                                   std::optional<size_t> parent, const std::string& parentPath,
                                   const std::string& parentUniquePath) {
  // The first pass counts every sibling's name, so that a repeated name is numbered on all its
  // rows, the first one included. A null entry is named "" and counted but gets no row.
  std::vector<std::string> names;
  std::map<std::string, size_t> uses;
  for (const KWDifferenceRef& node : siblings) {
    names.push_back(node ? uniqueTitle(*node, KWRowTitle(*node)) : "");
    ++uses[names.back()];
  }
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < siblings.size(); ++i) {
    const KWDifferenceRef& node = siblings[i];
    if (!node)
      continue;
    KWDifferenceRow row;
    // The row is numbered before its children are added, so a parent always has a lower number
    // than its descendants.
    row.number = rows_.size() + 1;
    row.depth = depth;
    row.parentNumber = parent;
    row.title = KWRowTitle(*node);
    row.titlePath = joined(parentPath, depth, row.title);
    row.path = joined(parentUniquePath, depth, names[i]);
    if (uses[names[i]] > 1)
      row.path += "[" + std::to_string(++seen[names[i]]) + "]";
    row.node = node;
    const size_t number = row.number;
    // The paths are copied before the row is moved into rows_.
    const std::string titlePath = row.titlePath, path = row.path;
    rows_.push_back(std::move(row));
    if (const auto& children = node->children())
      addSiblings(*children, depth + 1, number, titlePath, path);
  }
}

std::vector<const KWDifferenceRow*>
KWDifferenceRows::rowsForSelector(const std::string& selector) const {
  size_t number = 0;
  const char* end = selector.data() + selector.size();
  // The whole string must parse as a number: "12" selects row 12, while "12a" falls through to
  // path matching. A number out of range answers empty without trying paths.
  auto [ptr, ec] = std::from_chars(selector.data(), end, number);
  if (!selector.empty() && ec == std::errc() && ptr == end) {
    if (number >= 1 && number <= rows_.size())
      return {&rows_[number - 1]};
    return {};
  }
  // A unique path wins outright; only then can a title path match several rows.
  for (const KWDifferenceRow& row : rows_)
    if (row.path == selector)
      return {&row};
  std::vector<const KWDifferenceRow*> matches;
  for (const KWDifferenceRow& row : rows_)
    if (row.titlePath == selector)
      matches.push_back(&row);
  return matches;
}

KWDifferenceList KWDifferenceRows::nodesToApplyForRows(const std::vector<size_t>& numbers) const {
  // The set drops duplicates and numbers out of range, and keeps the numbers sorted for the
  // reverse walk.
  std::set<size_t> chosen;
  for (size_t n : numbers)
    if (n >= 1 && n <= rows_.size())
      chosen.insert(n);
  KWDifferenceList nodes;
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    bool covered = false;
    // Walks up the ancestor chain. With 2 and 5 chosen, where row 5 sits under row 2, only row 2's
    // node is applied.
    for (std::optional<size_t> p = rows_[*it - 1].parentNumber; p && !covered;
         p = rows_[*p - 1].parentNumber)
      covered = chosen.count(*p) != 0;
    if (!covered)
      nodes.push_back(rows_[*it - 1].node);
  }
  return nodes;
}

} // namespace kw
