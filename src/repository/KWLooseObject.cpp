#include "repository/KWLooseObject.h"

#include "repository/KWGitHandles.h"
#include "repository/KWLooseObjectFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <git2/sys/odb_backend.h>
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
constexpr const char* kChangedWhileRead =
    "the file to keep was changed by another program while it was read";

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
  KWLooseObjectFile file(repository, *level, data.size());
  for (size_t at = 0; file.ok() && at < data.size(); at += kPiece)
    file.write(data.substr(at, kPiece));
  const int hashResult = hashed.get();
  if (file.ok() && hashResult < 0) // libgit2's reason stayed with the hashing thread
    KWLooseObjectFailure("cannot hash the blob", ENOMEM);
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
  std::unique_ptr<KWLooseObjectFile> file;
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
  stream->file = std::make_unique<KWLooseObjectFile>(owner->repository, owner->level, size);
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
    KWLooseObjectFailure("cannot read the file to keep");
    return KWLooseObjectResult::failed;
  }
  // A pipe or device has no size to announce; it is read whole by the caller.
  if (!S_ISREG(info.st_mode))
    return KWLooseObjectResult::notHandled;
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
      n < 0 ? KWLooseObjectFailure("cannot read the file to keep")
            : KWLooseObjectFailure(kChangedWhileRead, 0);
      return KWLooseObjectResult::failed;
    }
    if (git_odb_stream_write(stream.get(), piece.data(), static_cast<size_t>(n)) < 0)
      return KWLooseObjectResult::failed;
    read += static_cast<uint64_t>(n);
  }
  char more;
  if (::read(fd, &more, 1) != 0) {
    KWLooseObjectFailure(kChangedWhileRead, 0);
    return KWLooseObjectResult::failed;
  }
  return git_odb_stream_finalize_write(&id, stream.get()) == 0 ? KWLooseObjectResult::written
                                                               : KWLooseObjectResult::failed;
}

} // namespace kw::detail
