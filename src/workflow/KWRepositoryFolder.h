#pragma once
// What the application accepts as a repository to open, and its list of recently opened ones.

#include "base/KWError.h"
#include "workflow/KWWorkflowErrors.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kw {

// True when `folder` holds a ".git" folder (a ".git" file, as a linked worktree has, is refused).
// Otherwise error 139 of "KernwrightErrorDomain" with the reason "This is not a git repository".
bool KWIsRepositoryFolder(const std::filesystem::path& folder, KWError* error = nullptr);

// The folder as one window stands for it: absolute, normalised, links resolved where possible.
std::filesystem::path KWRepositoryIdentity(const std::filesystem::path& folder);

// `recent` with `folder` moved to the front, without duplicates, at most `limit` long.
std::vector<std::string> KWRecentRepositoriesAdding(std::vector<std::string> recent,
                                                    const std::string& folder, size_t limit = 10);

} // namespace kw
