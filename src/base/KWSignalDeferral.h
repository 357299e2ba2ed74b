#pragma once
// Ctrl+C, a terminal hang-up or a polite kill during a step that must either complete or not
// start (the few system calls between recording an undo entry and replacing a file) is held
// back until the step is over, then delivered as it would have been.

namespace kw {

class KWSignalDeferral {
public:
  KWSignalDeferral();
  // Restores the earlier handlers and raises a signal that arrived meanwhile.
  ~KWSignalDeferral();
  KWSignalDeferral(const KWSignalDeferral&) = delete;
  KWSignalDeferral& operator=(const KWSignalDeferral&) = delete;
};

} // namespace kw
