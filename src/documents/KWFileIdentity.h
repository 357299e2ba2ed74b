#pragma once
// What a file (or a package folder) was when a document read it: device, inode, size,
// modification time and a hash of the content. A save compares it with the file on disk just
// before replacing it, so that another program's save in between is never overwritten.

#include "base/KWError.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace kw {

struct KWFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::uint64_t contentHash = 0;

  // The identity of the file at `path` now (following symbolic links); none when it cannot be
  // read.
  static std::optional<KWFileIdentity> ofPath(const std::filesystem::path& path,
                                              KWError* error = nullptr);
  // The identity of some files of the package folder `path` (relative names): the folder's
  // status and those files' names and contents. Never equal to ofPath's identity of the folder,
  // so a document that read only these files never saves over the package.
  static std::optional<KWFileIdentity> ofPackageParts(const std::filesystem::path& path,
                                                      const std::vector<std::string>& parts,
                                                      KWError* error = nullptr);
  // The identity of a single file with status `status` and content `bytes`.
  static KWFileIdentity of(const struct stat& status, std::string_view bytes);
  // The content hash of bytes, as ofPath computes it for a single file.
  static std::uint64_t hashOf(std::string_view bytes);

  bool operator==(const KWFileIdentity&) const = default;
};

} // namespace kw
