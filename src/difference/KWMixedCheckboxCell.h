#pragma once
// The tri-state check box's click transition, without a toolkit: on goes off, anything else
// (off or mixed) goes on, so a click on a mixed box ticks the whole subtree.

#include <cstdint>

namespace kw {

class KWMixedCheckboxCell {
public:
  static int64_t nextState(int64_t current);

  int64_t state() const { return state_; }
  void setState(int64_t state) { state_ = state; }
  void setNextState() { state_ = nextState(state_); }

private:
  int64_t state_ = 0;
};

} // namespace kw
