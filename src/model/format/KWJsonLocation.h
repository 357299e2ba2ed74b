#pragma once
// Where a JSON text goes wrong. Only used once a read has failed, so it favours clarity over
// speed: a plain validating scan that finds the first syntax or encoding fault and its offset.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

struct KWTextPosition {
  size_t line = 1;   // 1-based
  size_t column = 1; // 1-based, in characters
};

// The line and column of a byte offset (an offset past the end counts as the end).
KWTextPosition KWTextPositionOfOffset(std::string_view text, size_t offset);

struct KWJsonFault {
  size_t offset = 0;
  bool encoding = false; // invalid UTF-8 rather than a syntax fault
  std::string message;
};

// The first fault of `text` as one JSON document, or none when it is well-formed.
std::optional<KWJsonFault> KWFindJsonFault(std::string_view text);

} // namespace kw
