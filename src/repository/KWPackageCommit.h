#pragma once
// Staging and committing a package font: the merged font is written as package files in memory
// and only the files whose bytes differ from HEAD's become new blobs and index entries (a
// one-glyph change stages one glyph file), through the repository's filters and with the
// existing entries' modes; glyph files the font no longer has leave the index. Everything else
// in the index and the working copy stays as it is.

#include "base/KWError.h"
#include "repository/KWRepository.h"

#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWFont;

// Stages `font` as the package at `path` (made from the HEAD version `base` names) and, with a
// message, commits the index as commitStagedChangesWithMessage does; without one an empty commit
// value answers a successful staging. Refused as a single file's commit is: during an unfinished
// operation, when HEAD moved from the base, when the index holds other work on a package file
// and when nothing would change. A failed commit puts the package's index entries back.
// `changedPaths`, when given, receives the paths staged or removed.
std::optional<KWGitCommit>
KWStageAndCommitPackage(KWRepository& repository, const KWFont& font, const std::string& path,
                        const std::optional<std::string>& message, const KWFileCommitBase& base,
                        KWError* error = nullptr, std::vector<std::string>* changedPaths = nullptr);

} // namespace kw
