#include "model/format/KWAtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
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

constexpr const char* kTemporaryInfix = ".tmp-";
constexpr size_t kTemporarySuffixLength = 6; // mkstemp's XXXXXX
// A staged package folder nobody has written to for this long belongs to an interrupted save.
constexpr time_t kAbandonedFolderSeconds = 10 * 60;

// Temporary files and folders that earlier, interrupted saves of `path` left next to it. A file
// still being written by another save is locked by its writer (the lock goes with the process,
// also when it is killed); a staged folder is taken as abandoned once it has been left alone for
// a while.
void removeAbandonedTemporaries(const std::string& path) {
  const std::string folder = folderOf(path);
  const std::string prefix = "." + nameOf(path) + kTemporaryInfix;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir)
    return;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTemporarySuffixLength || !name.starts_with(prefix))
      continue;
    const std::string full = folder + "/" + std::string(name);
    struct stat info;
    if (::lstat(full.c_str(), &info) != 0)
      continue;
    if (S_ISREG(info.st_mode)) {
      int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (fd < 0)
        continue;
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(full.c_str());
      ::close(fd);
    } else if (S_ISDIR(info.st_mode) && ::time(nullptr) - info.st_mtime > kAbandonedFolderSeconds) {
      KWRemoveTree(full);
    }
  }
  ::closedir(dir);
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

// Writes a new file and hands what it has written to the disk in steps, without waiting: the
// closing fsync then waits for the last step only, not for the whole of a large font.
class KWStepwiseWriter {
public:
  explicit KWStepwiseWriter(int fd) : fd_(fd) {}

  bool write(std::string_view bytes) {
    while (!bytes.empty()) {
      const size_t length = std::min(bytes.size(), kStep - (written_ - handedOver_));
      if (!writeAll(fd_, bytes.substr(0, length)))
        return false;
      bytes.remove_prefix(length);
      written_ += length;
      if (written_ - handedOver_ == kStep) {
#if defined(__linux__)
        ::sync_file_range(fd_, off_t(handedOver_), off_t(kStep), SYNC_FILE_RANGE_WRITE);
#endif
        handedOver_ = written_;
      }
    }
    return true;
  }

private:
  static constexpr size_t kStep = size_t(8) << 20;
  int fd_;
  size_t written_ = 0, handedOver_ = 0;
};

} // namespace

std::string KWResolvedPath(const std::string& path) {
  std::string current = path;
  // As the kernel does, give up on a loop after a number of links.
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return current;
    char target[PATH_MAX];
    ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
    if (n <= 0)
      return current;
    std::string next(target, size_t(n));
    if (next[0] != '/')
      next = folderOf(current) + "/" + next;
    current = next;
  }
  return current;
}

bool KWWriteFileAtomically(const std::string& path, std::string_view bytes, KWError* error,
                           const KWBeforeReplace& beforeReplace) {
  return KWWriteFileAtomically(
      path,
      [bytes](const std::function<bool(std::string_view)>& write, KWError*) {
        return write(bytes);
      },
      error, beforeReplace);
}

bool KWWriteFileAtomically(const std::string& requestedPath, const KWFileContent& content,
                           KWError* error, const KWBeforeReplace& beforeReplace) {
  // Replacing a link would cut it off from the file it shares.
  const std::string path = KWResolvedPath(requestedPath);
  std::string temporary = temporaryTemplate(path);
  int fd = ::mkstemp(temporary.data());
  // The new file is made in the folder: a folder that takes no new files is what to fix.
  if (fd < 0)
    return kwSetPOSIXError(error, errno, folderOf(path) + "/");
  // Tells a later save that this temporary file is not abandoned.
  ::flock(fd, LOCK_EX);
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
  int writeErrno = 0;
  KWStepwiseWriter writer(fd);
  auto write = [&](std::string_view piece) {
    if (writer.write(piece))
      return true;
    writeErrno = errno ? errno : EIO;
    return false;
  };
  KWError contentError;
  bool contentFailed = false;
  bool ok = ::fchmod(fd, mode) == 0;
  int savedErrno = errno;
  if (ok && !content(write, &contentError)) {
    ok = false;
    contentFailed = writeErrno == 0;
    savedErrno = writeErrno;
  }
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    if (!contentFailed)
      return kwSetPOSIXError(error, savedErrno, path);
    if (error)
      *error = contentError;
    return false;
  }
  if (beforeReplace && !beforeReplace(error)) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    savedErrno = errno;
    ::unlink(temporary.c_str());
    return kwSetPOSIXError(error, savedErrno, path);
  }
  removeAbandonedTemporaries(path);
  return true;
}

bool KWMakeSiblingTemporaryFolder(const std::string& path, std::string& folder, KWError* error) {
  folder = temporaryTemplate(KWResolvedPath(path));
  if (!::mkdtemp(folder.data()))
    return kwSetPOSIXError(error, errno, path);
  return true;
}

bool KWReplaceFolderAtomically(const std::string& staged, const std::string& requestedPath,
                               KWError* error, const KWBeforeReplace& beforeReplace) {
  const std::string path = KWResolvedPath(requestedPath);
  if (beforeReplace && !beforeReplace(error))
    return false;
  struct stat existing;
  if (::lstat(path.c_str(), &existing) != 0) {
    if (::rename(staged.c_str(), path.c_str()) != 0)
      return kwSetPOSIXError(error, errno, path);
    removeAbandonedTemporaries(path);
    return true;
  }
  if (!S_ISDIR(existing.st_mode))
    return kwSetPOSIXError(error, ENOTDIR, path);
  // Swap both names in one step; the old package then sits under the temporary name.
  if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0)
    return kwSetPOSIXError(error, errno, path);
  KWRemoveTree(staged);
  removeAbandonedTemporaries(path);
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
  if (!S_ISREG(info.st_mode)) {
    // A pipe (`<(git show HEAD:F)`) or device has no size: read until it ends.
    bool ok = KWReadToEnd(fd, out);
    int e = errno;
    ::close(fd);
    return ok ? true : kwSetPOSIXError(error, e ? e : EIO, path);
  }
  out.resize(size_t(info.st_size));
  size_t done = KWReadFully(fd, out.data(), out.size());
  int e = errno;
  ::close(fd);
  if (done != out.size())
    return kwSetPOSIXError(error, e ? e : EIO, path);
  return true;
}

bool KWReadToEnd(int fd, std::string& out) {
  char buffer[65536];
  errno = 0;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      return true;
    out.append(buffer, size_t(n));
  }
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
