#include "model/format/KWAtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace kw {
namespace {

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryTemplate(const std::string& path) {
  return folderOf(path) + "/." + nameOf(path) + ".tmp-XXXXXX";
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

} // namespace

bool KWWriteFileAtomically(const std::string& path, std::string_view bytes, KWError* error) {
  std::string temporary = temporaryTemplate(path);
  int fd = ::mkstemp(temporary.data());
  if (fd < 0)
    return kwSetPOSIXError(error, errno, path);
  // mkstemp creates 0600; keep the mode of the file being replaced, else the usual default.
  struct stat existing;
  mode_t mode;
  if (::stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  int savedErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return kwSetPOSIXError(error, savedErrno, path);
  }
  return true;
}

bool KWMakeSiblingTemporaryFolder(const std::string& path, std::string& folder, KWError* error) {
  folder = temporaryTemplate(path);
  if (!::mkdtemp(folder.data()))
    return kwSetPOSIXError(error, errno, path);
  return true;
}

bool KWReplaceFolderAtomically(const std::string& staged, const std::string& path, KWError* error) {
  struct stat existing;
  if (::lstat(path.c_str(), &existing) != 0) {
    if (::rename(staged.c_str(), path.c_str()) != 0)
      return kwSetPOSIXError(error, errno, path);
    return true;
  }
  if (!S_ISDIR(existing.st_mode))
    return kwSetPOSIXError(error, ENOTDIR, path);
  // Swap both names in one step; the old package then sits under the temporary name.
  if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0)
    return kwSetPOSIXError(error, errno, path);
  KWRemoveTree(staged);
  return true;
}

void KWRemoveTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool KWReadWholeFile(const std::string& path, std::string& out, KWError* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return kwSetPOSIXError(error, errno, path);
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int e = errno;
    ::close(fd);
    return kwSetPOSIXError(error, e, path);
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kwSetPOSIXError(error, EISDIR, path);
  }
  out.clear();
  out.resize(size_t(info.st_size));
  size_t done = KWReadFully(fd, out.data(), out.size());
  int e = errno;
  ::close(fd);
  if (done != out.size())
    return kwSetPOSIXError(error, e ? e : EIO, path);
  return true;
}

size_t KWReadFully(int fd, char* data, size_t size) {
  size_t done = 0;
  errno = 0;
  while (done < size) {
    ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += size_t(n);
  }
  return done;
}

} // namespace kw
