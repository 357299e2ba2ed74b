#include "repository/KWRepositoryWatcher.h"

#include "base/KWLog.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace kw {
namespace fs = std::filesystem;

namespace {

// Content and name changes; reads are left out so that listing the changes does not itself
// report a change.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK |
                                     IN_ONLYDIR;

} // namespace

KWRepositoryWatcher::KWRepositoryWatcher(std::shared_ptr<KWRepository> repository,
                                         Clock::duration latency)
    : repository_(std::move(repository)), latency_(latency) {}

KWRepositoryWatcher::~KWRepositoryWatcher() {
  *alive_ = false;
  stopMonitoring();
}

void KWRepositoryWatcher::startMonitoringWithCallback(std::function<void()> callback) {
  static constexpr const char* kOperation = "-[KWRepositoryWatcher startMonitoringWithCallback:]";
  callback_ = std::move(callback);
  repositoryPath_ = repository_ ? repository_->fileURL().string() : std::string();
  if (repositoryPath_.empty()) {
    KWLog(kOperation, "Failed to get path for URL: " + repositoryPath_);
    return;
  }
  if (fd_ >= 0)
    stopMonitoring(); // one watch at a time; the new callback is already stored
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    KWLog(kOperation, std::string("Failed to create file-system watch: ") + std::strerror(errno));
    return;
  }
  pending_ = false;
  lastDelivery_.reset();
  addWatchesBelow(repositoryPath_);
}

void KWRepositoryWatcher::stopMonitoring() {
  if (fd_ >= 0)
    close(fd_);
  fd_ = -1;
  watchedFolders_.clear();
  pending_ = false;
  lastDelivery_.reset();
}

void KWRepositoryWatcher::addWatchesBelow(const std::string& folder) {
  // Iterative, and symbolic links are not followed: a link to a big folder elsewhere (or a
  // loop) must not be watched as part of the working copy.
  std::vector<std::string> folders{folder};
  while (!folders.empty()) {
    std::string current = std::move(folders.back());
    folders.pop_back();
    const std::uint32_t mask = kWatchMask | (current == folder ? 0u : IN_DONT_FOLLOW);
    int wd = inotify_add_watch(fd_, current.c_str(), mask);
    if (wd < 0) {
      // Gone again already, or the watch limit is reached: the rest still gets watched.
      if (errno != ENOENT && errno != ENOTDIR)
        KWLog("-[KWRepositoryWatcher startMonitoringWithCallback:]",
              "Failed to watch " + current + ": " + std::strerror(errno));
      continue;
    }
    watchedFolders_[wd] = current;
    std::error_code ec;
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code statusError;
      if (it->symlink_status(statusError).type() == fs::file_type::directory)
        folders.push_back(it->path().string());
    }
  }
}

std::optional<KWRepositoryWatcher::Clock::time_point> KWRepositoryWatcher::nextDeadline() const {
  if (fd_ < 0 || !pending_ || !lastDelivery_)
    return std::nullopt;
  return *lastDelivery_ + latency_;
}

void KWRepositoryWatcher::processEvents() {
  if (fd_ < 0)
    return;
  bool sawChange = false;
  alignas(struct inotify_event) char buffer[64 * 1024];
  for (;;) {
    ssize_t length = read(fd_, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR)
      continue;
    if (length <= 0)
      break; // EAGAIN: drained
    for (char* p = buffer; p < buffer + length;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(p);
      p += sizeof(struct inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) {
        // Events were lost, new folders among them perhaps: watch everything again.
        sawChange = true;
        addWatchesBelow(repositoryPath_);
        continue;
      }
      auto folder = watchedFolders_.find(event->wd);
      if (event->mask & IN_IGNORED) {
        // The folder went away; its removal was reported by its parent.
        if (folder != watchedFolders_.end())
          watchedFolders_.erase(folder);
        continue;
      }
      std::string path = folder != watchedFolders_.end() ? folder->second : repositoryPath_;
      if (event->len > 0 && event->name[0] != '\0')
        path += "/" + std::string(event->name);
      KWLog("-[KWRepositoryWatcher streamCallback]", "Change " + std::to_string(nextEventId_++) +
                                                         " in " + path + ", flags " +
                                                         std::to_string(event->mask));
      sawChange = true;
      if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)))
        addWatchesBelow(path);
    }
  }
  deliverIfDue(sawChange);
}

void KWRepositoryWatcher::deliverIfDue(bool sawChange) {
  if (sawChange)
    pending_ = true;
  if (!pending_)
    return;
  const auto now = Clock::now();
  if (lastDelivery_ && now - *lastDelivery_ < latency_)
    return; // held back; nextDeadline() says when
  pending_ = false;
  lastDelivery_ = now;
  // The callback may stop, restart or destroy this watcher: run a copy, touch nothing after.
  auto callback = callback_;
  if (callback)
    callback();
}

void KWRepositoryWatcher::runUntil(Clock::time_point deadline) {
  auto alive = alive_;
  while (*alive && fd_ >= 0) {
    const auto now = Clock::now();
    if (now >= deadline)
      return;
    auto wake = deadline;
    if (auto due = nextDeadline(); due && *due < wake)
      wake = *due;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    struct pollfd descriptor = {fd_, POLLIN, 0};
    poll(&descriptor, 1,
         static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
    processEvents();
  }
}

} // namespace kw
