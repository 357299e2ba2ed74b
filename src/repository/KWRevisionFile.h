#pragma once
// A file as a revision holds it, named as `git show` names it ("HEAD~3:Font.kernwright",
// "v1.0:fonts/A.kernwright", ":Font.kernwright" for the index), read straight from the object
// database: the stored bytes, without checkout filters.

#include "base/KWError.h"

#include <git2.h>
#include <optional>
#include <string>

namespace kw {

// True for "REV:PATH" (a colon after a non-empty revision or at the start, as git accepts).
bool KWLooksLikeRevisionPath(const std::string& revisionPath);

// The bytes of the blob `revisionPath` ("REV:PATH") names. The error quotes it when the
// revision or the path does not exist, or names a folder.
std::optional<std::string> KWDataForRevisionPath(git_repository* repository,
                                                 const std::string& revisionPath,
                                                 KWError* error = nullptr);

} // namespace kw
