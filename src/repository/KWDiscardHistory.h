#pragma once
// Every discard can be undone: before a discard overwrites a working-copy file, its bytes are
// kept in the repository's object database as a commit whose tree holds them under the file's
// path, and the discard is recorded in the reflog of refs/kernwright/discards. Each commit has
// the previous one as parent, so the ref keeps them all reachable (`git fsck` and `git gc`
// see ordinary objects) and Git's reflog expiry prunes the list as it prunes any other.

#include "base/KWError.h"
#include "model/format/KWFontPackage.h"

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
                                 // ("" when its log entry expired)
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
  // Called before the file is replaced, so that no moment leaves a discarded file without its
  // entry; an entry whose file was never replaced (the process was killed in between) is
  // recognised by the file still holding the kept version, and undoing it changes nothing.
  bool recordWithId(const std::string& commitSHA, const std::string& path,
                    const std::string& writtenId, KWError* error = nullptr);
  // Takes back the newest entry when it is `commitSHA`: the file it was recorded for could not
  // be replaced after all. An entry recorded since by someone else stays.
  bool forget(const std::string& commitSHA, KWError* error = nullptr);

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
  // The newest kept version as an entry, read from the ref alone (its log expired): what it
  // left in the file is not known.
  std::optional<KWDiscardEntry> entryOfTip() const;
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

// What identifies the version at `top` (a file or a folder, wherever it is) once kept under
// `path`: a file's blob id, a folder's tree id, "" when there is nothing. A folder's blobs are
// written to the object database of `repository`.
std::optional<std::string> KWVersionIdOnDisk(git_repository* repository,
                                             const std::filesystem::path& top,
                                             const std::string& path, KWError* error = nullptr);

// The same for a folder at `path` that holds `files` (named relative to it), as it will be once
// written.
std::optional<std::string> KWVersionIdOfFiles(git_repository* repository, const std::string& path,
                                              const std::vector<KWPackageFile>& files,
                                              KWError* error = nullptr);

} // namespace kw
