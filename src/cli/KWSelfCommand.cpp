/*
 * Gives the command line a name for this program and quotes words for a POSIX shell. KWSelfProgram
 * reads the running executable from /proc/self/exe and walks PATH the way the shell does, so the
 * bare name is used only when the first kwcommit found there is this same file.
 */
#include "cli/KWSelfCommand.h"

#include <cstdlib>
#include <filesystem>

namespace kw {

namespace fs = std::filesystem;

// Plain text passes through unchanged. Anything else, including the empty string, comes back
// wrapped in single quotes, so empty text becomes ''.
std::string KWShellQuoted(const std::string& text) {
  const bool plain =
      !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789@%+=:,./_-") == std::string::npos;
  if (plain)
    return text;
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string KWSelfProgram() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // Without that link, for example off Linux, the bare name is the only answer left.
  if (ec)
    return "kwcommit";
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "";
  size_t start = 0;
  // With PATH unset the loop is skipped and the full path is returned. Using <= lets a trailing
  // colon count: for "/usr/bin:" the last pass has start 9 equal to the size and yields an empty
  // entry, read as ".".
  while (path && start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos)
      end = folders.size();
    // An empty entry is the current folder, as for the shell.
    const std::string folder = folders.substr(start, end - start);
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / "kwcommit";
    std::error_code ignored;
    // The shell runs the first one it finds: another kwcommit there hides this one.
    if (fs::is_regular_file(candidate, ignored))
      return fs::equivalent(candidate, self, ignored) ? "kwcommit" : self.string();
    start = end + 1;
  }
  return self.string();
}

} // namespace kw
