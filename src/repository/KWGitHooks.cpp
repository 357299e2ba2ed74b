/*
 * Finds the repository's hook programs and runs them as child processes. The constructor settles
 * the hooks folder, the working directory and the index file once, from a config snapshot. path()
 * accepts only an executable regular file in that folder, and run() goes through path() before
 * starting the program.
 */
#include "repository/KWGitHooks.h"

#include "repository/KWGitHandles.h"
#include "repository/KWRepositorySupport.h"

#include <git2.h>
#include <unistd.h>

namespace kw {
namespace fs = std::filesystem;

KWGitHooks::KWGitHooks(git_repository* repository) {
  const char* workdir = git_repository_workdir(repository);
  // A bare repository has no working directory, so the repository folder stands in for it.
  workingDirectory_ = workdir ? workdir : git_repository_path(repository);
  indexFile_ = fs::path(git_repository_path(repository)) / "index";
  std::string configured;
  git_config* config = nullptr;
  if (git_repository_config_snapshot(&config, repository) == 0) {
    KWGitConfigHandle handle(config);
    configured = detail::configString(config, "core.hooksPath");
  }
  // Drops any libgit2 error left by reading an unset core.hooksPath, so that it is not reported by
  // a later call.
  git_error_clear();
  if (configured.empty()) {
    // The common folder is used so that a linked worktree runs the main repository's hooks.
    folder_ = fs::path(git_repository_commondir(repository)) / "hooks";
  } else {
    // As git: "~/" is the home folder, a relative path is relative to the working directory.
    if (configured.starts_with("~/") && getenv("HOME"))
      configured = std::string(getenv("HOME")) + configured.substr(1);
    folder_ =
        fs::path(configured).is_absolute() ? fs::path(configured) : workingDirectory_ / configured;
  }
}

std::optional<fs::path> KWGitHooks::path(const std::string& name) const {
  fs::path hook = folder_ / name;
  std::error_code ec;
  if (!fs::is_regular_file(hook, ec) || access(hook.c_str(), X_OK) != 0)
    return std::nullopt;
  return hook;
}

std::optional<KWChildProcessResult>
KWGitHooks::run(const std::string& name, const std::vector<std::string>& arguments) const {
  std::optional<fs::path> hook = path(name);
  if (!hook)
    return std::nullopt;
  KWChildProcess process;
  process.arguments.push_back(hook->string());
  process.arguments.insert(process.arguments.end(), arguments.begin(), arguments.end());
  // GIT_EDITOR ":" makes any editor the hook starts exit at once, leaving the file unchanged.
  process.environment = {{"GIT_INDEX_FILE", indexFile_.string()}, {"GIT_EDITOR", ":"}};
  process.workingDirectory = workingDirectory_;
  return process.run();
}

} // namespace kw
