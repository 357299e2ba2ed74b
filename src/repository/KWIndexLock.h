#pragma once
// Changing the index as git does: while holding index.lock, so that no other git or kwcommit
// process changes it between our reading and our writing, and so that a check of what is on
// disk ("is it still what we wrote?") and the change that depends on it are one step.

#include "base/KWError.h"
#include "repository/KWGitHandles.h"

#include <optional>
#include <string>

namespace kw {

class KWIndexLock {
public:
  // Takes the lock of the repository's index; refused (as by git) while another process holds
  // it.
  static std::optional<KWIndexLock> acquire(git_repository* repository, KWError* error);
  ~KWIndexLock();
  KWIndexLock(KWIndexLock&& other) noexcept;
  KWIndexLock(const KWIndexLock&) = delete;
  KWIndexLock& operator=(const KWIndexLock&) = delete;
  KWIndexLock& operator=(KWIndexLock&&) = delete;

  // The index as it is on disk under the lock; changes to it are written by `write`.
  git_index* index() const { return index_.get(); }
  // What identifies the index file's content when the lock was taken ("" for no file).
  const std::string& stampWhenLocked() const { return stamp_; }
  // Puts the changed index in place and releases the lock; answers the stamp of what it wrote.
  std::optional<std::string> write(KWError* error);

  // What identifies the index file's content right now, read without the lock.
  static std::string stampOf(git_repository* repository);

private:
  KWIndexLock() = default;

  std::string indexPath_;
  std::string lockPath_;
  std::string copyPath_; // a private copy libgit2 reads and writes
  std::string stamp_;
  KWGitIndexHandle index_;
  int fd_ = -1;
};

} // namespace kw
