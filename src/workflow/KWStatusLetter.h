#pragma once
// The one-letter status the repository outline shows for a changed file.

#include "repository/KWGitDelta.h"

#include <string>

namespace kw {

// "A", "D", "M", "R", "C", "?", "U" for added, deleted, modified, renamed, copied, untracked,
// conflicted; empty
// for ignored, unmodified, type changes and unknown kinds.
std::string KWStatusLetterForDeltaType(KWGitDeltaType type);

} // namespace kw
