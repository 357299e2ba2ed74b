/*
 * Brings a package folder to a new version in two steps. KWPlanPackageUpdate reads every regular
 * file under the folder, keeps each file's line ending, and records the bytes read beside the new
 * bytes of each file that changes or goes. KWApplyPackageUpdate stages the new bytes in a sibling
 * folder, lets the caller refuse, and then checks every recorded file against what the plan read.
 * Only then does it rename the staged files into place in rank order and unlink the removals, so
 * the plan's recorded bytes are what make it refuse an intervening save.
 */
#include "documents/KWPackageUpdate.h"

#include "base/KWTestStopPoint.h"
#include "documents/KWDocument.h"
#include "documents/KWLineEndings.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace kw {

namespace fs = std::filesystem;

namespace {

// Rank of a change in the order the files are replaced: glyph files, then the files that list or
// refer to glyphs, removals last.
int rankOf(const KWPackageFileChange& change) {
  // Example: "glyphs/a.json" ranks 0, "order.json" 1, "fontinfo.json" 2, and any removal 3
  // whatever its path.
  if (!change.after)
    return 3;
  return change.part.starts_with("glyphs/") ? 0 : change.part == "fontinfo.json" ? 2 : 1;
}

// True when the file still has the planned bytes, or was planned absent and reading fails with
// ENOENT; any other read error counts as a change.
bool holds(const fs::path& file, const std::optional<std::string>& expected) {
  std::string bytes;
  KWError error;
  if (!KWReadWholeFile(file.string(), bytes, &error))
    return !expected && error.domain == KWPOSIXErrorDomain && error.code == ENOENT;
  return expected && bytes == *expected;
}

// A new file beside the package, complete and on disk, with the mode of the file it replaces.
bool stageFile(const std::string& staged, const fs::path& target, const std::string& bytes,
               KWError* error) {
  struct stat existing;
  mode_t mode;
  // Keeps the replaced file's permission bits. A new file gets 0666 less the umask, which can only
  // be read by setting it, hence the restoring second call.
  if (::stat(target.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Created with 0600 until fchmod applies the intended mode; O_EXCL makes the open fail if the
  // name already exists.
  const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return kwSetPOSIXError(error, errno, staged);
  bool ok = ::fchmod(fd, mode) == 0;
  // write may take fewer bytes than asked, so the loop continues from the rest; EINTR retries, and
  // a zero return ends as failure.
  for (std::string_view rest = bytes; ok && !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR)
      continue;
    ok = n > 0;
    if (ok)
      rest.remove_prefix(size_t(n));
  }
  // fsync before close, so the content is on disk before a rename can put it into the package.
  ok = ok && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ok = ::close(fd) == 0 && ok;
  return ok || kwSetPOSIXError(error, savedErrno ? savedErrno : EIO, target.string());
}

} // namespace

std::optional<KWPackageUpdate>
KWPlanPackageUpdate(const fs::path& top, const std::vector<KWPackageFile>& files, KWError* error) {
  std::map<std::string, std::string> onDisk;
  std::error_code ec;
  // Keys are generic paths relative to `top`, so they compare directly with part names such as
  // "glyphs/a.json".
  for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec))
      continue;
    std::string bytes;
    if (!KWReadWholeFile(it->path().string(), bytes, error))
      return std::nullopt;
    onDisk.emplace(it->path().lexically_relative(top).generic_string(), std::move(bytes));
  }
  if (ec) {
    kwSetPOSIXError(error, ec.value(), top.string());
    return std::nullopt;
  }
  auto order = onDisk.find("order.json");
  // Without an order.json, new files keep the writer's "\n".
  const std::string newFilesEnding = order != onDisk.end() ? KWLineEndingOf(order->second) : "\n";

  KWPackageUpdate update;
  std::map<std::string, const std::string*> wanted;
  for (const KWPackageFile& file : files) {
    auto found = onDisk.find(file.part);
    // Example: a file on disk with CRLF gets the new bytes converted to CRLF, so when only line
    // endings differ it compares equal and no change is recorded.
    std::string bytes = KWWithLineEnding(
        file.bytes, found != onDisk.end() ? KWLineEndingOf(found->second) : newFilesEnding);
    if (found == onDisk.end())
      update.changes.push_back({file.part, std::nullopt, bytes});
    else if (found->second != bytes)
      update.changes.push_back({file.part, found->second, bytes});
    wanted.emplace(file.part, nullptr);
    update.version.push_back({file.part, std::move(bytes)});
  }
  // Files the new version does not write: package parts are removed, with their bytes kept for the
  // check, and anything else is carried into `version` as read.
  for (auto& [part, bytes] : onDisk) {
    if (wanted.contains(part))
      continue;
    // A file of a package writer that the new version lacks goes.
    if (KWIsPackagePart(part))
      update.changes.push_back({part, bytes, std::nullopt});
    else
      update.version.push_back({part, std::move(bytes)});
  }
  // Stable, so files of one rank keep the order of `files`, then that of the map.
  std::stable_sort(update.changes.begin(), update.changes.end(),
                   [](const auto& a, const auto& b) { return rankOf(a) < rankOf(b); });
  std::sort(update.version.begin(), update.version.end(),
            [](const auto& a, const auto& b) { return a.part < b.part; });
  return update;
}

bool KWApplyPackageUpdate(const fs::path& requestedTop, const KWPackageUpdate& update,
                          KWError* error, const KWBeforeReplace& beforeReplace) {
  // With nothing to write, the caller's check still decides the result.
  if (update.changes.empty())
    return !beforeReplace || beforeReplace(error);
  const fs::path top = KWResolvedPath(requestedTop.string());
  // Staged beside the package, not in it: the package holds nothing half-written, and what a
  // killed update leaves there is removed by a later save of the package.
  std::string holder;
  if (!KWMakeSiblingTemporaryFolder(top.string(), holder, error))
    return false;
  struct Staged {
    std::string file;
    fs::path target;
  };
  std::vector<Staged> staged;
  bool ok = true;
  for (const KWPackageFileChange& change : update.changes) {
    if (!change.after)
      continue;
    Staged next{holder + "/" + std::to_string(staged.size()), top / change.part};
    if (!(ok = stageFile(next.file, next.target, *change.after, error)))
      break;
    staged.push_back(std::move(next));
  }
  // Runs after staging, so a refusal here leaves the package untouched.
  ok = ok && (!beforeReplace || beforeReplace(error));
  if (ok) {
    // Every change is checked, removals and new files included; one mismatch refuses the whole
    // update before any rename.
    for (const KWPackageFileChange& change : update.changes)
      if (!holds(top / change.part, change.before)) {
        ok = kwSetError(error, KWKernwrightDomain, KWDocumentErrorFileChangedOnDisk,
                        "'" + top.filename().string() + "/" + change.part +
                            "' was changed by another program since it was read; nothing was "
                            "written.",
                        "Load the file again and repeat the change.");
        break;
      }
  }
  // Moved in rank order, glyph files first; each rename replaces one file atomically, and a
  // failure stops before later files.
  for (size_t moved = 0; ok && moved < staged.size(); ++moved) {
    const Staged& next = staged[moved];
    // A folder made only now: made earlier, it would change the package the check compares.
    std::error_code ec;
    fs::create_directories(next.target.parent_path(), ec);
    if (ec)
      ok = kwSetPOSIXError(error, ec.value(), next.target.parent_path().string());
    else if (::rename(next.file.c_str(), next.target.c_str()) != 0)
      ok = kwSetPOSIXError(error, errno, next.target.string());
    else if (moved == 0)
      KWTestStopPoint("package-file-replaced");
  }
  if (ok)
    for (const KWPackageFileChange& change : update.changes)
      if (!change.after && ::unlink((top / change.part).c_str()) != 0 && errno != ENOENT) {
        ok = kwSetPOSIXError(error, errno, (top / change.part).string());
        break;
      }
  // Runs on success and failure alike, taking any staged files that were not moved with it.
  KWRemoveTree(holder);
  return ok;
}

} // namespace kw
