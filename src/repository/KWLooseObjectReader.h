#pragma once
// A blob stored as a loose object, read without libgit2: inflated by ISA-L straight into the
// caller's string. zlib inflates a large font's object several times slower (1.4-1.7 s against
// 0.2 s for 292 MB), and a command waits for it before it can parse the HEAD version.

#include <git2.h>
#include <string>

namespace kw::detail {

// The bytes of blob `id` into `data`, with `spareFor(size)` bytes of capacity beyond them. False
// when the blob is not a loose object of the repository's own object folder (a packed one, one in
// an alternate) or cannot be read as one; `data` is then empty and libgit2 reads it.
bool KWReadLooseBlob(git_repository* repository, const git_oid& id, std::string& data,
                     size_t (*spareFor)(size_t size));

} // namespace kw::detail
