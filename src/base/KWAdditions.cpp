/*
 * Builds names and paths under the system temporary folder, creates such folders, empties a folder
 * and checks whether a path exists. kwGloballyUniqueString supplies the name when a caller gives
 * none, creation builds on the path function, and file-system error codes become POSIX errors
 * through one helper.
 */
#include "base/KWAdditions.h"

#include "base/KWLog.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kw {
namespace fs = std::filesystem;

namespace {

// A std::error_code of 0 would read as success, so EIO is reported in its place; the result is
// always false.
bool setFilesystemError(KWError* error, const std::error_code& ec, const fs::path& path) {
  return kwSetPOSIXError(error, ec.value() ? ec.value() : EIO, path.string());
}

} // namespace

std::string kwGloballyUniqueString() {
  // Random bits alone could repeat only with negligible odds; the counter makes repeats within
  // one process impossible even if the generator were poorly seeded.
  static std::mutex mutex;
  // Seeded once, on the first call, from the random device and the process ID; the mutex guards it
  // because two threads must not draw from one engine at once.
  static std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), static_cast<unsigned>(getpid())};
    return std::mt19937_64(seed);
  }();
  static std::atomic<std::uint32_t> counter{0};

  std::uint64_t high, low;
  {
    std::lock_guard<std::mutex> lock(mutex);
    high = generator();
    low = generator();
  }
  // The counter is 32 bits wide, so it changes only the last 32 bits and never the variant bits
  // set below.
  low ^= counter.fetch_add(1, std::memory_order_relaxed);
  // Version 4, variant 1 bits.
  high = (high & ~0xF000ull) | 0x4000ull;
  // The top two bits of low become 10, so the fourth group starts with 8, 9, A or B.
  low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);

  // 36 characters, 32 hex digits in groups of 8, 4, 4, 4 and 12 plus four dashes, then the
  // terminating NUL.
  char text[37];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

std::optional<fs::path> kw_temporaryDirectoryURLWithName(const std::optional<std::string>& name,
                                                         KWError* error) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    setFilesystemError(error, ec, "temporary folder");
    return std::nullopt;
  }
  return base / (name && !name->empty() ? *name : kwGloballyUniqueString());
}

std::optional<fs::path>
kw_createTemporaryDirectoryURLWithName(const std::optional<std::string>& name, KWError* error) {
  auto url = kw_temporaryDirectoryURLWithName(name, error);
  if (!url)
    return std::nullopt;
  std::error_code ec;
  fs::create_directories(*url, ec);
  if (ec) {
    setFilesystemError(error, ec, *url);
    return std::nullopt;
  }
  return url;
}

bool kw_deleteContentsOfDirectoryAtURL(const fs::path& directory) {
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec)
    return false;
  // Collect first: removing entries while iterating the same folder is unspecified.
  std::vector<fs::path> entries;
  // increment reports failure through ec instead of throwing; the checks inside and after the loop
  // catch it.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec)
      return false;
    entries.push_back(it->path());
  }
  if (ec)
    return false;
  for (const auto& entry : entries) {
    fs::remove_all(entry, ec);
    if (ec) {
      KWError error;
      setFilesystemError(&error, ec, entry);
      KWLog("-[NSFileManager(KWAdditions) kw_deleteContentsOfDirectoryAtURL:]",
            "Failed to remove item " + entry.string() + ": " + error.message());
      return false;
    }
  }
  return true;
}

bool kw_fileExistsAtPath(const std::string& relativePath, const fs::path& base, KWError* error) {
  const fs::path full = base / relativePath;
  struct stat attributes;
  if (lstat(full.c_str(), &attributes) != 0)
    return kwSetPOSIXError(error, errno, full.string());
  return true;
}

} // namespace kw
