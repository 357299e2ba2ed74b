/*
 * Only 1 turns into 0; 0, a mixed state or any other value turns into 1.
 */
#include "difference/KWMixedCheckboxCell.h"

namespace kw {

int64_t KWMixedCheckboxCell::nextState(int64_t current) {
  return current == 1 ? 0 : 1;
}

} // namespace kw
