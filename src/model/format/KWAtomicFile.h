#pragma once
// Replacing a file or folder so that readers see either the old or the new content, never a
// half-written one: write next to the target under a temporary name, then rename into place.

#include "base/KWError.h"

#include <string>
#include <string_view>

namespace kw {

// Writes `bytes` to `path` through a temporary file in the same folder. An existing file keeps
// its permissions. On failure `path` is untouched and the temporary file is gone.
bool KWWriteFileAtomically(const std::string& path, std::string_view bytes, KWError* error);

// A new, empty temporary folder next to `path` ("<folder>/.<name>.tmp-XXXXXX").
bool KWMakeSiblingTemporaryFolder(const std::string& path, std::string& folder, KWError* error);

// Moves the finished folder `staged` to `path`, swapping it atomically with an existing folder
// there (whose old content is then removed). On failure `path` is untouched.
bool KWReplaceFolderAtomically(const std::string& staged, const std::string& path, KWError* error);

// Removes a folder and everything in it; errors are ignored (used for clean-up).
void KWRemoveTree(const std::string& path);

// Reads a whole file.
bool KWReadWholeFile(const std::string& path, std::string& out, KWError* error);

// Reads up to `size` bytes from `fd`, retrying interrupted and short reads; answers how many
// bytes arrived (fewer only at end of file or on an error left in errno).
size_t KWReadFully(int fd, char* data, size_t size);

} // namespace kw
