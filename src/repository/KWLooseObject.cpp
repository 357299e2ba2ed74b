#include "repository/KWLooseObject.h"

#include "repository/KWGitHandles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <git2/sys/odb_backend.h>
#include <isa-l/igzip_lib.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace kw::detail {

namespace {

// git's core.looseCompression default, and libgit2's level for loose objects.
constexpr int kCompressionLevel = Z_BEST_SPEED;
constexpr size_t kPiece = size_t(1) << 20;

bool fail(const std::string& what, int code = errno) {
  git_error_set_str(GIT_ERROR_OS, (what + ": " + std::strerror(code)).c_str());
  return false;
}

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

// One loose object compressed into a temporary file beside the others, piece by piece, then
// named by its id. Dropped unless stored.
class LooseObjectFile {
public:
  LooseObjectFile(git_repository* repository, int level, uint64_t size)
      : repository_(repository), fastest_(level == Z_BEST_SPEED), remaining_(size) {
    git_buf folder = GIT_BUF_INIT;
    if (git_repository_item_path(&folder, repository, GIT_REPOSITORY_ITEM_OBJECTS) < 0)
      return; // libgit2 said why
    objects_.assign(folder.ptr, folder.size);
    git_buf_dispose(&folder);
    if (!objects_.empty() && objects_.back() != '/')
      objects_ += '/';
    // git's own prefix for objects being written: its gc removes old ones left by a crash.
    temporary_ = objects_ + "tmp_obj_XXXXXX";
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
      fail("cannot create a file in " + objects_);
      return;
    }
    out_.resize(kPiece + 1024);
    ok_ = fastest_ ? startFastest() : startZlib(level);
    ok_ = ok_ && compress("blob " + std::to_string(size) + std::string(1, '\0'), size == 0);
  }

  ~LooseObjectFile() {
    if (zlibStarted_)
      deflateEnd(&zlib_);
    if (fd_ >= 0)
      ::close(fd_);
    if (!stored_ && !temporary_.empty())
      ::unlink(temporary_.c_str());
  }

  bool ok() const { return ok_; }

  // The object's next bytes; the last of them ends the stream.
  bool write(std::string_view piece) {
    if (!ok_ || piece.size() > remaining_)
      return ok_ = ok_ && fail("more bytes than announced for " + temporary_, EINVAL);
    remaining_ -= piece.size();
    return ok_ = compress(piece, remaining_ == 0);
  }

  // Closes the file and names it `id`, unless an object of that name is there already.
  bool store(const git_oid& id) {
    if (ok_ && remaining_ > 0)
      ok_ = fail("fewer bytes than announced for " + temporary_, EINVAL);
    if (!ok_)
      return false;
    // As git and libgit2 leave objects: read-only.
    if (::fchmod(fd_, 0444) != 0)
      return ok_ = fail("cannot set the mode of " + temporary_);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
      return ok_ = fail("cannot write " + temporary_);
    git_odb* odb = nullptr;
    bool present = false;
    if (git_repository_odb(&odb, repository_) == 0) {
      present = git_odb_exists(KWGitOdbHandle(odb).get(), &id) == 1;
      git_error_clear();
    }
    if (present)
      return true; // the temporary goes with this object
    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hex, sizeof hex, &id);
    const std::string fanOut = objects_ + std::string(hex, 2);
    const std::string final = fanOut + "/" + (hex + 2);
    if (::mkdir(fanOut.c_str(), 0777) != 0 && errno != EEXIST)
      return ok_ = fail("cannot create " + fanOut);
    // One stored meanwhile has these very bytes; replacing it changes nothing.
    if (::rename(temporary_.c_str(), final.c_str()) != 0)
      return ok_ = fail("cannot store " + final);
    stored_ = true;
    return true;
  }

private:
  bool startZlib(int level) {
    if (deflateInit(&zlib_, level) != Z_OK)
      return fail("cannot start compressing " + temporary_, ENOMEM);
    zlibStarted_ = true;
    return true;
  }

  // The fastest level goes through ISA-L: as tight as zlib's level 1 on fonts (48.3 MB against
  // 48.5 MB for a 292 MB font) in a sixth of the time. ISA-L writes the deflate data and the
  // checksum; the header is zlib's for its fastest level, as git writes it.
  bool startFastest() {
    static const unsigned char zlibHeader[2] = {0x78, 0x01};
    if (!writeAll(fd_, zlibHeader, sizeof zlibHeader))
      return fail("cannot write " + temporary_);
    isal_deflate_init(&isal_);
    isalLevelBuffer_.resize(ISAL_DEF_LVL1_DEFAULT);
    isal_.level = 1;
    isal_.level_buf = isalLevelBuffer_.data();
    isal_.level_buf_size = static_cast<uint32_t>(isalLevelBuffer_.size());
    isal_.gzip_flag = IGZIP_ZLIB_NO_HDR;
    return true;
  }

  bool compress(std::string_view input, bool last) {
    return fastest_ ? compressFastest(input, last) : compressZlib(input, last);
  }

  bool compressZlib(std::string_view input, bool last) {
    zlib_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    zlib_.avail_in = static_cast<uInt>(input.size());
    do {
      zlib_.next_out = out_.data();
      zlib_.avail_out = static_cast<uInt>(out_.size());
      if (deflate(&zlib_, last ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR)
        return fail("cannot compress " + temporary_, EINVAL);
      if (!writeAll(fd_, out_.data(), out_.size() - zlib_.avail_out))
        return fail("cannot write " + temporary_);
    } while (zlib_.avail_out == 0); // room left: all input taken (and, finishing, the end written)
    return true;
  }

  bool compressFastest(std::string_view input, bool last) {
    isal_.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(input.data()));
    isal_.avail_in = static_cast<uint32_t>(input.size());
    isal_.end_of_stream = last ? 1 : 0;
    isal_.flush = NO_FLUSH;
    do {
      isal_.next_out = out_.data();
      isal_.avail_out = static_cast<uint32_t>(out_.size());
      if (isal_deflate(&isal_) != COMP_OK)
        return fail("cannot compress " + temporary_, EINVAL);
      if (!writeAll(fd_, out_.data(), out_.size() - isal_.avail_out))
        return fail("cannot write " + temporary_);
    } while (isal_.avail_in > 0 || isal_.avail_out == 0 ||
             (last && isal_.internal_state.state != ZSTATE_END));
    return true;
  }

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

// How git would store a loose object in this repository: the zlib level, or none when this
// writer must leave the object to libgit2 (shared permissions, a setting git would refuse).
std::optional<int> looseObjectLevel(git_repository* repository) {
  git_config* config = nullptr;
  if (git_repository_config_snapshot(&config, repository) < 0) {
    git_error_clear();
    return std::nullopt; // unknown: leave it to libgit2
  }
  KWGitConfigHandle configHandle(config);
  git_buf value = GIT_BUF_INIT;
  const bool shared = git_config_get_string_buf(&value, config, "core.sharedrepository") == 0;
  git_buf_dispose(&value);
  // As git: core.looseCompression, else core.compression, else the fastest level.
  std::optional<int> level = kCompressionLevel;
  for (const char* key : {"core.loosecompression", "core.compression"}) {
    int32_t configured = 0;
    const int rc = git_config_get_int32(&configured, config, key);
    if (rc == GIT_ENOTFOUND)
      continue;
    if (rc == 0 && configured >= Z_DEFAULT_COMPRESSION && configured <= Z_BEST_COMPRESSION)
      level = configured;
    else
      level.reset();
    break;
  }
  git_error_clear();
  if (shared)
    return std::nullopt;
  return level;
}

} // namespace

KWLooseObjectResult KWWriteLooseBlob(git_repository* repository, std::string_view data,
                                     git_oid& id) {
  const std::optional<int> level = looseObjectLevel(repository);
  if (!level)
    return KWLooseObjectResult::notHandled;
  auto hashed = std::async(std::launch::async, [&] {
    return git_odb_hash(&id, data.empty() ? "" : data.data(), data.size(), GIT_OBJECT_BLOB);
  });
  LooseObjectFile file(repository, *level, data.size());
  for (size_t at = 0; file.ok() && at < data.size(); at += kPiece)
    file.write(data.substr(at, kPiece));
  const int hashResult = hashed.get();
  if (file.ok() && hashResult < 0) // libgit2's reason stayed with the hashing thread
    fail("cannot hash the blob", ENOMEM);
  return file.ok() && hashResult == 0 && file.store(id) ? KWLooseObjectResult::written
                                                        : KWLooseObjectResult::failed;
}

namespace {

// An object database of one backend that stores what is streamed to it as a loose object of the
// repository: libgit2 hashes each piece as it passes (with its collision detection), the backend
// compresses it.
struct StreamingBackend {
  git_odb_backend parent;
  git_repository* repository;
  int level;
};

struct LooseObjectStream {
  git_odb_stream parent;
  std::unique_ptr<LooseObjectFile> file;
};

int openLooseObjectStream(git_odb_stream** out, git_odb_backend* backend, git_object_size_t size,
                          git_object_t type) {
  if (type != GIT_OBJECT_BLOB)
    return -1;
  auto* owner = reinterpret_cast<StreamingBackend*>(backend);
  auto stream = std::make_unique<LooseObjectStream>();
  stream->parent.backend = backend;
  stream->parent.mode = GIT_STREAM_WRONLY;
  stream->parent.write = [](git_odb_stream* s, const char* bytes, size_t size) {
    return reinterpret_cast<LooseObjectStream*>(s)->file->write({bytes, size}) ? 0 : -1;
  };
  stream->parent.finalize_write = [](git_odb_stream* s, const git_oid* id) {
    return reinterpret_cast<LooseObjectStream*>(s)->file->store(*id) ? 0 : -1;
  };
  stream->parent.free = [](git_odb_stream* s) { delete reinterpret_cast<LooseObjectStream*>(s); };
  stream->file = std::make_unique<LooseObjectFile>(owner->repository, owner->level, size);
  if (!stream->file->ok())
    return -1;
  *out = &stream.release()->parent;
  return 0;
}

} // namespace

KWLooseObjectResult KWWriteLooseBlobFromFile(git_repository* repository, int fd, git_oid& id) {
  const std::optional<int> level = looseObjectLevel(repository);
  if (!level)
    return KWLooseObjectResult::notHandled;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    fail("cannot read the file to keep");
    return KWLooseObjectResult::failed;
  }
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  StreamingBackend backend{};
  git_odb_init_backend(&backend.parent, GIT_ODB_BACKEND_VERSION);
  backend.parent.writestream = openLooseObjectStream;
  backend.parent.free = [](git_odb_backend*) {}; // lives on this stack
  backend.repository = repository;
  backend.level = *level;
  git_odb* rawOdb = nullptr;
  if (git_odb_new(&rawOdb) < 0)
    return KWLooseObjectResult::failed;
  KWGitOdbHandle odb(rawOdb);
  if (git_odb_add_backend(odb.get(), &backend.parent, 1) < 0)
    return KWLooseObjectResult::failed;
  git_odb_stream* rawStream = nullptr;
  if (git_odb_open_wstream(&rawStream, odb.get(), size, GIT_OBJECT_BLOB) < 0)
    return KWLooseObjectResult::failed;
  KWGitOdbStreamHandle stream(rawStream);
  // Each piece is hashed and compressed from one copy, so the name matches the bytes stored
  // even if another program writes to the file meanwhile.
  std::vector<char> piece(kPiece);
  uint64_t read = 0;
  while (read < size) {
    const ssize_t n = ::read(fd, piece.data(), std::min<uint64_t>(piece.size(), size - read));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      fail("cannot read the file to keep", n < 0 ? errno : EIO);
      return KWLooseObjectResult::failed;
    }
    if (git_odb_stream_write(stream.get(), piece.data(), static_cast<size_t>(n)) < 0)
      return KWLooseObjectResult::failed;
    read += static_cast<uint64_t>(n);
  }
  char more;
  if (::read(fd, &more, 1) != 0) {
    fail("the file to keep changed while it was read", EAGAIN);
    return KWLooseObjectResult::failed;
  }
  return git_odb_stream_finalize_write(&id, stream.get()) == 0 ? KWLooseObjectResult::written
                                                               : KWLooseObjectResult::failed;
}

} // namespace kw::detail
