/*
 * Nested deferrals share one set of handlers through a depth count: only the outermost installs
 * the recording handler, and only its end restores the saved handlers and re-raises.
 */
#include "base/KWSignalDeferral.h"

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>

namespace kw {

namespace {

constexpr std::array<int, 3> kDeferred = {SIGINT, SIGTERM, SIGHUP};

std::mutex gMutex;
int gDepth = 0;
std::array<struct sigaction, kDeferred.size()> gPrevious;
volatile std::sig_atomic_t gArrived = 0;

void holdBack(int signal) {
  // Only the latest signal is kept: after SIGINT and then SIGTERM, only SIGTERM is raised later.
  gArrived = signal;
}

} // namespace

KWSignalDeferral::KWSignalDeferral() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gDepth++ > 0)
    return;
  gArrived = 0;
  struct sigaction action {};
  action.sa_handler = holdBack;
  sigemptyset(&action.sa_mask);
  // Reads and writes interrupted meanwhile carry on: the step must not fail because of it.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kDeferred.size(); ++i)
    sigaction(kDeferred[i], &action, &gPrevious[i]);
}

KWSignalDeferral::~KWSignalDeferral() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (--gDepth > 0)
    return;
  for (size_t i = 0; i < kDeferred.size(); ++i)
    sigaction(kDeferred[i], &gPrevious[i], nullptr);
  if (const int arrived = gArrived) {
    gArrived = 0;
    // Raised after the handlers are restored, so it meets the earlier handler.
    std::raise(arrived);
  }
}

} // namespace kw
