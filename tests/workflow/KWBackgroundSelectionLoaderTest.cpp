/*
 * Checks that a selection loaded through the background loader ends in the same comparison as
 * loading in place, and that only the newest selection's answer is used. The loader sends each
 * answer through the posting function it was built with, and here that function only queues the
 * answer in `JobQueue`. Nothing reaches the outline or its delegate until a test runs the queue
 * with `runUntil`. Each test first makes a fresh demo repository with the kwcommit tool and opens
 * it in the outline controller.
 */
#include "workflow/KWBackgroundSelectionLoader.h"

#include "documents/KWDocument.h"
#include "repository/KWGitTestSupport.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWCommitKernwrightRepositoryOutlineViewController.h"
#include "workflow/KWDifferenceRows.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>

namespace kw {
namespace {
namespace fs = std::filesystem;

// The event loop of these tests: answers posted from the worker wait here until run.
class JobQueue {
public:
  // Answers are kept in first-posted order, and `notify_all` wakes a `runUntil` that is waiting on
  // an empty queue.
  void post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    ready_.notify_all();
  }
  // Runs posted jobs until `done` holds; false after 60 s without it.
  bool runUntil(const std::function<bool()>& done) {
    // The 60 s count once for the whole run, not for each job, so a slow series of answers also
    // ends in false.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      std::unique_lock lock(mutex_);
      if (!ready_.wait_until(lock, deadline, [&] { return !jobs_.empty(); }))
        return false;
      auto job = std::move(jobs_.front());
      jobs_.erase(jobs_.begin());
      // The job runs after the lock is released. A job that posts again would otherwise block on
      // this same `std::mutex`, which cannot be locked twice by one thread.
      lock.unlock();
      job();
    }
    return true;
  }

private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::function<void()>> jobs_;
};

// Hands each loaded head and working document to a `KWRepositoryDifference` and returns its
// comparison as the outline's results. It records each path it was asked for, so the tests can see
// which answers arrived and in what order.
struct Comparing : KWCommitKernwrightRepositoryOutlineViewControllerDelegate {
  std::shared_ptr<KWRepositoryDifference> difference;
  std::vector<std::string> loadedPaths;
  int resets = 0;
  void repositoryOutlineViewControllerResetDocuments(
      KWCommitKernwrightRepositoryOutlineViewController&) override {
    ++resets;
  }
  std::optional<KWDifferenceList>
  loadedRepositoryDocument(KWCommitKernwrightRepositoryOutlineViewController&,
                           std::shared_ptr<KWDocument> head, std::shared_ptr<KWDocument> work,
                           std::optional<KWDifferenceList> previous,
                           const std::string& path) override {
    loadedPaths.push_back(path);
    return difference->setRepositoryDocument(head, work, previous);
  }
};

// Flattens a comparison into its rows' title paths, so two trees can be compared as plain lists. A
// missing comparison gives an empty list.
std::vector<std::string> titlePaths(const std::optional<KWDifferenceList>& results) {
  std::vector<std::string> paths;
  if (!results)
    return paths;
  const KWDifferenceRows rows(*results);
  for (const KWDifferenceRow& row : rows.rows())
    paths.push_back(row.titlePath);
  return paths;
}

class KWBackgroundSelectionLoaderTest : public ::testing::Test {
protected:
  fs::path folder = test::makeTemporaryFolder() / "demo";
  JobQueue queue;
  // `queue` is declared before `loader`, so it is built first and destroyed last, and it outlives
  // the object that posts into it.
  KWBackgroundSelectionLoader loader{[this](std::function<void()> job) { queue.post(job); }};
  KWCommitKernwrightRepositoryOutlineViewController outline;
  Comparing delegate;
  std::vector<bool> loadingReports;

  void SetUp() override {
    std::string command =
        std::string(KW_KWCOMMIT_PATH) + " demo '" + folder.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The delegate's difference uses the loader's own font comparison, so the background answer
    // and the comparison it feeds share one comparer.
    delegate.difference = std::make_shared<KWRepositoryDifference>(loader.fontComparison());
    outline.setDelegate(&delegate);
    outline.setWatchesRepository(false);
    outline.setSelectionLoading(&loader);
    // Records each change of the loading flag, for example true at a load's start and false at its
    // end.
    loader.setLoadingObserver(
        [this](bool loading, const std::string&) { loadingReports.push_back(loading); });
    ASSERT_TRUE(outline.repositoryForURL(folder));
  }
};

TEST_F(KWBackgroundSelectionLoaderTest, AnswersLaterWithTheSameTreeAsLoadingInPlace) {
  auto path = outline.indexPathForPath("Demo.kernwright");
  ASSERT_TRUE(path);
  // Starts the load, but the answer only waits in the queue, so the delegate has not been called
  // yet.
  outline.setSelectionIndexPath(path);
  EXPECT_TRUE(delegate.loadedPaths.empty()); // nothing until the answer is run
  EXPECT_TRUE(loader.isLoading());
  ASSERT_TRUE(queue.runUntil([&] { return !loader.isLoading(); }));
  ASSERT_EQ(delegate.loadedPaths, std::vector<std::string>{"Demo.kernwright"});
  EXPECT_EQ(loadingReports, (std::vector<bool>{true, false}));
  std::optional<KWDifferenceList> background = outline.currentComparisonResults();
  ASSERT_TRUE(background);
  EXPECT_EQ(outline.selectedItem()->differences()->size(), background->size());

  // The oracle: the same selection loaded and compared on this thread.
  KWCommitKernwrightRepositoryOutlineViewController inPlace;
  Comparing inPlaceDelegate;
  inPlaceDelegate.difference = std::make_shared<KWRepositoryDifference>();
  inPlace.setDelegate(&inPlaceDelegate);
  inPlace.setWatchesRepository(false);
  ASSERT_TRUE(inPlace.repositoryForURL(folder));
  inPlace.setSelectionIndexPath(path);
  EXPECT_FALSE(titlePaths(background).empty());
  EXPECT_EQ(titlePaths(background), titlePaths(inPlace.currentComparisonResults()));
}

TEST_F(KWBackgroundSelectionLoaderTest, OnlyTheNewestSelectionIsAnswered) {
  // A second font, new to the repository.
  fs::copy_file(folder / "Demo.kernwright", folder / "Copy.kernwright");
  // Refreshes the changed files so the new copy gets an index path.
  outline.updateChangedFilesList();
  auto demo = outline.indexPathForPath("Demo.kernwright");
  auto copy = outline.indexPathForPath("Copy.kernwright");
  ASSERT_TRUE(demo && copy);
  outline.setSelectionIndexPath(demo);
  outline.setSelectionIndexPath(copy);
  // Four selections made before any answer is run: only the last one, the copy, is handed to the
  // delegate.
  outline.setSelectionIndexPath(demo);
  outline.setSelectionIndexPath(copy);
  ASSERT_TRUE(queue.runUntil([&] { return !loader.isLoading(); }));
  EXPECT_EQ(delegate.loadedPaths, std::vector<std::string>{"Copy.kernwright"});
  // New to the repository: nothing to compare.
  EXPECT_FALSE(outline.currentComparisonResults());
}

TEST_F(KWBackgroundSelectionLoaderTest, AnswerForAFileNoLongerSelectedIsDropped) {
  outline.setSelectionIndexPath(outline.indexPathForPath("Demo.kernwright"));
  // Clearing the selection before the answer runs means the delegate is never called and no
  // comparison is left.
  outline.setSelectionIndexPath(std::nullopt);
  ASSERT_TRUE(queue.runUntil([&] { return !loader.isLoading(); }));
  EXPECT_TRUE(delegate.loadedPaths.empty());
  EXPECT_FALSE(outline.currentComparisonResults());
}

} // namespace
} // namespace kw
