#include "base/KWLog.h"

#include <cstdio>
#include <cstdlib>
#include <syslog.h>
#include <unistd.h>

namespace kw {
namespace {

std::function<void(const std::string&)>& captureSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

bool echoToStderr() {
  static const bool echo = isatty(STDERR_FILENO) || std::getenv("KW_LOG_STDERR") != nullptr;
  return echo;
}

} // namespace

void KWLog(std::string_view function, std::string_view message) {
  std::string line;
  line.reserve(function.size() + 2 + message.size());
  line.append(function).append("  ").append(message);
  syslog(LOG_NOTICE, "%s", line.c_str());
  if (echoToStderr())
    std::fprintf(stderr, "%s\n", line.c_str());
  if (auto& sink = captureSink())
    sink(line);
}

KWLogCapture::KWLogCapture(std::function<void(const std::string&)> sink)
    : previous_(std::move(captureSink())) {
  captureSink() = std::move(sink);
}

KWLogCapture::~KWLogCapture() { captureSink() = std::move(previous_); }

} // namespace kw
