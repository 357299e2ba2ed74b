#include "workflow/KWCarryMarks.h"

#include <vector>

namespace kw {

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
      break;
    }
  }
}

} // namespace kw
