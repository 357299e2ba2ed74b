#pragma once
// Real repositories in temporary folders, checked with the git command line. Every test binary
// that includes this runs with HOME pointing at an empty folder and without the system config, so
// neither git nor libgit2 sees the machine's identity or settings.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace kw::test {

struct GitResult {
  int status = -1;
  std::string output; // standard output only
};

// Runs `git -C folder args...` without a shell.
GitResult runGit(const std::filesystem::path& folder, const std::vector<std::string>& args);
// As runGit, failing the current test when git does not exit with 0.
std::string git(const std::filesystem::path& folder, const std::vector<std::string>& args);

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

// A new folder under the temporary folder.
std::filesystem::path makeTemporaryFolder();

// `git init` on branch "main" in a new folder, with a test identity in the repository's config.
std::filesystem::path makeGitRepository();

// Everything a failed operation must leave as it was, as git reports it: HEAD and the branches,
// the reflog of HEAD, every index entry (all stages), the working copy against the index and
// untracked files. Equal states mean nothing changed.
std::string repositoryState(const std::filesystem::path& folder);

// Makes `name` an executable hook of the repository with the given shell script body.
void writeHook(const std::filesystem::path& folder, const std::string& name,
               const std::string& script);

// The empty folder HOME points at while the tests run.
const std::filesystem::path& emptyHome();

} // namespace kw::test
