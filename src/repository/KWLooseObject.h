#pragma once
// A blob stored as a loose object in Git's own format: the zlib stream of "blob <size>\0" and
// the bytes, under objects/ab/cdef... named by the SHA-1 of the same, compressed at the level
// git would use here (core.looseCompression, core.compression). The hash and the compression
// run at the same time on two threads; libgit2 does one after the other, and for a font of
// hundreds of megabytes each takes a noticeable while.

#include <git2.h>
#include <string_view>

namespace kw::detail {

enum class KWLooseObjectResult {
  written,    // stored, or already present
  failed,     // libgit2's last error says why; nothing is left behind
  notHandled, // left to libgit2: shared permissions, or a level git would refuse
};

KWLooseObjectResult KWWriteLooseBlob(git_repository* repository, std::string_view data,
                                     git_oid& id);

// The same for the whole of a file just opened, read a piece at a time
// (hashed and compressed by one thread), so a file of any size costs no more memory than a
// piece. Fails when the file grows or shrinks meanwhile; a file that is no regular file is
// not handled.
KWLooseObjectResult KWWriteLooseBlobFromFile(git_repository* repository, int fd, git_oid& id);

} // namespace kw::detail
