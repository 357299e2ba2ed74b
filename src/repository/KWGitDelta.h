#pragma once
// One entry of the change listing: a path that differs between HEAD and the working copy.

#include <cstdint>
#include <string>

namespace kw {

// Git's delta kinds. The numbers are stored and compared by value elsewhere (2 and 7 in
// particular), and kinds beyond these are carried through unchanged.
using KWGitDeltaType = std::int64_t;
inline constexpr KWGitDeltaType KWGitDeltaUnmodified = 0;
inline constexpr KWGitDeltaType KWGitDeltaAdded = 1;
inline constexpr KWGitDeltaType KWGitDeltaDeleted = 2;
inline constexpr KWGitDeltaType KWGitDeltaModified = 3;
inline constexpr KWGitDeltaType KWGitDeltaRenamed = 4;
inline constexpr KWGitDeltaType KWGitDeltaCopied = 5;
inline constexpr KWGitDeltaType KWGitDeltaIgnored = 6;
inline constexpr KWGitDeltaType KWGitDeltaUntracked = 7;
inline constexpr KWGitDeltaType KWGitDeltaTypeChange = 8;
// Unmerged index entries: a merge (or a stash, cherry-pick...) left the path to be resolved.
inline constexpr KWGitDeltaType KWGitDeltaConflicted = 10;

struct KWGitDelta {
  std::string oldPath; // "/"-separated, relative to the working directory
  std::string newPath; // equals oldPath unless the file was renamed
  KWGitDeltaType type = KWGitDeltaUnmodified;
  // A submodule: a folder whose files belong to another repository.
  bool submodule = false;

  bool operator==(const KWGitDelta&) const = default;
};

} // namespace kw
