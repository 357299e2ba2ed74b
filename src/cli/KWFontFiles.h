#pragma once
// Loading and saving fonts for the commands; failures throw KWCommandFailure with the reader's
// or writer's own message.

#include <memory>
#include <string>

namespace kw {

class KWFont;

std::shared_ptr<KWFont> KWLoadFontForCommand(const std::string& path);
// A file, or "REV:PATH" of the repository the current folder belongs to (a file of that name
// wins, as it is what the user sees).
std::shared_ptr<KWFont> KWLoadFontOrRevisionForCommand(const std::string& argument);
// Whether two paths are regular files with the same bytes (false on any doubt), so a command
// can skip loading and comparing the same font twice.
bool KWFilesHaveSameBytes(const std::string& left, const std::string& right);
// A path ending in ".kernwrightpackage" is written as a package, anything else as one file.
void KWSaveFontForCommand(const KWFont& font, const std::string& path);

} // namespace kw
