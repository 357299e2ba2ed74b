#pragma once
// Git's environment, as git itself reads it: hooks and aliases run with GIT_DIR (the
// repository), GIT_WORK_TREE (its working tree) and GIT_INDEX_FILE (an index other than the
// repository's own, such as the temporary one of `git commit -a`) set, and a program they run
// must work on those.

#include <filesystem>
#include <git2.h>

namespace kw::detail {

// Opens the repository GIT_DIR names, with the working tree git would use for it (GIT_WORK_TREE,
// else core.worktree, else the current folder). GIT_ENOTFOUND when GIT_DIR is not set;
// `expectedWorkTree`, when given, must be that working tree (GIT_ENOTFOUND otherwise), so that
// a folder the user chose is never swapped for another repository.
int KWOpenRepositoryFromEnvironment(git_repository** out,
                                    const std::filesystem::path& expectedWorkTree = {});

// Points the repository at the index GIT_INDEX_FILE names, when it is set.
int KWApplyIndexFromEnvironment(git_repository* repository);

} // namespace kw::detail
