#include "repository/KWLooseObject.h"

#include "repository/KWGitHandles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <isa-l/igzip_lib.h>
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

// The zlib stream of `header` then `data` into `fd`.
bool deflateInto(int fd, int level, std::string_view header, std::string_view data,
                 const std::string& path) {
  z_stream stream{};
  if (deflateInit(&stream, level) != Z_OK)
    return fail("cannot start compressing " + path, ENOMEM);
  std::vector<unsigned char> out(kPiece + 1024);
  auto feed = [&](std::string_view input, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      const int rc = deflate(&stream, flush);
      if (rc == Z_STREAM_ERROR)
        return fail("cannot compress " + path, EINVAL);
      const size_t produced = out.size() - stream.avail_out;
      if (!writeAll(fd, out.data(), produced))
        return fail("cannot write " + path);
    } while (stream.avail_out == 0); // room left: all input taken (and, finishing, the end written)
    return true;
  };
  bool ok = feed(header, Z_NO_FLUSH);
  for (size_t at = 0; ok && at < data.size(); at += kPiece)
    ok = feed(data.substr(at, kPiece), Z_NO_FLUSH);
  ok = ok && feed({}, Z_FINISH);
  deflateEnd(&stream);
  return ok;
}

// The fastest level, through ISA-L: as tight as zlib's level 1 on fonts (48.3 MB against 48.5 MB
// for a 292 MB font) in a sixth of the time. ISA-L writes the deflate data and the checksum; the
// header is zlib's for its fastest level, as git writes it.
bool fastestDeflateInto(int fd, std::string_view header, std::string_view data,
                        const std::string& path) {
  static const unsigned char zlibHeader[2] = {0x78, 0x01};
  if (!writeAll(fd, zlibHeader, sizeof zlibHeader))
    return fail("cannot write " + path);
  isal_zstream stream;
  isal_deflate_init(&stream);
  std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
  stream.level = 1;
  stream.level_buf = levelBuffer.data();
  stream.level_buf_size = static_cast<uint32_t>(levelBuffer.size());
  stream.gzip_flag = IGZIP_ZLIB_NO_HDR;
  std::vector<unsigned char> out(kPiece + 1024);
  auto feed = [&](std::string_view input, bool last) {
    stream.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uint32_t>(input.size());
    stream.end_of_stream = last ? 1 : 0;
    stream.flush = NO_FLUSH;
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uint32_t>(out.size());
      if (isal_deflate(&stream) != COMP_OK)
        return fail("cannot compress " + path, EINVAL);
      if (!writeAll(fd, out.data(), out.size() - stream.avail_out))
        return fail("cannot write " + path);
    } while (stream.avail_in > 0 || stream.avail_out == 0 ||
             (last && stream.internal_state.state != ZSTATE_END));
    return true;
  };
  bool ok = feed(header, data.empty());
  for (size_t at = 0; ok && at < data.size(); at += kPiece)
    ok = feed(data.substr(at, kPiece), at + kPiece >= data.size());
  return ok;
}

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
  git_buf folder = GIT_BUF_INIT;
  if (git_repository_item_path(&folder, repository, GIT_REPOSITORY_ITEM_OBJECTS) < 0)
    return KWLooseObjectResult::failed;
  std::string objects(folder.ptr, folder.size);
  git_buf_dispose(&folder);
  if (!objects.empty() && objects.back() != '/')
    objects += '/';

  auto hashed = std::async(std::launch::async, [&] {
    return git_odb_hash(&id, data.empty() ? "" : data.data(), data.size(), GIT_OBJECT_BLOB);
  });
  // git's own prefix for objects being written: its gc removes old ones left by a crash.
  std::string temporary = objects + "tmp_obj_XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  const std::string header = "blob " + std::to_string(data.size()) + std::string(1, '\0');
  bool ok = fd < 0                   ? fail("cannot create a file in " + objects)
            : *level == Z_BEST_SPEED ? fastestDeflateInto(fd, header, data, temporary)
                                     : deflateInto(fd, *level, header, data, temporary);
  if (fd >= 0) {
    // As git and libgit2 leave objects: read-only.
    if (ok && ::fchmod(fd, 0444) != 0)
      ok = fail("cannot set the mode of " + temporary);
    if (::close(fd) != 0 && ok)
      ok = fail("cannot write " + temporary);
  }
  const int hashResult = hashed.get();
  if (ok && hashResult < 0) // libgit2's reason stayed with the hashing thread
    ok = fail("cannot hash the blob", ENOMEM);
  git_odb* odb = nullptr;
  bool present = false;
  if (ok && git_repository_odb(&odb, repository) == 0) {
    present = git_odb_exists(odb, &id) == 1;
    git_odb_free(odb);
    git_error_clear();
  }
  if (ok && present) {
    ::unlink(temporary.c_str());
  } else if (ok) {
    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hex, sizeof hex, &id);
    const std::string fanOut = objects + std::string(hex, 2);
    const std::string final = fanOut + "/" + (hex + 2);
    if (::mkdir(fanOut.c_str(), 0777) != 0 && errno != EEXIST)
      ok = fail("cannot create " + fanOut);
    // One stored meanwhile has these very bytes; replacing it changes nothing.
    else if (::rename(temporary.c_str(), final.c_str()) != 0)
      ok = fail("cannot store " + final);
  }
  if (!ok && fd >= 0)
    ::unlink(temporary.c_str());
  return ok ? KWLooseObjectResult::written : KWLooseObjectResult::failed;
}

} // namespace kw::detail
