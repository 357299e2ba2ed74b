/*
 * Decides how command output looks and where it goes: whether colours are used, whether standard
 * output is piped into Git's pager, and the progress line on stderr. The colour and pager choices
 * come from the arguments, the environment and Git's own settings. Starting the pager forks a
 * shell that runs it and rewires standard output into a pipe, and an exit step registered with
 * KWAtExit waits for it. KWProgress draws one self-updating line: show starts a step and a ticker
 * thread, the ticker redraws the shared counter under mutex_ every 150 ms, and done stops the
 * ticker and erases the line. A static pointer to the progress being shown lets a terminal
 * question erase the line first.
 */
#include "cli/KWOutputStyle.h"

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWGitSettings.h"
#include "cli/KWProcessExit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kw {

namespace {

// A variable set to the empty string counts as unset, as NO_COLOR expects.
bool envSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Process id of the running pager, or -1 for none; set by KWStartPagerIfWanted and cleared once
// waitForPager has reaped it.
pid_t pagerProcess = -1;

void waitForPager() {
  if (pagerProcess <= 0)
    return;
  std::cout.flush();
  std::fflush(stdout);
  // The pager reads to the end of its input before it can exit.
  ::close(STDOUT_FILENO);
  int status = 0;
  // Retried when a signal interrupts the wait, so the program never ends while the pager is still
  // drawing.
  while (::waitpid(pagerProcess, &status, 0) < 0 && errno == EINTR) {
  }
  pagerProcess = -1;
}

} // namespace

KWOutputStyle KWOutputStyleFor(const KWArguments& arguments, const std::string& slot) {
  std::string when = arguments.text("--color").value_or("auto");
  // An explicit --color wins over --no-color; without either, "auto" applies.
  if (!arguments.text("--color") && arguments.has("--no-color"))
    when = "never";
  if (when != "auto" && when != "always" && when != "never")
    throw KWCommandFailure(
        "invalid value '" + when + "' for --color (expected auto, always or never)", true);
  KWOutputStyle style;
  style.pager = !arguments.has("--no-pager");
  if (when == "always")
    style.color = true;
  else if (when == "auto")
    style.color = !envSet("NO_COLOR") &&
                  std::string(std::getenv("TERM") ? std::getenv("TERM") : "") != "dumb" &&
                  KWGitWantsColor(slot, ::isatty(STDOUT_FILENO)).value_or(::isatty(STDOUT_FILENO));
  return style;
}

void KWStartPagerIfWanted(const KWOutputStyle& style) {
  // The pager starts at most once per process, and never when output already goes to a file or
  // pipe.
  if (!style.pager || pagerProcess > 0 || !::isatty(STDOUT_FILENO))
    return;
  const std::string pager = KWGitPager();
  if (pager.empty() || pager == "cat")
    return;
  int fds[2];
  if (::pipe(fds) != 0)
    return;
  // Text still buffered is written to the terminal now, before standard output is redirected, and
  // is not copied into the child.
  std::cout.flush();
  pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return;
  }
  // The child reads the pipe as its standard input and runs the pager through the shell, so a
  // pager setting may carry arguments.
  if (child == 0) {
    ::dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    // As git: quit when it fits on one screen, keep colours, leave the screen as it is.
    ::setenv("LESS", "FRX", 0);
    ::setenv("LV", "-c", 0);
    ::execl("/bin/sh", "sh", "-c", pager.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::dup2(fds[1], STDOUT_FILENO);
  ::close(fds[0]);
  ::close(fds[1]);
  pagerProcess = child;
  // From here on everything printed goes into the pipe; the exit step closes it and waits for the
  // pager.
  KWAtExit(waitForPager);
}

// Added rows are green, removed red and changed yellow, and context rows are dim.
std::string KWColors::forChange(KWRowChange change) const {
  if (!on)
    return "";
  switch (change) {
  case KWRowChange::added:
    return "\033[32m";
  case KWRowChange::removed:
    return "\033[31m";
  case KWRowChange::changed:
    return "\033[33m";
  case KWRowChange::context:
    break;
  }
  return "\033[2m";
}

// Decimal units, one decimal place for gigabytes: 292,000,000 bytes give " (292 MB)",
// 2,500,000,000 give " (2.5 GB)", and 300 bytes still show " (1 kB)"; a missing path or anything
// but a regular file gives "".
std::string KWSizeOfFile(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return "";
  const double size = double(info.st_size);
  char text[32];
  if (size >= 1e9)
    std::snprintf(text, sizeof text, " (%.1f GB)", size / 1e9);
  else if (size >= 1e6)
    std::snprintf(text, sizeof text, " (%.0f MB)", size / 1e6);
  else
    std::snprintf(text, sizeof text, " (%.0f kB)", std::max(1.0, size / 1e3));
  return text;
}

std::string KWCountText(size_t count, const char* noun) {
  return " (" + KWGroupedNumber(count) + " " + noun + ")";
}

// Turned off as a whole when stderr is not a terminal, so logs never receive carriage returns or
// escape codes.
KWProgress::KWProgress(bool enabled) : enabled_(enabled && ::isatty(STDERR_FILENO)) {}

KWProgress::~KWProgress() {
  done();
}

// If a step's line is already up, its final count is drawn before the new step replaces it; the
// counter is reset and installed as the current one, and the ticker thread starts only when none
// is running.
void KWProgress::show(const std::string& what) {
  if (!enabled_)
    return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shown_)
      drawCount();
    what_ = what;
    drawn_.clear();
    counter_.start(0, nullptr);
    std::cerr << "\r\033[K" << what_ << "..." << std::flush;
    shown_ = true;
  }
  KWProgressCounter::setCurrent(&counter_);
  shownNow_.store(this);
  if (!ticker_.joinable())
    ticker_ = std::thread([this] { tick(); });
}

// stopping_ is set under the lock so that the ticker's wait sees it; it is cleared again after the
// join, so a later show can start a new ticker.
void KWProgress::done() {
  if (!enabled_)
    return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shown_) {
      drawCount(); // where the step ended, before the line goes
      std::cerr << "\r\033[K" << std::flush;
    }
    shown_ = false;
    stopping_ = true;
  }
  wake_.notify_all();
  if (ticker_.joinable())
    ticker_.join();
  stopping_ = false;
  // The current counter and shownNow_ are cleared only if they still point at this object, so a
  // newer step's registration is left alone.
  if (KWProgressCounter::current() == &counter_)
    KWProgressCounter::setCurrent(nullptr);
  KWProgress* self = this;
  shownNow_.compare_exchange_strong(self, nullptr);
}

// Static, because a question is asked by code that has no handle on the progress; shownNow_ names
// the one being shown.
void KWProgress::hideForQuestion() {
  KWProgress* progress = shownNow_.load();
  if (!progress)
    return;
  std::lock_guard<std::mutex> lock(progress->mutex_);
  if (progress->shown_)
    std::cerr << "\r\033[K" << std::flush;
  progress->shown_ = false; // the ticker draws nothing until the next step
}

void KWProgress::tick() {
  // Often enough to look alive, rarely enough to cost nothing.
  constexpr std::chrono::milliseconds kInterval(150);
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    // The predicate lets done() wake the ticker at once instead of after up to 150 ms.
    wake_.wait_for(lock, kInterval, [this] { return stopping_; });
    if (!stopping_ && shown_)
      drawCount();
  }
}

// Expects mutex_ to be held; an empty count or one equal to what is already on the line draws
// nothing, so the terminal is not rewritten every tick.
void KWProgress::drawCount() {
  const std::string count = KWProgressText(counter_.done(), counter_.total(), counter_.noun());
  if (count.empty() || count == drawn_)
    return;
  std::cerr << "\r\033[K" << what_ << "... " << count << std::flush;
  drawn_ = count;
}

} // namespace kw
