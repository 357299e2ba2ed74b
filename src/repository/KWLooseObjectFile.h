#pragma once
// One loose object being stored: compressed piece by piece into a temporary file beside the
// other objects (at the level git would use; the fastest through ISA-L), then given its name.
// Dropped unless stored.

#include <cerrno>
#include <git2.h>
#include <isa-l/igzip_lib.h>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace kw::detail {

class KWLooseObjectFile {
public:
  // Starts the object of `size` bytes: its temporary file and its "blob <size>" header.
  KWLooseObjectFile(git_repository* repository, int level, uint64_t size);
  ~KWLooseObjectFile();
  KWLooseObjectFile(const KWLooseObjectFile&) = delete;
  KWLooseObjectFile& operator=(const KWLooseObjectFile&) = delete;

  // False once anything failed; libgit2's last error says why.
  bool ok() const { return ok_; }
  // The object's next bytes; the last of the announced size ends the stream.
  bool write(std::string_view piece);
  // Closes the file and names it `id`, unless an object of that name is there already.
  bool store(const git_oid& id);

private:
  bool startZlib(int level);
  bool startFastest();
  bool compress(std::string_view input, bool last);
  bool compressZlib(std::string_view input, bool last);
  bool compressFastest(std::string_view input, bool last);

  git_repository* repository_;
  const bool fastest_;
  uint64_t remaining_;
  std::string objects_;
  std::string temporary_;
  int fd_ = -1;
  bool ok_ = false;
  bool stored_ = false;
  std::vector<unsigned char> out_;
  z_stream zlib_{};
  bool zlibStarted_ = false;
  isal_zstream isal_{};
  std::vector<uint8_t> isalLevelBuffer_;
};

// Sets libgit2's last error to `what` and the system's reason for `code` (none for 0); false.
bool KWLooseObjectFailure(const std::string& what, int code = errno);

// The repository's objects folder, ending in '/'; empty (libgit2's error set) when unknown.
std::string KWObjectsFolder(git_repository* repository);
// Where a loose object lives inside the objects folder: "ab/cdef...".
std::string KWLooseObjectName(const git_oid& id);

} // namespace kw::detail
