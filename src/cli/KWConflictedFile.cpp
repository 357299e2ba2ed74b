/*
 * Finds the conflicted font a command-line path names. It discovers the repository from the
 * current folder, turns the argument into a path relative to the working directory, and looks up
 * the merge's conflict record for that path. Each failure throws KWCommandFailure.
 */
#include "cli/KWConflictedFile.h"

#include "cli/KWCommand.h"

#include <filesystem>
#include <git2.h>

namespace kw {

namespace fs = std::filesystem;

KWConflictedFile KWOpenConflictedFile(const std::string& argument) {
  KWConflictedFile file;
  file.repository = KWRepository::discoverRepositoryFromURL(fs::path("."));
  if (!file.repository)
    throw KWCommandFailure("not inside a Git repository");
  const char* workdir = git_repository_workdir(file.repository->gitRepository());
  if (!workdir)
    throw KWCommandFailure("the repository has no working directory");
  std::error_code ec;
  // Both paths are canonicalized the same way, so symbolic links and ".." in either compare alike.
  const fs::path top = fs::weakly_canonical(workdir, ec);
  const fs::path absolute = fs::weakly_canonical(fs::absolute(argument), ec);
  const fs::path relative = absolute.lexically_relative(top);
  // lexically_relative gives an empty path when no relative path exists, and one starting with
  // ".." when the argument lies above the top folder.
  if (relative.empty() || relative.begin()->string() == "..")
    throw KWCommandFailure("'" + argument + "' is outside the repository");
  KWError error;
  std::optional<KWConflictedFont> found =
      KWFindConflictedFont(*file.repository, relative.generic_string(), &error);
  if (!found)
    throw KWCommandFailure(error.localizedDescription);
  // Overwrites only the KWConflictedFont base part, leaving repository as set above.
  static_cast<KWConflictedFont&>(file) = std::move(*found);
  // The path as given, through any symbolic link in the folders above it.
  file.workingFile = absolute.string();
  return file;
}

} // namespace kw
