/*
 * Locates the first fault in a JSON text and turns a byte offset into a line and column.
 * KWFindJsonFault builds a Scanner that first checks the whole text as UTF-8 and only then walks
 * the syntax. run drives value, member, string, number and literal, which all advance the shared
 * cursor i_ and, on failure, record the fault through fail so that run can return it. Nesting is
 * held on an explicit stack of opening brackets instead of by recursion. KWTextPositionOfOffset
 * works apart from the scanner, counting lines and UTF-8 characters up to an offset.
 */
#include "model/format/KWJsonLocation.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kw {

KWTextPosition KWTextPositionOfOffset(std::string_view text, size_t offset) {
  KWTextPosition position;
  // An offset past the end is clamped to text.size(), so it reports the position just after the
  // last character.
  offset = std::min(offset, text.size());
  for (size_t i = 0; i < offset; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++position.line;
      position.column = 1;
    } else if ((c & 0xC0) != 0x80) { // continuation bytes belong to the previous character
      ++position.column;
    }
  }
  return position;
}

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0.
size_t utf8Length(std::string_view s, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = at(i);
  size_t n;
  unsigned min;
  unsigned cp;
  if (c < 0x80)
    return 1;
  // The lead byte fixes the sequence length and the smallest code point that length may encode; a
  // continuation byte or 0xF8–0xFF as a lead byte returns 0.
  if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, so nothing is read past the end.
  if (i + n > s.size())
    return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((at(i + k) & 0xC0) != 0x80)
      return 0;
    cp = (cp << 6) | (at(i + k) & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values beyond U+10FFFF, and surrogate
  // halves such as ED A0 80, which decodes to 0xD800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

class Scanner {
public:
  explicit Scanner(std::string_view s) : s_(s) {}

  std::optional<KWJsonFault> run() {
    // Invalid UTF-8 anywhere is reported as such, before any syntax fault it may cause.
    for (size_t i = 0; i < s_.size();) {
      size_t n = utf8Length(s_, i);
      if (n == 0)
        return KWJsonFault{i, true, "invalid UTF-8"};
      i += n;
    }
    // Containers are tracked on an explicit stack so deep nesting cannot exhaust the call stack.
    std::vector<char> stack;
    skipSpace();
    // Each pass reads one value; the inner loop then consumes closing brackets until a ',' starts
    // the next element or the outermost value is complete.
    for (;;) {
      // Expecting a value.
      if (!value(stack))
        return fault_;
      // After a value: close containers or continue with a separator.
      for (;;) {
        skipSpace();
        if (stack.empty()) {
          // A complete top-level value may be followed only by whitespace.
          if (i_ != s_.size())
            return fail("unexpected content after the end of the document");
          return std::nullopt;
        }
        if (i_ >= s_.size())
          return fail(stack.back() == '{' ? "unexpected end of file: an object is not closed"
                                          : "unexpected end of file: an array is not closed");
        char c = s_[i_];
        char close = stack.back() == '{' ? '}' : ']';
        if (c == close) {
          ++i_;
          stack.pop_back();
          continue;
        }
        if (c != ',')
          return fail(stack.back() == '{' ? "expected ',' or '}' after an object member"
                                          : "expected ',' or ']' after an array element");
        ++i_;
        skipSpace();
        // Inside an object the next element needs its key and colon first; in an array the value
        // follows the comma directly.
        if (stack.back() == '{' && !member())
          return fault_;
        break;
      }
    }
  }

private:
  // Records the fault at the current cursor; number rewinds i_ first, so the offset points at the
  // first character of the bad number.
  std::optional<KWJsonFault> fail(std::string message) {
    fault_ = KWJsonFault{i_, false, std::move(message)};
    return fault_;
  }
  void skipSpace() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
      ++i_;
  }
  // Only the word itself is compared, so with "truex" the literal passes and run then reports the
  // trailing 'x'.
  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) {
      fail("invalid literal");
      return false;
    }
    i_ += word.size();
    return true;
  }
  // A member's key and colon; the value follows.
  bool member() {
    if (i_ >= s_.size()) {
      fail("unexpected end of file: expected a key");
      return false;
    }
    if (s_[i_] != '"') {
      fail("expected a key in double quotes");
      return false;
    }
    if (!string())
      return false;
    skipSpace();
    if (i_ >= s_.size() || s_[i_] != ':') {
      fail("expected ':' after a key");
      return false;
    }
    ++i_;
    skipSpace();
    return true;
  }
  bool string() {
    // Called with i_ on the opening quote. Escapes are checked but not decoded, and a backslash as
    // the last byte leaves the loop and is reported as an unclosed string.
    ++i_; // opening quote
    while (i_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) {
        fail("control character in a string");
        return false;
      }
      if (c == '\\') {
        ++i_;
        if (i_ >= s_.size())
          break;
        char e = s_[i_];
        if (e == 'u') {
          // k counts from the 'u', so i_ + k indexes the four hex digits; i_ += 5 then steps past
          // the 'u' and all four digits.
          for (int k = 1; k <= 4; ++k)
            if (i_ + k >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_ + k]))) {
              fail("invalid \\u escape");
              return false;
            }
          i_ += 5;
          continue;
        }
        if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          fail("invalid escape in a string");
          return false;
        }
      }
      ++i_;
    }
    fail("unexpected end of file: a string is not closed");
    return false;
  }
  // A leading zero must stand alone ("0.5" passes, "01" fails), and a '.' or an exponent needs at
  // least one digit after it; a lone "-" fails because no digits follow.
  bool number() {
    size_t start = i_;
    if (s_[i_] == '-')
      ++i_;
    auto digits = [&] {
      size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
        ++i_;
      return i_ - from;
    };
    size_t intStart = i_;
    size_t n = digits();
    if (n == 0 || (n > 1 && s_[intStart] == '0')) {
      i_ = start;
      fail("invalid number");
      return false;
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (digits() == 0) {
        i_ = start;
        fail("invalid number");
        return false;
      }
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-'))
        ++i_;
      if (digits() == 0) {
        i_ = start;
        fail("invalid number");
        return false;
      }
    }
    return true;
  }
  // One value; an opened container is pushed and its first element (if any) prepared.
  bool value(std::vector<char>& stack) {
    // Loops instead of recursing: after opening a non-empty container it goes on to that
    // container's first value, so "[[[1]]]" pushes three brackets in one call and returns at the
    // 1.
    for (;;) {
      skipSpace();
      if (i_ >= s_.size()) {
        fail("unexpected end of file: expected a value");
        return false;
      }
      char c = s_[i_];
      if (c == '{' || c == '[') {
        ++i_;
        skipSpace();
        char close = c == '{' ? '}' : ']';
        // An empty container is closed at once and never pushed, so run treats it like a scalar.
        if (i_ < s_.size() && s_[i_] == close) {
          ++i_;
          return true;
        }
        stack.push_back(c);
        if (c == '{' && !member())
          return false;
        continue; // the container's first value
      }
      if (c == '"')
        return string();
      if (c == '-' || (c >= '0' && c <= '9'))
        return number();
      if (c == 't')
        return literal("true");
      if (c == 'f')
        return literal("false");
      if (c == 'n')
        return literal("null");
      fail("unexpected character");
      return false;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  std::optional<KWJsonFault> fault_;
};

} // namespace

std::optional<KWJsonFault> KWFindJsonFault(std::string_view text) {
  return Scanner(text).run();
}

} // namespace kw
