/*
 * Loads a file into memory with the trailing padding simdjson requires, either by reading it or,
 * for a large regular file, by mapping it. KWReadPaddedFile reads a regular file in one sized read
 * and anything else, such as a pipe, until its end. It rejects directories and files too big for
 * simdjson. KWPaddedFile::open tries a mapping first and falls back to KWReadPaddedFile, which
 * opens the path again. text serves whichever buffer was filled, releaseBefore drops already-read
 * pages of a mapping, and the destructor unmaps it.
 */
#include "model/format/KWPaddedFile.h"

#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw {

bool KWReadPaddedFile(const std::string& path, simdjson::padded_string& out, KWError* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return kwSetPOSIXError(error, errno, path);
  struct stat info;
  // A directory can be opened read-only, so it is reported as EISDIR here instead of failing later
  // in the read.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    int e = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return kwSetPOSIXError(error, e, path);
  }
  if (!S_ISREG(info.st_mode)) {
    // A pipe (`<(git show HEAD:F)`) has no size to read ahead: read it to its end.
    std::string bytes;
    bool ok = KWReadToEnd(fd, bytes);
    // errno is saved before close can change it; a failure that left errno at 0 is reported as
    // EIO.
    int e = errno;
    ::close(fd);
    if (!ok)
      return kwSetPOSIXError(error, e ? e : EIO, path);
    out = simdjson::padded_string(bytes);
    return true;
  }
  // simdjson indexes documents with 32-bit offsets.
  if (uint64_t(info.st_size) >= simdjson::SIMDJSON_MAXSIZE_BYTES) {
    ::close(fd);
    return kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorOutOfRange,
                      path + ":1:1: the file is too large to be a font (" +
                          std::to_string(info.st_size) + " bytes)",
                      "the file is too large");
  }
  // A short read, such as from a file that shrank after fstat, is an error and not a smaller
  // document.
  simdjson::padded_string buffer(size_t(info.st_size));
  size_t done = KWReadFully(fd, buffer.data(), buffer.size());
  int e = errno;
  ::close(fd);
  if (done != buffer.size())
    return kwSetPOSIXError(error, e ? e : EIO, path);
  out = std::move(buffer);
  return true;
}

namespace {

// Smaller files are read: a mapping costs more than the copy it saves.
constexpr size_t kMappingThreshold = size_t(16) << 20;
// Pages are let go in steps of this size.
constexpr size_t kReleaseStep = size_t(2) << 20;

size_t pageSize() {
  // Queried once and cached in a function-local static.
  static const size_t size = size_t(sysconf(_SC_PAGESIZE));
  return size;
}

} // namespace

KWPaddedFile::~KWPaddedFile() {
  if (mapping_)
    ::munmap(mapping_, mappingLength_);
}

bool KWPaddedFile::open(const std::string& path, KWError* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return kwSetPOSIXError(error, errno, path);
  struct stat& info = status_;
  if (::fstat(fd, &info) != 0) {
    const int code = errno;
    ::close(fd);
    return kwSetPOSIXError(error, code, path);
  }
  const bool large = S_ISREG(info.st_mode) && uint64_t(info.st_size) >= kMappingThreshold &&
                     uint64_t(info.st_size) < simdjson::SIMDJSON_MAXSIZE_BYTES;
  if (large) {
    // Zeroed anonymous pages behind the file give the padding; the file is mapped over them.
    const size_t size = size_t(info.st_size);
    // Rounded up to whole pages: with 4096-byte pages, a 20 MiB file (a page multiple) plus
    // padding of at most a page gets exactly one extra zeroed page.
    const size_t length = (size + simdjson::SIMDJSON_PADDING + pageSize() - 1) & ~(pageSize() - 1);
    void* area = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area != MAP_FAILED) {
      // MAP_FIXED replaces the front of the anonymous area with the file and leaves the zero pages
      // after it as padding; the bytes past the end of the file's last partial page also read as
      // zero.
      void* file = ::mmap(area, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
      if (file != MAP_FAILED) {
        ::close(fd);
        mapping_ = static_cast<char*>(area);
        mappingLength_ = length;
        size_ = size;
        return true;
      }
      ::munmap(area, length);
    }
  }
  ::close(fd);
  return KWReadPaddedFile(path, buffer_, error);
}

simdjson::padded_string_view KWPaddedFile::text() const {
  if (mapping_)
    return simdjson::padded_string_view(mapping_, size_, mappingLength_);
  return buffer_;
}

void KWPaddedFile::releaseBefore(const char* position) {
  // A read buffer is never released, and a position already below the released mark does nothing.
  if (!mapping_ || position < mapping_ + released_)
    return;
  // Rounded down to a page, and released only once at least kReleaseStep more bytes lie behind:
  // with released_ at 0, a position 3 MiB in frees the first 3 MiB, while one at 1 MiB frees
  // nothing.
  const size_t end = size_t(position - mapping_) & ~(pageSize() - 1);
  if (end < released_ + kReleaseStep)
    return;
  ::madvise(mapping_ + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

} // namespace kw
