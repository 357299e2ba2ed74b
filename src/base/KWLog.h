#pragma once
// Diagnostic lines: "-[KWRepository stageFile:error:]  Failed to write index: ...".
// They go to syslog, and to stderr only when asked (KWLogEchoToStandardError, as `kwcommit -v`
// does, or KW_LOG_STDERR in the environment), so they never mix into a command's output.
// Tests can capture them with KWLogCapture.

#include <functional>
#include <string>
#include <string_view>

namespace kw {

// Writes `function` + two blanks + `message`.
void KWLog(std::string_view function, std::string_view message);

// Also writes every line to stderr from now on (or stops doing so).
void KWLogEchoToStandardError(bool echo);

// While alive, every line is also handed to the sink (for tests and the command line).
class KWLogCapture {
public:
  explicit KWLogCapture(std::function<void(const std::string&)> sink);
  ~KWLogCapture();
  KWLogCapture(const KWLogCapture&) = delete;
  KWLogCapture& operator=(const KWLogCapture&) = delete;

private:
  std::function<void(const std::string&)> previous_;
};

} // namespace kw
