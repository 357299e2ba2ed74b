#include "model/format/KWPaddedFile.h"

#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw {

bool KWReadPaddedFile(const std::string& path, simdjson::padded_string& out, KWError* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return kwSetPOSIXError(error, errno, path);
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    int e = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return kwSetPOSIXError(error, e, path);
  }
  if (!S_ISREG(info.st_mode)) {
    // A pipe (`<(git show HEAD:F)`) has no size to read ahead: read it to its end.
    std::string bytes;
    bool ok = KWReadToEnd(fd, bytes);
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
  simdjson::padded_string buffer(size_t(info.st_size));
  size_t done = KWReadFully(fd, buffer.data(), buffer.size());
  int e = errno;
  ::close(fd);
  if (done != buffer.size())
    return kwSetPOSIXError(error, e ? e : EIO, path);
  out = std::move(buffer);
  return true;
}

} // namespace kw
