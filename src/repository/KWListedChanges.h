#pragma once
// The paths the latest change listing of a repository found differing from HEAD, as Git's
// comparison of HEAD, the index and the working copy reported them (before renames are paired).
// A command that compares a package right after listing takes the package's changed files from
// here instead of checking every file of the working copy a second time.

#include <git2.h>
#include <optional>
#include <string>
#include <vector>

namespace kw {

// The old and the new path of every difference of `diff`, as a listing keeps them.
std::vector<std::string> KWDifferingPaths(git_diff* diff);

// Keeps `paths` (old and new path of every difference) as the latest listing of `repository`
// against the HEAD tree `headTree` (none when HEAD is unborn).
void KWRememberListedChanges(git_repository* repository, const git_oid* headTree,
                             std::vector<std::string> paths);

// The paths of the latest listing of `repository`, handed out once so that a later comparison
// checks the working copy afresh; none when there was none, it was of another repository or
// HEAD's tree has changed since.
std::optional<std::vector<std::string>> KWTakeListedChanges(git_repository* repository,
                                                            const git_oid* headTree);

} // namespace kw
