#include "workflow/KWCarryMarks.h"

#include <optional>
#include <typeinfo>
#include <vector>

namespace kw {

namespace {

// A line that only informs (a metrics note, "skipped 11") takes no marks from an earlier tree,
// yet ticking its group ticked it too. Left unticked, a group the user ticked whole would show
// as partly ticked after every refresh: such lines take the common mark of their siblings.
void alignInformationalLines(const KWDifferenceRef& node) {
  if (!node || !node->children() || node->children()->empty())
    return;
  const KWDifferenceList children = *node->children();
  std::optional<int64_t> common;
  bool agree = true;
  bool hasLines = false;
  for (const KWDifferenceRef& child : children) {
    if (!child)
      continue;
    alignInformationalLines(child);
    if (typeid(*child) == typeid(KWDifferenceBase)) {
      hasLines = true;
      continue;
    }
    const int64_t state = child->markedState();
    if (common && *common != state)
      agree = false;
    common = state;
  }
  if (!hasLines || !common || !agree || *common == KWMarkedStateMixed)
    return;
  for (const KWDifferenceRef& child : children)
    if (child && typeid(*child) == typeid(KWDifferenceBase) && child->markedState() != *common)
      child->setMarkedState(*common);
}

} // namespace

void KWCarryMarksOfEveryRoot(const KWDifferenceList& previous, const KWDifferenceList& results) {
  std::vector<bool> used(previous.size(), false);
  for (const KWDifferenceRef& root : results) {
    if (!root)
      continue;
    for (size_t i = 0; i < previous.size(); ++i) {
      if (used[i] || !previous[i] || !root->isEqualToDifference(*previous[i]))
        continue;
      used[i] = true;
      root->applyMarkedStateOfDifference(*previous[i]);
      alignInformationalLines(root);
      break;
    }
  }
}

} // namespace kw
