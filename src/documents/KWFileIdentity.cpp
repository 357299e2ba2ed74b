#include "documents/KWFileIdentity.h"

#include "model/format/KWAtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <xxhash.h>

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

// The content hash of one file. A large regular file is hashed through a mapping: reading it
// into a buffer first costs as much again as the hash.
std::optional<std::uint64_t> hashOfFile(const fs::path& path, KWError* error) {
  constexpr std::size_t kMappingThreshold = std::size_t(1) << 20;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        std::uint64_t(info.st_size) >= kMappingThreshold) {
      const auto size = std::size_t(info.st_size);
      void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (mapping != MAP_FAILED) {
        std::uint64_t hash =
            KWFileIdentity::hashOf(std::string_view(static_cast<const char*>(mapping), size));
        ::munmap(mapping, size);
        ::close(fd);
        return hash;
      }
    }
    ::close(fd);
  }
  std::string bytes;
  if (!KWReadWholeFile(path.string(), bytes, error))
    return std::nullopt;
  return KWFileIdentity::hashOf(bytes);
}

std::uint64_t combine(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

std::uint64_t KWFileIdentity::hashOf(std::string_view bytes) {
  // Compared within one process and, through row fingerprints, between commands of one build;
  // never a security boundary. A large font is hashed several times per command, and XXH3 runs
  // at memory speed where the standard library's hash took a third of a second per 300 MB.
  return XXH3_64bits(bytes.data(), bytes.size());
}

std::optional<KWFileIdentity> KWFileIdentity::ofPackageParts(const fs::path& path,
                                                             const std::vector<std::string>& parts,
                                                             KWError* error) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    kwSetPOSIXError(error, errno ? errno : ENOTDIR, path.string());
    return std::nullopt;
  }
  KWFileIdentity identity;
  setStat(identity, info);
  // Seeded apart from a whole folder's hash, which starts from its file count.
  std::uint64_t hash = hashOf("parts");
  for (const std::string& part : parts) {
    hash = combine(hash, hashOf(part));
    std::error_code ec;
    if (!fs::exists(path / part, ec)) {
      hash = combine(hash, 0);
      continue;
    }
    std::optional<std::uint64_t> contentHash = hashOfFile(path / part, error);
    if (!contentHash)
      return std::nullopt;
    hash = combine(hash, *contentHash);
  }
  identity.contentHash = hash;
  return identity;
}

KWFileIdentity KWFileIdentity::of(const struct stat& status, std::string_view bytes) {
  KWFileIdentity identity;
  setStat(identity, status);
  identity.contentHash = hashOf(bytes);
  return identity;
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
    std::optional<std::uint64_t> hash = hashOfFile(path, error);
    if (!hash)
      return std::nullopt;
    identity.contentHash = *hash;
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
    std::optional<std::uint64_t> contentHash = hashOfFile(file, error);
    if (!contentHash)
      return std::nullopt;
    hash = combine(hash, hashOf(file.lexically_relative(path).generic_string()));
    hash = combine(hash, *contentHash);
  }
  identity.contentHash = hash;
  return identity;
}

} // namespace kw
