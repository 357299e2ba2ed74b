/*
 * Finds a text's line ending from its first line break, and rewrites writer output from "\n" to
 * another ending character by character.
 */
#include "documents/KWLineEndings.h"

namespace kw {

std::string KWLineEndingOf(std::string_view text) {
  const size_t newline = text.find('\n');
  return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n"
                                                                                       : "\n";
}

std::string KWWithLineEnding(std::string text, std::string_view ending) {
  if (ending == "\n")
    return text;
  std::string converted;
  // Adds room for one extra byte per 16, so CRLF output seldom reallocates.
  converted.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n')
      converted += ending;
    else
      converted += c;
  }
  return converted;
}

} // namespace kw
