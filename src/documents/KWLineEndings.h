#pragma once
// Line endings of the text files a font is saved as. The writer makes "\n"; a file checked out
// with CRLF keeps it, so a save changes only the lines that changed.

#include <string>
#include <string_view>

namespace kw {

// The line ending of a text: that of its first line ("\n" when it has none).
std::string KWLineEndingOf(std::string_view text);

// `text` (as the writer makes it, with "\n") with `ending` instead. JSON strings escape their line
// breaks, so every raw one is a line ending.
std::string KWWithLineEnding(std::string text, std::string_view ending);

} // namespace kw
