#pragma once
// Combines check marks: the common state when all added states agree, -1 (mixed) as soon as two
// differ, 0 when nothing was added.

#include <cstdint>

namespace kw {

class KWCellStateValueCombiner {
public:
  void addState(int64_t state);
  int64_t combinedState() const { return combinedState_; }
  bool hasAnyState() const { return hasAnyState_; }
  void setHasAnyState(bool hasAnyState) { hasAnyState_ = hasAnyState; }

private:
  bool hasAnyState_ = false;
  int64_t combinedState_ = 0;
};

} // namespace kw
