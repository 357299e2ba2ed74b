/*
 * These tests commit one nested file in a real git repository, wrap it in `KWRepository` and
 * `KWRepositoryWatcher`, then change files on disk and drive the watcher with `runUntil` while
 * timing its callbacks. They check five behaviours. A first change is reported almost at once,
 * while reads give nothing. Folders made later are watched. A burst is throttled to about one
 * callback a second without losing its tail. Starting again replaces the callback, and stopping
 * works from any state, even from inside the callback. A bare repository is refused with one log
 * line.
 */
#include "repository/KWRepositoryWatcher.h"

#include "KWGitTestSupport.h"
#include "base/KWLog.h"

#include <functional>
#include <gtest/gtest.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using namespace kw::test;
using namespace std::chrono_literals;
using Clock = KWRepositoryWatcher::Clock;

// `SetUp` commits a/b/c.kernwright, so each test has a HEAD, a tracked file and a nested folder to
// change or remove.
class KWRepositoryWatcherTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = makeGitRepository();
    writeFile(folder / "a/b/c.kernwright", "x\n");
    git(folder, {"add", "."});
    git(folder, {"commit", "-q", "-m", "base"});
    repository = KWRepository::initRepoWithURL(folder);
    ASSERT_TRUE(repository);
    watcher = std::make_unique<KWRepositoryWatcher>(repository);
  }

  // Stores the time of each callback so tests can check the delay after a change and the gap
  // between calls.
  void startRecording() {
    watcher->startMonitoringWithCallback([this] { callbacks.push_back(Clock::now()); });
  }

  fs::path folder;
  std::shared_ptr<KWRepository> repository;
  std::unique_ptr<KWRepositoryWatcher> watcher;
  std::vector<Clock::time_point> callbacks;
};

// Each case restarts monitoring, and its callback stops monitoring itself, so `count` can only
// reach 1. The 800ms limit checks that a first change after quiet is not held back for the
// throttle.
TEST_F(KWRepositoryWatcherTest, AChangeAnywhereIsReportedAtOnce) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"file in the working directory", [&] { writeFile(folder / "font.kernwright", "1"); }},
      {"file in a nested folder", [&] { writeFile(folder / "a/b/c.kernwright", "2"); }},
      {"file inside .git", [&] { writeFile(folder / ".git/probe", "3"); }},
      {"staging, which writes only the index", [&] { repository->stageData("4", "x.txt"); }},
      {"removing a folder", [&] { fs::remove_all(folder / "a"); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    int count = 0;
    watcher->startMonitoringWithCallback([&] {
      ++count;
      watcher->stopMonitoring(); // from inside the callback
    });
    const auto start = Clock::now();
    change();
    watcher->runUntil(start + 3s);
    EXPECT_EQ(count, 1);
    EXPECT_LT(Clock::now() - start, 800ms) << "the first change of a quiet period waits";
    EXPECT_FALSE(watcher->isMonitoring());
  }
}

// `changeListing` and `dataForHEADVersionOfFile` only read, and 1200ms with no callback shows they
// trigger none.
TEST_F(KWRepositoryWatcherTest, QuietWorkingCopyAndReadingItGiveNoCallback) {
  startRecording();
  ASSERT_TRUE(repository->changeListing());
  ASSERT_TRUE(repository->dataForHEADVersionOfFile("a/b/c.kernwright"));
  watcher->runUntil(Clock::now() + 1200ms);
  EXPECT_TRUE(callbacks.empty());
}

// The 2200ms wait lets the creation event and any callback held back by throttling arrive, so the
// later write must add exactly one.
TEST_F(KWRepositoryWatcherTest, FoldersCreatedLaterAreWatched) {
  startRecording();
  fs::create_directories(folder / "new/deeper");
  watcher->runUntil(Clock::now() + 2200ms); // the creation, and anything held back, delivered
  ASSERT_FALSE(callbacks.empty());
  const std::size_t before = callbacks.size();

  const auto start = Clock::now();
  writeFile(folder / "new/deeper/glyph.txt", "x");
  watcher->runUntil(start + 600ms);
  ASSERT_EQ(callbacks.size(), before + 1);
  EXPECT_LT(callbacks.back() - start, 500ms);
}

// The loop writes about every 20ms for 3s. Callbacks must number 3 to 5, the first within 300ms,
// each later one at least 950ms after the one before. The last may come no earlier than 1s before
// the burst ended, so its final writes are still reported.
TEST_F(KWRepositoryWatcherTest, BurstGivesOneCallbackAtItsStartThenAtMostOneASecond) {
  startRecording();
  const auto start = Clock::now();
  int i = 0;
  while (Clock::now() - start < 3s) {
    writeFile(folder / "burst.txt", std::to_string(i++));
    watcher->runUntil(Clock::now() + 20ms);
  }
  const auto end = Clock::now();
  watcher->runUntil(end + 1500ms);

  ASSERT_GE(callbacks.size(), 3u);
  EXPECT_LE(callbacks.size(), 5u);
  EXPECT_LT(callbacks.front() - start, 300ms);
  for (std::size_t k = 1; k < callbacks.size(); ++k)
    EXPECT_GE(callbacks[k] - callbacks[k - 1], 950ms) << "callback " << k;
  // The tail of the burst is not lost.
  EXPECT_GE(callbacks.back(), end - 1s);
}

// Only the recording callback from the second start runs; the first one is never called.
TEST_F(KWRepositoryWatcherTest, StartingAgainReplacesTheFirstWatch) {
  int first = 0;
  watcher->startMonitoringWithCallback([&] { ++first; });
  startRecording();
  writeFile(folder / "font.kernwright", "x");
  watcher->runUntil(Clock::now() + 300ms);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(callbacks.size(), 1u);
}

// Stopping a stopped watcher leaves `fileDescriptor()` at -1, and `processEvents` and `runUntil`
// return at once. The callback later destroys the watcher, so `runUntil` is called through a saved
// raw pointer and must return after its own object is gone.
TEST_F(KWRepositoryWatcherTest, StoppingIsSafeWhenStoppedAndTheWatcherMayGoAwayInItsCallback) {
  watcher->stopMonitoring();
  EXPECT_EQ(watcher->fileDescriptor(), -1);
  watcher->processEvents();
  const auto start = Clock::now();
  watcher->runUntil(start + 1s); // nothing to drive: returns at once
  EXPECT_LT(Clock::now() - start, 100ms);

  bool called = false;
  watcher->startMonitoringWithCallback([&] {
    called = true;
    watcher.reset();
  });
  writeFile(folder / "font.kernwright", "x");
  KWRepositoryWatcher* raw = watcher.get();
  raw->runUntil(Clock::now() + 2s);
  EXPECT_TRUE(called);
  EXPECT_FALSE(watcher);
}

// `rfind(prefix, 0) == 0` is a starts-with check on the single captured log line.
TEST(KWRepositoryWatcherBare, RepositoryWithoutWorkingDirectoryIsNotWatched) {
  fs::path folder = makeTemporaryFolder();
  git(folder, {"init", "-q", "--bare"});
  std::shared_ptr<KWRepository> repository = KWRepository::initRepoWithURL(folder);
  ASSERT_TRUE(repository);
  std::vector<std::string> lines;
  KWLogCapture capture([&](const std::string& line) { lines.push_back(line); });
  KWRepositoryWatcher watcher(repository);
  watcher.startMonitoringWithCallback([] {});
  EXPECT_FALSE(watcher.isMonitoring());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("-[KWRepositoryWatcher startMonitoringWithCallback:]  Failed to get "
                           "path for URL: ",
                           0),
            0u);
}

} // namespace
} // namespace kw
