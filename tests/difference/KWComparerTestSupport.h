#pragma once
// Helpers for the comparer tests: applying a whole result list the way a group applies its
// children (last first), and walking a result tree.

#include "difference/KWDifferenceBase.h"

#include <functional>

namespace kw::test {

inline void useLeftAll(const KWDifferenceList& nodes) {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    (*it)->useLeft();
}

inline void useRightAll(const KWDifferenceList& nodes) {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    (*it)->useRight();
}

// Every node of the trees, depth first, parents before children.
inline void forEachNode(const KWDifferenceList& nodes,
                        const std::function<void(const KWDifferenceRef&)>& visit) {
  for (const KWDifferenceRef& node : nodes) {
    visit(node);
    if (node->children())
      forEachNode(*node->children(), visit);
  }
}

} // namespace kw::test
