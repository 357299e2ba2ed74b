#pragma once
// The repository's changes in the lines `git status --porcelain` prints: "XY PATH" with X the
// index against HEAD and Y the working copy against the index, "R  OLD -> NEW" for a staged
// rename, "UU" and its kin for conflicts, "??" for untracked files; sorted by path, unusual
// paths quoted as Git quotes them.

#include <iosfwd>

namespace kw {

class KWRepository;

// Throws KWCommandFailure when the status cannot be read.
void KWWritePorcelainStatus(KWRepository& repository, std::ostream& out);

} // namespace kw
