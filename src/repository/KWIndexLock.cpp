/*
 * Holds git's index lock for the length of a change and writes the index back the way git does.
 * acquire() creates index.lock exclusively, stamps the current index with its blob hash, and opens
 * a private copy of it, because libgit2 would take index.lock itself when writing. Changes go to
 * that copy. write() saves the copy, puts its bytes into the held lock file and renames that over
 * the index. The destructor removes the copy and, unless write() used it up, the lock. stampOf()
 * hashes the index on disk in the same way.
 */
#include "repository/KWIndexLock.h"

#include "model/format/KWAtomicFile.h"
#include "repository/KWRepositorySupport.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kw {

namespace {

std::string indexPathOf(git_repository* repository) {
  git_index* index = nullptr;
  if (git_repository_index(&index, repository) == 0) {
    KWGitIndexHandle handle(index);
    if (const char* path = git_index_path(index))
      return path;
  }
  // git_repository_path ends with a separator, so "index" is appended directly.
  return std::string(git_repository_path(repository)) + "index";
}

// The content's object id: equal stamps mean equal bytes.
std::string stampOfFile(const std::string& path) {
  std::string bytes;
  // A missing or unreadable file stamps as "", so two missing indexes have equal stamps.
  if (!KWReadWholeFile(path, bytes, nullptr))
    return "";
  git_oid id;
  git_odb_hash(&id, bytes.data(), bytes.size(), GIT_OBJECT_BLOB);
  return detail::oidString(&id);
}

} // namespace

std::optional<KWIndexLock> KWIndexLock::acquire(git_repository* repository, KWError* error) {
  detail::ensureLibgit2();
  KWIndexLock lock;
  lock.indexPath_ = indexPathOf(repository);
  lock.lockPath_ = lock.indexPath_ + ".lock";
  // O_EXCL makes creation fail when another process already holds the lock.
  lock.fd_ = ::open(lock.lockPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (lock.fd_ < 0) {
    if (errno == EEXIST) {
      // Said as for any lock libgit2 finds held.
      git_error_set_str(
          GIT_ERROR_INDEX,
          ("failed to create locked file '" + lock.lockPath_ + "': File exists").c_str());
      detail::setGitError(error, GIT_ELOCKED);
      return std::nullopt;
    }
    kwSetPOSIXError(error, errno, lock.lockPath_);
    return std::nullopt;
  }
  std::string bytes;
  KWError unreadable;
  const bool exists = KWReadWholeFile(lock.indexPath_, bytes, &unreadable);
  // A missing index (ENOENT) is allowed and leaves the stamp empty. Any other read failure
  // returns, and the destructor then closes and removes the lock file.
  if (!exists && unreadable.code != ENOENT) {
    if (error)
      *error = unreadable;
    return std::nullopt;
  }
  if (exists) {
    git_oid id;
    git_odb_hash(&id, bytes.data(), bytes.size(), GIT_OBJECT_BLOB);
    lock.stamp_ = detail::oidString(&id);
  }
  // libgit2 takes index.lock itself when it writes; it works on a copy while we hold the lock.
  std::string copy = lock.indexPath_ + ".kw-XXXXXX";
  // mkstemp gives a unique name beside the index, so the copy is on the same file system.
  const int copyFd = ::mkstemp(copy.data());
  if (copyFd < 0) {
    kwSetPOSIXError(error, errno, copy);
    return std::nullopt;
  }
  ::close(copyFd);
  lock.copyPath_ = copy;
  // With no index, the empty placeholder is removed so that git_index_open starts an empty index
  // at that path.
  if (!exists)
    ::unlink(copy.c_str());
  else if (!KWWriteFileAtomically(copy, bytes, error))
    return std::nullopt;
  git_index* index = nullptr;
  if (int rc = git_index_open(&index, copy.c_str()); rc < 0) {
    detail::setGitError(error, rc);
    return std::nullopt;
  }
  lock.index_.reset(index);
  return lock;
}

KWIndexLock::KWIndexLock(KWIndexLock&& other) noexcept
    : indexPath_(std::move(other.indexPath_)), lockPath_(std::move(other.lockPath_)),
      copyPath_(std::move(other.copyPath_)), stamp_(std::move(other.stamp_)),
      index_(std::move(other.index_)), fd_(other.fd_) {
  // The moved-from lock keeps no descriptor and no copy path, so its destructor removes nothing.
  other.fd_ = -1;
  other.copyPath_.clear();
}

KWIndexLock::~KWIndexLock() {
  // The index is freed before its files are unlinked. The copy's own ".lock" is removed too, in
  // case libgit2 left one beside it.
  index_.reset();
  if (!copyPath_.empty()) {
    ::unlink(copyPath_.c_str());
    ::unlink((copyPath_ + ".lock").c_str());
  }
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(lockPath_.c_str());
  }
}

std::optional<std::string> KWIndexLock::write(KWError* error) {
  if (int rc = git_index_write(index_.get()); rc < 0) {
    detail::setGitError(error, rc);
    return std::nullopt;
  }
  std::string bytes;
  if (!KWReadWholeFile(copyPath_, bytes, error))
    return std::nullopt;
  // As git does: the new index is written into the lock file, which then becomes the index.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      kwSetPOSIXError(error, errno ? errno : EIO, lockPath_);
      return std::nullopt;
    }
    done += size_t(n);
  }
  // The descriptor is marked closed even on failure, so the destructor never closes it a second
  // time.
  if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
    fd_ = -1;
    kwSetPOSIXError(error, errno, lockPath_);
    ::unlink(lockPath_.c_str());
    return std::nullopt;
  }
  fd_ = -1;
  // The rename replaces the index in one step, so readers see either the old index or the new one.
  if (::rename(lockPath_.c_str(), indexPath_.c_str()) != 0) {
    kwSetPOSIXError(error, errno, indexPath_);
    ::unlink(lockPath_.c_str());
    return std::nullopt;
  }
  git_oid id;
  git_odb_hash(&id, bytes.data(), bytes.size(), GIT_OBJECT_BLOB);
  // The result is hashed the same way as stampOf(), so it equals the stamp the new index file will
  // give.
  return detail::oidString(&id);
}

std::string KWIndexLock::stampOf(git_repository* repository) {
  return stampOfFile(indexPathOf(repository));
}

} // namespace kw
