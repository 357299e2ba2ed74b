/*
 * Formats diagnostic lines and sends each one to syslog, to stderr while echo is on, and to the
 * sink of the innermost live KWLogCapture.
 */
#include "base/KWLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <syslog.h>

namespace kw {
namespace {

std::function<void(const std::string&)>& captureSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

std::atomic<bool>& echoToStderr() {
  // Read from the environment once, on first use; KWLogEchoToStandardError overrides it
  // afterwards.
  static std::atomic<bool> echo = std::getenv("KW_LOG_STDERR") != nullptr;
  return echo;
}

} // namespace

void KWLog(std::string_view function, std::string_view message) {
  std::string line;
  line.reserve(function.size() + 2 + message.size());
  line.append(function).append("  ").append(message);
  // The "%s" format keeps percent signs in the message from being read as conversions.
  syslog(LOG_NOTICE, "%s", line.c_str());
  if (echoToStderr().load())
    std::fprintf(stderr, "%s\n", line.c_str());
  if (auto& sink = captureSink())
    sink(line);
}

void KWLogEchoToStandardError(bool echo) {
  echoToStderr() = echo;
}

KWLogCapture::KWLogCapture(std::function<void(const std::string&)> sink)
    : previous_(std::move(captureSink())) {
  captureSink() = std::move(sink);
}

KWLogCapture::~KWLogCapture() {
  captureSink() = std::move(previous_);
}

} // namespace kw
