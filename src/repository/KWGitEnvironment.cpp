/*
 * Opens a repository the way git does inside hooks and aliases, from GIT_DIR, GIT_WORK_TREE and
 * GIT_INDEX_FILE. The working tree comes from GIT_WORK_TREE, then core.worktree, then the current
 * folder, and is refused when it differs from the expected folder; GIT_INDEX_FILE is applied last.
 * A handle owns the repository until every step has succeeded, so each early return frees it and
 * leaves *out null.
 */
#include "repository/KWGitEnvironment.h"

#include "repository/KWGitHandles.h"
#include "repository/KWRepositorySupport.h"

#include <cstdlib>
#include <git2/sys/repository.h>

namespace kw::detail {

namespace fs = std::filesystem;

namespace {

// A relative value is relative to the current folder, as for git.
fs::path environmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value)
    return {};
  std::error_code ec;
  fs::path absolute = fs::absolute(value, ec);
  // If the absolute path cannot be formed, the value is normalized as given.
  return (ec ? fs::path(value) : absolute).lexically_normal();
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  // A path that is missing or cannot be compared counts as a different folder.
  return !ec && same;
}

} // namespace

int KWOpenRepositoryFromEnvironment(git_repository** out, const fs::path& expectedWorkTree) {
  *out = nullptr;
  const fs::path gitDir = environmentPath("GIT_DIR");
  if (gitDir.empty())
    return GIT_ENOTFOUND;
  git_repository* raw = nullptr;
  // NO_SEARCH means GIT_DIR must name the repository folder itself; no parent folder is tried.
  if (int rc =
          git_repository_open_ext(&raw, gitDir.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
      rc < 0)
    return rc;
  KWGitRepositoryPtr repository(raw);
  fs::path workTree = environmentPath("GIT_WORK_TREE");
  if (workTree.empty()) {
    git_config* config = nullptr;
    if (git_repository_config_snapshot(&config, repository.get()) == 0) {
      KWGitConfigHandle handle(config);
      const std::string configured = configString(config, "core.worktree");
      // A relative core.worktree is resolved from the repository folder: GIT_DIR /r/.git with
      // "../src" gives /r/src.
      if (!configured.empty())
        workTree = (fs::path(configured).is_relative() ? gitDir / configured : fs::path(configured))
                       .lexically_normal();
    }
  }
  if (workTree.empty()) {
    std::error_code ec;
    workTree = fs::current_path(ec);
  }
  if (!expectedWorkTree.empty() && !sameFolder(workTree, expectedWorkTree))
    return GIT_ENOTFOUND;
  // Set only when it differs: libgit2 leaks the path it was given when it is already the one.
  if (const char* current = git_repository_workdir(repository.get());
      !current || !sameFolder(current, workTree))
    if (int rc = git_repository_set_workdir(repository.get(), workTree.c_str(), 0); rc < 0)
      return rc;
  if (int rc = KWApplyIndexFromEnvironment(repository.get()); rc < 0)
    return rc;
  *out = repository.release();
  return 0;
}

int KWApplyIndexFromEnvironment(git_repository* repository) {
  const fs::path file = environmentPath("GIT_INDEX_FILE");
  if (file.empty())
    return 0;
  git_index* index = nullptr;
  if (int rc = git_index_open(&index, file.c_str()); rc < 0)
    return rc;
  // The repository keeps its own reference to the index, so the one opened here is freed at once.
  git_repository_set_index(repository, index);
  git_index_free(index);
  return 0;
}

} // namespace kw::detail
