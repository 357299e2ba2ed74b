#pragma once
// The parser's structural index, let go behind the read position.
//
// simdjson indexes a whole document before it is read: four bytes for every brace, comma, colon
// and scalar, about 70 % of a font file's size. The model is built while the read moves forward,
// so index and model would both be in memory by the end of a large font. The records a reader has
// finished are never visited again, so the index pages behind them can go back to the system.

#include <cstddef>
#include <cstdint>
#include <simdjson.h>

namespace kw::format {

class KWParserIndexRelease {
public:
  // `text` is the document `parser` has indexed (after `iterate`).
  KWParserIndexRelease(simdjson::ondemand::parser& parser, const char* text);

  // Nothing of the document before `position` is read again.
  void releaseBefore(const char* position);

private:
  const uint32_t* indexes_ = nullptr;
  uint32_t count_ = 0;
  const char* text_;
  const char* nextSearch_; // no step can be released before the read reaches this
  uintptr_t released_ = 0; // the end of what has gone back, an address inside `indexes_`
};

} // namespace kw::format
