/*
 * Keeps the single latest listing in one slot that every thread shares under one mutex.
 * KWRememberListedChanges replaces the slot. KWTakeListedChanges empties it on every call and
 * hands the paths back only while the repository, its working folder and the HEAD tree still
 * match.
 */
#include "repository/KWListedChanges.h"

#include <mutex>

namespace kw {
namespace {

struct Listing {
  git_repository* repository = nullptr;
  std::string workdir;
  std::optional<git_oid> headTree;
  std::vector<std::string> paths;
};

std::mutex listingMutex;
std::optional<Listing> latestListing;

// Two unborn HEADs count as the same tree; an unborn HEAD and a born one never do.
bool sameTree(const std::optional<git_oid>& kept, const git_oid* tree) {
  if (!kept || !tree)
    return !kept && !tree;
  return git_oid_equal(&*kept, tree);
}

} // namespace

std::vector<std::string> KWDifferingPaths(git_diff* diff) {
  std::vector<std::string> paths;
  for (size_t i = 0, n = git_diff_num_deltas(diff); i < n; ++i) {
    const git_diff_delta* delta = git_diff_get_delta(diff, i);
    // Both paths are kept, so a modified file appears twice and a rename adds both names; null
    // paths are skipped.
    for (const char* file : {delta->old_file.path, delta->new_file.path})
      if (file)
        paths.emplace_back(file);
  }
  return paths;
}

void KWRememberListedChanges(git_repository* repository, const git_oid* headTree,
                             std::vector<std::string> paths) {
  Listing listing;
  listing.repository = repository;
  if (const char* workdir = git_repository_workdir(repository))
    listing.workdir = workdir;
  if (headTree)
    listing.headTree = *headTree;
  listing.paths = std::move(paths);
  std::lock_guard lock(listingMutex);
  latestListing = std::move(listing);
}

std::optional<std::vector<std::string>> KWTakeListedChanges(git_repository* repository,
                                                            const git_oid* headTree) {
  std::lock_guard lock(listingMutex);
  std::optional<Listing> listing = std::move(latestListing);
  // Moving out of an optional leaves it holding a moved-from listing; reset empties the slot, so
  // every take, matching or not, consumes it.
  latestListing.reset();
  const char* workdir = git_repository_workdir(repository);
  if (!listing || listing->repository != repository || !workdir || listing->workdir != workdir ||
      !sameTree(listing->headTree, headTree))
    return std::nullopt;
  return std::move(listing->paths);
}

} // namespace kw
