#include "repository/KWLooseObjectFile.h"

#include "repository/KWGitHandles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::detail {

namespace {

// A piece compressed, with room for what the compressor still held.
constexpr size_t kOutput = (size_t(1) << 20) + 1024;

bool writeAll(int fd, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

} // namespace

bool KWLooseObjectFailure(const std::string& what, int code) {
  const std::string message = code ? what + ": " + std::strerror(code) : what;
  git_error_set_str(GIT_ERROR_OS, message.c_str());
  return false;
}

std::string KWObjectsFolder(git_repository* repository) {
  git_buf folder = GIT_BUF_INIT;
  if (git_repository_item_path(&folder, repository, GIT_REPOSITORY_ITEM_OBJECTS) < 0)
    return {};
  std::string objects(folder.ptr, folder.size);
  git_buf_dispose(&folder);
  if (!objects.empty() && objects.back() != '/')
    objects += '/';
  return objects;
}

std::string KWLooseObjectName(const git_oid& id) {
  char hex[GIT_OID_HEXSZ + 1];
  git_oid_tostr(hex, sizeof hex, &id);
  return std::string(hex, 2) + "/" + (hex + 2);
}

KWLooseObjectFile::KWLooseObjectFile(git_repository* repository, int level, uint64_t size)
    : repository_(repository), fastest_(level == Z_BEST_SPEED), remaining_(size) {
  objects_ = KWObjectsFolder(repository);
  if (objects_.empty())
    return; // libgit2 said why
  // git's own prefix for objects being written: its gc removes old ones left by a crash.
  temporary_ = objects_ + "tmp_obj_XXXXXX";
  fd_ = ::mkstemp(temporary_.data());
  if (fd_ < 0) {
    KWLooseObjectFailure("cannot create a file in " + objects_);
    return;
  }
  out_.resize(kOutput);
  ok_ = fastest_ ? startFastest() : startZlib(level);
  ok_ = ok_ && compress("blob " + std::to_string(size) + std::string(1, '\0'), size == 0);
}

KWLooseObjectFile::~KWLooseObjectFile() {
  if (zlibStarted_)
    deflateEnd(&zlib_);
  if (fd_ >= 0)
    ::close(fd_);
  if (!stored_ && !temporary_.empty())
    ::unlink(temporary_.c_str());
}

bool KWLooseObjectFile::write(std::string_view piece) {
  if (!ok_ || piece.size() > remaining_)
    return ok_ = ok_ && KWLooseObjectFailure("more bytes than announced for " + temporary_, EINVAL);
  remaining_ -= piece.size();
  return ok_ = compress(piece, remaining_ == 0);
}

bool KWLooseObjectFile::store(const git_oid& id) {
  if (ok_ && remaining_ > 0)
    ok_ = KWLooseObjectFailure("fewer bytes than announced for " + temporary_, EINVAL);
  if (!ok_)
    return false;
  // As git and libgit2 leave objects: read-only.
  if (::fchmod(fd_, 0444) != 0)
    return ok_ = KWLooseObjectFailure("cannot set the mode of " + temporary_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0)
    return ok_ = KWLooseObjectFailure("cannot write " + temporary_);
  git_odb* odb = nullptr;
  bool present = false;
  if (git_repository_odb(&odb, repository_) == 0) {
    present = git_odb_exists(KWGitOdbHandle(odb).get(), &id) == 1;
    git_error_clear();
  }
  if (present)
    return true; // the temporary goes with this object
  const std::string final = objects_ + KWLooseObjectName(id);
  const std::string fanOut = final.substr(0, objects_.size() + 2);
  if (::mkdir(fanOut.c_str(), 0777) != 0 && errno != EEXIST)
    return ok_ = KWLooseObjectFailure("cannot create " + fanOut);
  // One stored meanwhile has these very bytes; replacing it changes nothing.
  if (::rename(temporary_.c_str(), final.c_str()) != 0)
    return ok_ = KWLooseObjectFailure("cannot store " + final);
  stored_ = true;
  return true;
}

bool KWLooseObjectFile::startZlib(int level) {
  if (deflateInit(&zlib_, level) != Z_OK)
    return KWLooseObjectFailure("cannot start compressing " + temporary_, ENOMEM);
  zlibStarted_ = true;
  return true;
}

// The fastest level goes through ISA-L: as tight as zlib's level 1 on fonts (48.3 MB against
// 48.5 MB for a 292 MB font) in a sixth of the time. ISA-L writes the deflate data and the
// checksum; the header is zlib's for its fastest level, as git writes it.
bool KWLooseObjectFile::startFastest() {
  static const unsigned char zlibHeader[2] = {0x78, 0x01};
  if (!writeAll(fd_, zlibHeader, sizeof zlibHeader))
    return KWLooseObjectFailure("cannot write " + temporary_);
  isal_deflate_init(&isal_);
  isalLevelBuffer_.resize(ISAL_DEF_LVL1_DEFAULT);
  isal_.level = 1;
  isal_.level_buf = isalLevelBuffer_.data();
  isal_.level_buf_size = static_cast<uint32_t>(isalLevelBuffer_.size());
  isal_.gzip_flag = IGZIP_ZLIB_NO_HDR;
  return true;
}

bool KWLooseObjectFile::compress(std::string_view input, bool last) {
  return fastest_ ? compressFastest(input, last) : compressZlib(input, last);
}

bool KWLooseObjectFile::compressZlib(std::string_view input, bool last) {
  zlib_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  zlib_.avail_in = static_cast<uInt>(input.size());
  do {
    zlib_.next_out = out_.data();
    zlib_.avail_out = static_cast<uInt>(out_.size());
    if (deflate(&zlib_, last ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR)
      return KWLooseObjectFailure("cannot compress " + temporary_, EINVAL);
    if (!writeAll(fd_, out_.data(), out_.size() - zlib_.avail_out))
      return KWLooseObjectFailure("cannot write " + temporary_);
  } while (zlib_.avail_out == 0); // room left: all input taken (and, finishing, the end written)
  return true;
}

bool KWLooseObjectFile::compressFastest(std::string_view input, bool last) {
  isal_.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(input.data()));
  isal_.avail_in = static_cast<uint32_t>(input.size());
  isal_.end_of_stream = last ? 1 : 0;
  isal_.flush = NO_FLUSH;
  do {
    isal_.next_out = out_.data();
    isal_.avail_out = static_cast<uint32_t>(out_.size());
    if (isal_deflate(&isal_) != COMP_OK)
      return KWLooseObjectFailure("cannot compress " + temporary_, EINVAL);
    if (!writeAll(fd_, out_.data(), out_.size() - isal_.avail_out))
      return KWLooseObjectFailure("cannot write " + temporary_);
  } while (isal_.avail_in > 0 || isal_.avail_out == 0 ||
           (last && isal_.internal_state.state != ZSTATE_END));
  return true;
}

} // namespace kw::detail
