#pragma once
// Running a helper program the way Git runs hooks and signing programs: no shell, the given
// arguments and extra environment, optional bytes on standard input, and both output streams
// collected.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kw {

struct KWChildProcessResult {
  bool started = false; // false when the program could not be run at all
  int status = -1;      // exit status; -1 when killed by a signal
  std::string output;   // standard output
  std::string errors;   // standard error
};

struct KWChildProcess {
  std::vector<std::string> arguments; // arguments[0] is the program (looked up in PATH)
  std::vector<std::pair<std::string, std::string>> environment; // added to or replacing ours
  std::optional<std::filesystem::path> workingDirectory;
  std::string input; // written to standard input, which is then closed

  KWChildProcessResult run() const;
};

} // namespace kw
