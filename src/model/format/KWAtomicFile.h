#pragma once
// Replacing a file or folder so that readers see either the old or the new content, never a
// half-written one: write next to the target under a temporary name, then rename into place.

#include "base/KWError.h"

#include <functional>
#include <string>
#include <string_view>

namespace kw {

// Asked after the new content is complete and just before it replaces the old; false (with the
// error filled) leaves the old content in place.
using KWBeforeReplace = std::function<bool(KWError* error)>;

// Writes `bytes` to `path` through a temporary file in the same folder. An existing file keeps
// its permissions; a symbolic link is followed, so the file it points to is written. On failure
// `path` is untouched and the temporary file is gone. After a success, temporary files of
// earlier saves of the same file that were interrupted are removed.
bool KWWriteFileAtomically(const std::string& path, std::string_view bytes, KWError* error,
                           const KWBeforeReplace& beforeReplace = {});

// Content produced in pieces: calls `write` for each piece and answers false when a piece could
// not be made (with the error filled) or `write` failed (whose error the caller fills).
using KWFileContent =
    std::function<bool(const std::function<bool(std::string_view)>& write, KWError* error)>;

// The same, writing `content` as it is produced, so a large file never needs to be in memory
// whole. On any failure `path` is untouched.
bool KWWriteFileAtomically(const std::string& path, const KWFileContent& content, KWError* error,
                           const KWBeforeReplace& beforeReplace = {});

// The file a path names after following symbolic links (the last link's target when it does
// not exist yet); `path` itself when it is no link.
std::string KWResolvedPath(const std::string& path);

// A new, empty temporary folder next to `path` ("<folder>/.<name>.tmp-XXXXXX"), links in `path`
// followed.
bool KWMakeSiblingTemporaryFolder(const std::string& path, std::string& folder, KWError* error);

// Moves the finished folder `staged` to `path` (links followed), swapping it atomically with an
// existing folder there (whose old content is then removed). On failure `path` is untouched.
bool KWReplaceFolderAtomically(const std::string& staged, const std::string& path, KWError* error,
                               const KWBeforeReplace& beforeReplace = {});

// Removes a folder and everything in it; errors are ignored (used for clean-up).
void KWRemoveTree(const std::string& path);

// Reads a whole file; a pipe or other stream is read to its end.
bool KWReadWholeFile(const std::string& path, std::string& out, KWError* error);

// Appends everything `fd` delivers until its end; false on a read error (left in errno).
bool KWReadToEnd(int fd, std::string& out);

// Reads up to `size` bytes from `fd`, retrying interrupted and short reads; answers how many
// bytes arrived (fewer only at end of file or on an error left in errno).
size_t KWReadFully(int fd, char* data, size_t size);

} // namespace kw
