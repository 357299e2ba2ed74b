#include "documents/KWFileIdentity.h"

#include "model/format/KWAtomicFile.h"

#include <algorithm>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kw {
namespace fs = std::filesystem;

namespace {

void setStat(KWFileIdentity& identity, const struct stat& info) {
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = static_cast<std::uint64_t>(info.st_size);
  identity.modifiedSeconds = info.st_mtim.tv_sec;
  identity.modifiedNanoseconds = info.st_mtim.tv_nsec;
}

std::uint64_t combine(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

std::uint64_t KWFileIdentity::hashOf(std::string_view bytes) {
  // Only compared within one process, so the library's fast 64-bit hash serves.
  return std::hash<std::string_view>{}(bytes);
}

std::optional<KWFileIdentity> KWFileIdentity::ofPath(const fs::path& path, KWError* error) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    kwSetPOSIXError(error, errno, path.string());
    return std::nullopt;
  }
  KWFileIdentity identity;
  setStat(identity, info);
  if (!S_ISDIR(info.st_mode)) {
    std::string bytes;
    if (!KWReadWholeFile(path.string(), bytes, error))
      return std::nullopt;
    identity.contentHash = hashOf(bytes);
    return identity;
  }
  // A package: every file's relative path and content, in a fixed order. The folder's own
  // times do not change when a file inside is rewritten in place.
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec))
      files.push_back(it->path());
  if (ec) {
    kwSetPOSIXError(error, ec.value(), path.string());
    return std::nullopt;
  }
  std::sort(files.begin(), files.end());
  std::uint64_t hash = files.size();
  for (const fs::path& file : files) {
    std::string bytes;
    if (!KWReadWholeFile(file.string(), bytes, error))
      return std::nullopt;
    hash = combine(hash, hashOf(file.lexically_relative(path).generic_string()));
    hash = combine(hash, hashOf(bytes));
  }
  identity.contentHash = hash;
  return identity;
}

} // namespace kw
