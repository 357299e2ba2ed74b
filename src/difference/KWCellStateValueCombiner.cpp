/*
 * Folds added states into one: the first sets it, any disagreement later pins it at -1.
 */
#include "difference/KWCellStateValueCombiner.h"

namespace kw {

void KWCellStateValueCombiner::addState(int64_t state) {
  if (!hasAnyState_) {
    hasAnyState_ = true;
    combinedState_ = state;
  } else if (combinedState_ != state) {
    combinedState_ = -1;
  }
}

} // namespace kw
