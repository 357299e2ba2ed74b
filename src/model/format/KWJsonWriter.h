#pragma once
// Canonical JSON output: fixed two-space indentation, one element per line in block containers,
// and "inline" containers for small records that stay on one line. Numbers use their shortest
// round-trip text, so the same model always gives the same bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

class KWJsonWriter {
public:
  // Appends to `out`; `baseIndent` spaces precede every line after the first.
  explicit KWJsonWriter(std::string& out, int baseIndent = 0) : out_(out), base_(baseIndent) {}

  // An inline container keeps all its elements on the current line; everything nested in an
  // inline container is inline too.
  void beginObject(bool inlineRecord = false) { open('{', inlineRecord); }
  void endObject() { close('}'); }
  void beginArray(bool inlineRecord = false) { open('[', inlineRecord); }
  void endArray() { close(']'); }

  void key(std::string_view name);
  void string(std::string_view s);
  void number(double d);
  void integer(int64_t i);
  void boolean(bool b);
  void null();
  // Starts an element whose text the caller appends itself (hot loops: a path's nodes).
  std::string& rawElement() {
    separate();
    return out_;
  }

  // The text written so far (since the last spill).
  const std::string& written() const { return out_; }

  // Hands the text written so far to `spill` (which may fail) and empties `out` once it holds
  // `threshold` bytes, always between two elements, so no token or character is cut: a large
  // document goes out in pieces instead of filling memory first.
  void spillWhenLarger(size_t threshold, std::function<bool(std::string_view)> spill) {
    spillThreshold_ = threshold;
    spill_ = std::move(spill);
  }
  // Whether spilling failed; the writer keeps going but drops what it writes.
  bool spillFailed() const { return spillFailed_; }
  // Hands what is left to the spill.
  void finishSpilling();

  // A non-finite number was written (as 0): JSON cannot hold it, so the output must not be used.
  bool hadNonFiniteNumber() const { return nonFinite_; }

  static void appendQuoted(std::string& out, std::string_view s);
  static void appendNumber(std::string& out, double d);
  static void appendInteger(std::string& out, int64_t i);

private:
  struct Level {
    bool inlineRecord;
    bool empty;
  };
  void separate();
  void open(char bracket, bool inlineRecord);
  void close(char bracket);
  void newline(size_t depth);

  std::string& out_;
  int base_;
  std::vector<Level> stack_;
  bool afterKey_ = false;
  bool nonFinite_ = false;
  size_t spillThreshold_ = 0;
  std::function<bool(std::string_view)> spill_;
  bool spillFailed_ = false;
};

} // namespace kw
