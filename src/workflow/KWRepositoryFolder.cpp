/*
 * Checks a folder for a git directory, reduces a folder path to one normalised identity, and keeps
 * a most-recent-first list of repositories.
 */
#include "workflow/KWRepositoryFolder.h"

#include "base/KWLocalization.h"
#include "workflow/KWCommitKernwrightRepositoryOutlineViewController.h"

#include <algorithm>

namespace kw {
namespace fs = std::filesystem;

bool KWIsRepositoryFolder(const fs::path& folder, KWError* error) {
  std::error_code ec;
  // symlink_status: a ".git" link is not the folder itself.
  if (fs::is_directory(fs::symlink_status(folder / ".git", ec)))
    return true;
  return kwSetError(error, KWKernwrightErrorDomain, KWErrorNotAGitRepository,
                    KWLocalizedString("The folder could not be opened."),
                    KWLocalizedString("This is not a git repository"));
}

fs::path KWRepositoryIdentity(const fs::path& folder) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  // If weakly_canonical fails, this falls back to a purely lexical normalisation of the absolute
  // path, which resolves no links.
  if (ec)
    canonical = fs::absolute(folder).lexically_normal();
  std::string text = canonical.string();
  // Trailing slashes are dropped but a lone "/" is kept, so "/a/b/" becomes "/a/b".
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

std::vector<std::string> KWRecentRepositoriesAdding(std::vector<std::string> recent,
                                                    const std::string& folder, size_t limit) {
  // Removing earlier copies first keeps `folder` once, at the front. A limit of 0 gives an empty
  // list.
  recent.erase(std::remove(recent.begin(), recent.end(), folder), recent.end());
  recent.insert(recent.begin(), folder);
  if (recent.size() > limit)
    recent.resize(limit);
  return recent;
}

} // namespace kw
