#pragma once
// Two independent jobs at once: `background` on a second thread while `foreground` runs on this
// one. Used where a user waits for two self-contained jobs that share nothing (reading the
// working copy while the HEAD blob is inflated); everything else stays on the main thread.

#include <future>
#include <utility>

namespace kw {

template <class Foreground, class Background>
auto KWRunConcurrently(Foreground&& foreground, Background&& background) {
  auto pending = std::async(std::launch::async, std::forward<Background>(background));
  // If the foreground job throws, the future's destructor still waits for the background job.
  auto first = std::forward<Foreground>(foreground)();
  return std::make_pair(std::move(first), pending.get());
}

} // namespace kw
