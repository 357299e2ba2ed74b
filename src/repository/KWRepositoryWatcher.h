#pragma once
// Tells its owner that something changed below a repository's working directory (".git"
// included), so the change listing can be rebuilt. It says only that something changed, never
// what. Built on inotify: every folder is watched, folders created later too.
//
// Changes are coalesced like a one-second event stream: the first change after a quiet second is
// reported at once, further ones at most once a second while they go on. One callback runs per
// batch, on the thread that drives the watcher: an event loop watches fileDescriptor() for input
// and calls processEvents() when it is readable or when nextDeadline() has passed (a Qt
// QSocketNotifier plus a single-shot timer, or poll()). runUntil() is such a loop for tests and
// the command line. Stopping is allowed at any time, from inside the callback too.

#include "repository/KWRepository.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace kw {

class KWRepositoryWatcher {
public:
  using Clock = std::chrono::steady_clock;

  explicit KWRepositoryWatcher(std::shared_ptr<KWRepository> repository,
                               Clock::duration latency = std::chrono::seconds(1));
  ~KWRepositoryWatcher();
  KWRepositoryWatcher(const KWRepositoryWatcher&) = delete;
  KWRepositoryWatcher& operator=(const KWRepositoryWatcher&) = delete;

  // Stores the callback and starts watching the repository's current working directory.
  // Starting again replaces the running watch.
  void startMonitoringWithCallback(std::function<void()> callback);
  // Safe when stopped, and from inside the callback.
  void stopMonitoring();
  bool isMonitoring() const { return fd_ >= 0; }

  const std::shared_ptr<KWRepository>& repository() const { return repository_; }

  // Readable when changes wait to be processed; -1 while stopped.
  int fileDescriptor() const { return fd_; }
  // When processEvents() must run even without new input, to deliver a held-back batch.
  std::optional<Clock::time_point> nextDeadline() const;
  // Reads whatever changes are waiting and runs the callback when a batch is due. Never blocks.
  void processEvents();
  // Drives the watcher until `deadline`, or until it is stopped.
  void runUntil(Clock::time_point deadline);

private:
  void addWatchesBelow(const std::string& folder);
  void deliverIfDue(bool sawChange);

  std::shared_ptr<KWRepository> repository_;
  Clock::duration latency_;
  std::string repositoryPath_;
  std::function<void()> callback_;
  int fd_ = -1;
  std::unordered_map<int, std::string> watchedFolders_; // watch descriptor -> folder path
  std::uint64_t nextEventId_ = 1;
  bool pending_ = false;
  std::optional<Clock::time_point> lastDelivery_;
  // Cleared on destruction, so a callback that destroys its watcher is noticed by the caller.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kw
