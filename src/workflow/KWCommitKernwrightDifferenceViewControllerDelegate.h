#pragma once
// What the difference view reports to the commit pane: the check-mark state of the node it
// shows, whenever its detail view is refreshed.

#include <cstdint>

namespace kw {

class KWCommitKernwrightDifferenceViewController;

class KWCommitKernwrightDifferenceViewControllerDelegate {
public:
  virtual ~KWCommitKernwrightDifferenceViewControllerDelegate() = default;
  // `sender` may be null when the state comes from elsewhere (the command line).
  virtual void didUpdateMarkedState(KWCommitKernwrightDifferenceViewController* sender,
                                    int64_t state) = 0;
};

} // namespace kw
