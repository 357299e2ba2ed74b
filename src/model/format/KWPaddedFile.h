#pragma once
// Reading a file into the padded buffer simdjson needs, without an extra copy.

#include "base/KWError.h"

#include <simdjson.h>
#include <string>
#include <sys/stat.h>

namespace kw {

bool KWReadPaddedFile(const std::string& path, simdjson::padded_string& out, KWError* error);

// A whole font file for one read. A large regular file is mapped instead of copied, and the
// pages already parsed can be let go (`releaseBefore`), so the file and the model made from it
// are not both in memory at once; a released page read again (to place an error) comes back
// from the page cache. Other files are read into a buffer.
class KWPaddedFile {
public:
  KWPaddedFile() = default;
  ~KWPaddedFile();
  KWPaddedFile(const KWPaddedFile&) = delete;
  KWPaddedFile& operator=(const KWPaddedFile&) = delete;

  bool open(const std::string& path, KWError* error);
  simdjson::padded_string_view text() const;
  // The opened file's status, taken before its bytes were read.
  const struct stat& status() const { return status_; }
  // Nothing before `position` (inside text()) is needed any more.
  void releaseBefore(const char* position);

private:
  simdjson::padded_string buffer_;
  char* mapping_ = nullptr;
  size_t mappingLength_ = 0, size_ = 0, released_ = 0;
  struct stat status_ {};
};

} // namespace kw
