#pragma once
// Bringing a package folder on disk to a new version by replacing only the files whose bytes
// change: an unchanged glyph file keeps its inode and times, so Git's index still knows it clean,
// and a watcher sees only what changed. Each file is replaced atomically; the folder goes from
// the old version to the new one file by file.

#include "base/KWError.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontPackage.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kw {

// One file the update writes or removes, relative to the package ("glyphs/a.json").
struct KWPackageFileChange {
  std::string part;
  std::optional<std::string> before; // on disk when planned; none: no such file
  std::optional<std::string> after;  // to be left; none: the file goes
};

struct KWPackageUpdate {
  std::vector<KWPackageFileChange> changes; // glyph files first, removals last
  // Every regular file of the folder once the update is done, as the plan read the others.
  std::vector<KWPackageFile> version;
};

// What brings the folder `top` to `files` (as KWPackageFiles makes them). A file keeps the line
// ending it has on disk, so one checked out with CRLF is unchanged when only that differs; a new
// file takes that of the package's order.json. Package files on disk that `files` lacks go;
// anything else in the folder stays.
std::optional<KWPackageUpdate> KWPlanPackageUpdate(const std::filesystem::path& top,
                                                   const std::vector<KWPackageFile>& files,
                                                   KWError* error);

// Applies `update`: every new file is first written complete in a folder beside the package;
// then `beforeReplace` may refuse (nothing replaced), and each changed file must still hold what
// the plan read (else refused, nothing replaced); then the files are moved into place one by
// one and the removed ones unlinked. A kill at any moment leaves each file old or new.
bool KWApplyPackageUpdate(const std::filesystem::path& top, const KWPackageUpdate& update,
                          KWError* error, const KWBeforeReplace& beforeReplace = {});

} // namespace kw
