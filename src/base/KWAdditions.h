#pragma once
// File-system helpers for temporary folders and existence checks, used by the repository access
// and the load and commit workflows. Paths are std::filesystem paths; a folder URL is its path.

#include "base/KWError.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kw {

// A process-wide unique text (a random UUID), for naming temporary folders.
std::string kwGloballyUniqueString();

// The system temporary folder with `name` appended, or with a unique string when `name` is
// absent or empty. Nothing is created. Absent when the temporary folder cannot be determined.
std::optional<std::filesystem::path>
kw_temporaryDirectoryURLWithName(const std::optional<std::string>& name, KWError* error = nullptr);

// As kw_temporaryDirectoryURLWithName, after creating the folder and its parents. Without a
// name every call yields a new, empty folder. Temporary folders are left in place afterwards.
std::optional<std::filesystem::path>
kw_createTemporaryDirectoryURLWithName(const std::optional<std::string>& name,
                                       KWError* error = nullptr);

// Removes every entry inside `directory`, keeping the folder itself. Stops at the first entry
// that cannot be removed (logged); entries removed so far stay removed. False when the folder
// cannot be listed or an entry could not be removed. Symbolic links are removed, never followed.
bool kw_deleteContentsOfDirectoryAtURL(const std::filesystem::path& directory);

// True when the attributes of base + relativePath can be read (a dangling symbolic link counts
// as existing); otherwise false with the file system's error.
bool kw_fileExistsAtPath(const std::string& relativePath, const std::filesystem::path& base,
                         KWError* error = nullptr);

} // namespace kw
