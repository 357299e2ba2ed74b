#pragma once
// Ending a command without taking its fonts apart: freeing millions of model objects one by one
// takes a tenth of a large command's time, and the system takes the memory back at once anyway.

#include <memory>

namespace kw {

// Keeps `object` alive until the process ends (freed as usual under a sanitizer, so leak checks
// still see everything).
void KWKeepUntilExit(std::shared_ptr<const void> object);

// Runs `step` when the process ends, however it ends: by KWExitNow or by returning from main.
void KWAtExit(void (*step)());

// Flushes the standard streams, runs the KWAtExit steps and ends the process with `status`,
// without running destructors of what is kept; under a sanitizer it returns `status` for main to
// return.
int KWExitNow(int status);

} // namespace kw
