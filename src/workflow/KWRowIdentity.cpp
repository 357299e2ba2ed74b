/*
 * Converts between index paths in a difference tree and identities made of titles with same-title
 * occurrence counts. It also finds a node's index path by a depth-first pointer search.
 */
#include "workflow/KWRowIdentity.h"

namespace kw {

namespace {

const KWDifferenceList* childrenOf(const KWDifferenceRef& node) {
  // A null node, or one without children, has no level below it.
  return node && node->children() ? &*node->children() : nullptr;
}

// `path` grows at each step and shrinks on backtracking. On success it holds the full path; on
// failure it is as it was on entry.
bool findNode(const KWDifferenceList& level, const KWDifferenceBase* node, KWIndexPath& path) {
  for (size_t i = 0; i < level.size(); ++i) {
    path.push_back(i);
    if (level[i].get() == node)
      return true;
    if (const KWDifferenceList* children = childrenOf(level[i]);
        children && findNode(*children, node, path))
      return true;
    path.pop_back();
  }
  return false;
}

} // namespace

std::optional<KWRowIdentity> KWRowIdentityForIndexPath(const KWDifferenceList& roots,
                                                       const KWIndexPath& path) {
  KWRowIdentity identity;
  const KWDifferenceList* level = &roots;
  for (size_t index : path) {
    // An index past the level's end, a null node, or a step below a leaf gives no identity.
    if (!level || index >= level->size() || !(*level)[index])
      return std::nullopt;
    const KWDifferenceRef& node = (*level)[index];
    size_t occurrence = 0;
    // Counts earlier siblings with the same title: for titles A, B, A, index 2 becomes ("A", 1).
    for (size_t i = 0; i < index; ++i)
      if ((*level)[i] && (*level)[i]->title() == node->title())
        ++occurrence;
    identity.push_back({node->title().value_or(""), occurrence});
    level = childrenOf(node);
  }
  return identity;
}

std::optional<KWIndexPath> KWIndexPathForRowIdentity(const KWDifferenceList& roots,
                                                     const KWRowIdentity& identity) {
  KWIndexPath path;
  const KWDifferenceList* level = &roots;
  for (const auto& [title, occurrence] : identity) {
    // An identity deeper than the tree fails.
    if (!level)
      return std::nullopt;
    size_t seen = 0;
    std::optional<size_t> found;
    for (size_t i = 0; i < level->size() && !found; ++i)
      if ((*level)[i] && (*level)[i]->title().value_or("") == title && seen++ == occurrence)
        found = i;
    if (!found)
      return std::nullopt;
    path.push_back(*found);
    level = childrenOf((*level)[*found]);
  }
  return path;
}

std::optional<KWIndexPath> KWIndexPathOfNode(const KWDifferenceList& roots,
                                             const KWDifferenceBase* node) {
  KWIndexPath path;
  // A null node gives none.
  if (node && findNode(roots, node, path))
    return path;
  return std::nullopt;
}

} // namespace kw
