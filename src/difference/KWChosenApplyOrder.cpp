#include "difference/KWChosenApplyOrder.h"

#include "difference/KWCompareFonts.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace kw {
namespace {

// As a group applies its children: those that remove a value first, then last first.
KWDifferenceList childrenInApplyOrder(const KWDifferenceBase& group, bool left) {
  KWDifferenceList ordered(group.children()->rbegin(), group.children()->rend());
  std::stable_partition(ordered.begin(), ordered.end(), [left](const KWDifferenceRef& child) {
    return child && child->removesWhenApplied(left);
  });
  return ordered;
}

} // namespace

KWDifferenceList KWChosenNodesInApplyOrder(const KWDifferenceList& chosen, bool left) {
  KWDifferenceList ordered = KWCompareFonts::rootsInApplyOrder(chosen);
  // Chosen nodes by the group that holds them; a node without one keeps its place.
  std::unordered_map<const KWDifferenceBase*, std::unordered_set<const KWDifferenceBase*>> byGroup;
  std::unordered_map<const KWDifferenceBase*, const KWDifferenceBase*> groupOf;
  for (const KWDifferenceRef& node : ordered) {
    if (!node)
      continue;
    std::shared_ptr<KWDifferenceParent> parent = node->parent();
    auto* group = dynamic_cast<const KWDifferenceBase*>(parent.get());
    if (!group || !group->children())
      continue;
    byGroup[group].insert(node.get());
    groupOf[node.get()] = group;
  }
  // Each group's chosen children go where its first one was, in the group's own apply order.
  KWDifferenceList result;
  result.reserve(ordered.size());
  std::unordered_set<const KWDifferenceBase*> placed;
  for (const KWDifferenceRef& node : ordered) {
    auto found = node ? groupOf.find(node.get()) : groupOf.end();
    if (found == groupOf.end()) {
      result.push_back(node);
      continue;
    }
    const KWDifferenceBase* group = found->second;
    if (!placed.insert(group).second)
      continue;
    const auto& members = byGroup[group];
    KWDifferenceList children;
    for (const KWDifferenceRef& child : childrenInApplyOrder(*group, left))
      if (child && members.count(child.get()))
        children.push_back(child);
    // Glyph-level children still go first (a glyph before the order that names it).
    for (const KWDifferenceRef& child : KWCompareFonts::rootsInApplyOrder(children))
      result.push_back(child);
  }
  return result;
}

} // namespace kw
