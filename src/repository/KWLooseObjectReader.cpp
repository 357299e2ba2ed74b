#include "repository/KWLooseObjectReader.h"

#include "repository/KWLooseObjectFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <isa-l/igzip_lib.h>
#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::detail {

namespace {

// The object file, mapped for reading.
class MappedObject {
public:
  explicit MappedObject(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      return;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      size_ = static_cast<size_t>(info.st_size);
      void* bytes = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      bytes_ = bytes == MAP_FAILED ? nullptr : static_cast<uint8_t*>(bytes);
    }
    ::close(fd);
  }
  ~MappedObject() {
    if (bytes_)
      ::munmap(bytes_, size_);
  }
  MappedObject(const MappedObject&) = delete;
  MappedObject& operator=(const MappedObject&) = delete;

  uint8_t* bytes() const { return bytes_; }
  size_t size() const { return size_; }

private:
  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

// Inflates what fits into `out`; false on a damaged stream.
bool inflateInto(inflate_state& state, uint8_t* out, size_t size) {
  state.next_out = out;
  state.avail_out = static_cast<uint32_t>(size);
  const int rc = isal_inflate(&state);
  return rc == ISAL_DECOMP_OK || rc == ISAL_END_INPUT;
}

// The data size from an object header "blob <size>\0"; none for another type or a bad header.
std::optional<size_t> blobSize(std::string_view header) {
  constexpr std::string_view kBlob = "blob ";
  if (!header.starts_with(kBlob))
    return std::nullopt;
  size_t size = 0;
  const char* first = header.data() + kBlob.size();
  const char* last = header.data() + header.size();
  const auto [end, ec] = std::from_chars(first, last, size);
  if (ec != std::errc() || end == first || end != last)
    return std::nullopt;
  return size;
}

} // namespace

bool KWReadLooseBlob(git_repository* repository, const git_oid& id, std::string& data,
                     size_t (*spareFor)(size_t size)) {
  data.clear();
  const std::string objects = KWObjectsFolder(repository);
  if (objects.empty()) {
    git_error_clear();
    return false;
  }
  MappedObject object(objects + KWLooseObjectName(id));
  if (!object.bytes() || object.size() > UINT32_MAX)
    return false;
  inflate_state state;
  isal_inflate_init(&state);
  state.crc_flag = ISAL_ZLIB; // the zlib header is read and its checksum checked
  state.next_in = object.bytes();
  state.avail_in = static_cast<uint32_t>(object.size());
  // The header first: "blob <size>\0", then the first bytes of the data.
  uint8_t start[64];
  if (!inflateInto(state, start, sizeof start))
    return false;
  const size_t produced = sizeof start - state.avail_out;
  const auto* nul = static_cast<const uint8_t*>(std::memchr(start, '\0', produced));
  if (!nul)
    return false;
  const size_t headerSize = static_cast<size_t>(nul - start);
  const std::optional<size_t> size =
      blobSize(std::string_view(reinterpret_cast<const char*>(start), headerSize));
  const size_t early = produced - headerSize - 1;
  // Deflate cannot expand its input more than 1032-fold: a larger size is a damaged header,
  // not memory to ask for.
  constexpr size_t kMostExpansion = 1032;
  if (!size || early > *size || *size / kMostExpansion > object.size())
    return false;
  data.reserve(*size + spareFor(*size));
  data.resize(*size);
  std::memcpy(data.data(), nul + 1, early);
  // The rest straight into place, in steps a 32-bit count can hold.
  auto* out = reinterpret_cast<uint8_t*>(data.data());
  size_t at = early;
  bool ok = true;
  while (ok && at < *size) {
    const size_t room = std::min<size_t>(*size - at, size_t(1) << 30);
    ok = inflateInto(state, out + at, room) && state.avail_out < room; // none: ended early
    at += room - state.avail_out;
  }
  // Then the stream must end, with its checksum, and hold nothing more.
  uint8_t beyond;
  if (ok && state.block_state != ISAL_BLOCK_FINISH)
    ok = inflateInto(state, &beyond, 1) && state.avail_out == 1;
  if (!ok || state.block_state != ISAL_BLOCK_FINISH) {
    data.clear();
    return false;
  }
  return true;
}

} // namespace kw::detail
