/*
 * Creates a private temporary folder with mkdtemp and writes new files into it. The folder is
 * removed with everything inside when the object is destroyed, unless keep() was called first.
 */
#include "repository/KWPrivateTemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace kw {
namespace fs = std::filesystem;

std::unique_ptr<KWPrivateTemporaryFolder> KWPrivateTemporaryFolder::create(KWError* error) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    kwSetPOSIXError(error, ec.value(), "temporary folder");
    return nullptr;
  }
  // mkdtemp replaces the six X's in place, so afterwards `pattern` holds the folder's actual path.
  std::string pattern = (base / "kwcommit-XXXXXX").string();
  // mkdtemp creates the folder with mode 0700.
  if (!mkdtemp(pattern.data())) {
    kwSetPOSIXError(error, errno, pattern);
    return nullptr;
  }
  return std::unique_ptr<KWPrivateTemporaryFolder>(new KWPrivateTemporaryFolder(pattern));
}

KWPrivateTemporaryFolder::~KWPrivateTemporaryFolder() {
  if (kept_)
    return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::optional<fs::path> KWPrivateTemporaryFolder::writeFile(const std::string& name,
                                                            std::string_view bytes,
                                                            KWError* error) {
  fs::path file = path_ / name;
  // O_EXCL makes the call fail rather than reuse a file that already has this name.
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    kwSetPOSIXError(error, errno, file.string());
    return std::nullopt;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    // A write cut short by a signal is retried; a zero-byte write counts as a failure, reported as
    // EIO when errno is zero.
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      int saved = errno ? errno : EIO;
      close(fd);
      kwSetPOSIXError(error, saved, file.string());
      return std::nullopt;
    }
    written += static_cast<size_t>(n);
  }
  // close can report a write error that the earlier calls did not, so its failure also fails the
  // write.
  if (close(fd) != 0) {
    kwSetPOSIXError(error, errno, file.string());
    return std::nullopt;
  }
  return file;
}

fs::path KWPrivateTemporaryFolder::keep() {
  kept_ = true;
  return path_;
}

} // namespace kw
