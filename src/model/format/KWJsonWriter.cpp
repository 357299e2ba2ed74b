/*
 * Emits canonical JSON into a caller's string, tracking open containers on a stack of levels.
 * Every token first goes through separate, which writes the comma and the newline with indent a
 * block container needs, or ", " in an inline one. separate writes nothing right after a key and
 * hands the buffer to the spill once it reaches the threshold. open and close push and pop levels,
 * and a container opened inside an inline one is inline too. Non-finite numbers are written as 0
 * and flagged.
 */
#include "model/format/KWJsonWriter.h"

#include <charconv>
#include <cmath>

namespace kw {

void KWJsonWriter::newline(size_t depth) {
  out_ += '\n';
  // The depth is the number of open levels, so with base indent 4 an element at depth 2 gets 4 +
  // 2·2 = 8 spaces.
  out_.append(size_t(base_) + 2 * depth, ' ');
}

void KWJsonWriter::finishSpilling() {
  // After the first failed spill the callback is not called again, yet out_ is still cleared, so
  // later text is dropped instead of accumulating.
  if (spill_ && !out_.empty() && !spillFailed_ && !spill_(out_))
    spillFailed_ = true;
  if (spill_)
    out_.clear();
}

void KWJsonWriter::separate() {
  // Checked only as an element starts, so the buffer can exceed the threshold by whatever was
  // written since the previous element.
  if (spill_ && out_.size() >= spillThreshold_)
    finishSpilling();
  // A value right after a key takes no separator, because the key already wrote ": ".
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (stack_.empty())
    return;
  Level& level = stack_.back();
  if (!level.empty)
    out_ += level.inlineRecord ? ", " : ",";
  if (!level.inlineRecord)
    newline(stack_.size());
  level.empty = false;
}

void KWJsonWriter::open(char bracket, bool inlineRecord) {
  separate();
  out_ += bracket;
  bool parentInline = !stack_.empty() && stack_.back().inlineRecord;
  stack_.push_back({inlineRecord || parentInline, true});
}

void KWJsonWriter::close(char bracket) {
  // Copied before pop_back. An empty block container closes on its own line ("[]"), while a filled
  // one puts its bracket on a new line at the parent's depth.
  Level level = stack_.back();
  stack_.pop_back();
  if (!level.empty && !level.inlineRecord)
    newline(stack_.size());
  out_ += bracket;
}

void KWJsonWriter::key(std::string_view name) {
  separate();
  appendQuoted(out_, name);
  out_ += ": ";
  afterKey_ = true;
}

void KWJsonWriter::string(std::string_view s) {
  separate();
  appendQuoted(out_, s);
}

void KWJsonWriter::number(double d) {
  separate();
  if (!std::isfinite(d)) {
    nonFinite_ = true;
    d = 0;
  }
  appendNumber(out_, d);
}

void KWJsonWriter::integer(int64_t i) {
  separate();
  appendInteger(out_, i);
}

void KWJsonWriter::boolean(bool b) {
  separate();
  out_ += b ? "true" : "false";
}

void KWJsonWriter::null() {
  separate();
  out_ += "null";
}

void KWJsonWriter::appendQuoted(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Bytes from 0x20 up other than quote and backslash, UTF-8 bytes included, are copied
    // unescaped in runs between escapes.
    if (c >= 0x20 && c != '"' && c != '\\')
      continue;
    out.append(s.data() + start, i - start);
    start = i + 1;
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    default:
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  out.append(s.data() + start, s.size() - start);
  out += '"';
}

void KWJsonWriter::appendNumber(std::string& out, double d) {
  // Whole numbers within the exact range of a double print as integers ("120", not "1.2e+02").
  // Negative zero prints as 0: "-0" reads back as the integer 0, so a second save would differ.
  if (d == std::trunc(d) && std::fabs(d) < 1e15) {
    appendInteger(out, int64_t(d));
    return;
  }
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
  out.append(buffer, result.ptr);
}

void KWJsonWriter::appendInteger(std::string& out, int64_t i) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, i);
  out.append(buffer, result.ptr);
}

} // namespace kw
