#pragma once
// Every discard can be undone: before a discard overwrites a working-copy file, its bytes are
// kept in the repository's object database as a commit whose tree holds them under the file's
// path, and the discard is recorded in the reflog of refs/kernwright/discards. Each commit has
// the previous one as parent, so the ref keeps them all reachable (`git fsck` and `git gc`
// see ordinary objects) and Git's reflog expiry prunes the list as it prunes any other.

#include "base/KWError.h"

#include <cstdint>
#include <filesystem>
#include <git2.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

inline constexpr const char* KWDiscardHistoryRefName = "refs/kernwright/discards";

struct KWDiscardEntry {
  size_t number = 0; // 0 the newest, as refs/kernwright/discards@{0}
  std::string path;  // "/"-separated, relative to the working directory
  int64_t time = 0;  // seconds since the epoch
  int offsetMinutes = 0;
  std::vector<std::string> rows; // what was discarded, as the user chose it
  std::string commitSHA;         // holds the overwritten bytes under `path`
  std::string writtenBlobSHA;    // what the discard left: a file's blob id, a folder's tree id
};

class KWDiscardHistory {
public:
  explicit KWDiscardHistory(git_repository* repository) : repository_(repository) {}

  // Keeps `overwritten` (the file's bytes before the discard) in the object database and
  // answers the commit that holds them. No reference changes; a failure means the discard must
  // not go ahead.
  std::optional<std::string> keep(const std::string& path, std::string_view overwritten,
                                  const std::vector<std::string>& rows, KWError* error = nullptr);
  // The same for what is on disk at `path`: a file, or every file of a folder (a package).
  std::optional<std::string> keepFromDisk(const std::filesystem::path& workingDirectory,
                                          const std::string& path,
                                          const std::vector<std::string>& rows,
                                          KWError* error = nullptr);
  // After the discard left `written` in the file: the kept commit becomes the newest entry.
  bool record(const std::string& commitSHA, const std::string& path, std::string_view written,
              KWError* error = nullptr);
  // The same, with what is on disk now at `path`.
  bool recordFromDisk(const std::string& commitSHA, const std::filesystem::path& workingDirectory,
                      const std::string& path, KWError* error = nullptr);
  // The same, with the blob id of what was written (KWBlobIdForBytes), hashed by the caller.
  bool recordWithId(const std::string& commitSHA, const std::string& path,
                    const std::string& writtenId, KWError* error = nullptr);

  // The entries, newest first; empty when nothing was discarded yet.
  std::optional<std::vector<KWDiscardEntry>> entries(KWError* error = nullptr) const;
  // The bytes entry `entry` kept.
  std::optional<std::string> overwrittenBytes(const KWDiscardEntry& entry,
                                              KWError* error = nullptr) const;

  // Puts back the version discard `number` overwrote (a folder holds exactly its files again).
  // Refused, with nothing changed, when the file is no longer what the discard left (edited,
  // replaced or removed since) unless `force`; the bytes it replaces are kept as a new entry first,
  // so the undo can itself be undone.
  std::optional<KWDiscardEntry> undo(const std::filesystem::path& workingDirectory, size_t number,
                                     bool force, KWError* error = nullptr);

private:
  std::optional<std::string>
  keepVersion(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& files,
              const std::vector<std::string>& rows, KWError* error);
  // The commit keeping `tree` (which holds the version at `path`) on top of the history.
  std::optional<std::string> keepTree(const std::string& path, const git_oid& tree,
                                      const std::vector<std::string>& rows, KWError* error);

  git_repository* repository_;
};

// The blob id `bytes` would have, in hexadecimal.
std::string KWBlobIdForBytes(std::string_view bytes);

} // namespace kw
