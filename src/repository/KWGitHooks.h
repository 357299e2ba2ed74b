#pragma once
// The repository's hooks, found and run as git finds and runs them: core.hooksPath or the
// "hooks" folder of the repository, executable files only, run in the working directory with
// GIT_INDEX_FILE naming the index.

#include "repository/KWChildProcess.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct git_repository;

namespace kw {

class KWGitHooks {
public:
  explicit KWGitHooks(git_repository* repository);

  // The hook's program when it exists and may be run.
  std::optional<std::filesystem::path> path(const std::string& name) const;
  // Runs the hook; none when there is no such hook.
  std::optional<KWChildProcessResult> run(const std::string& name,
                                          const std::vector<std::string>& arguments) const;

private:
  std::filesystem::path folder_;
  std::filesystem::path workingDirectory_;
  std::filesystem::path indexFile_;
};

} // namespace kw
