#pragma once
// Runs the built kwcommit until it stops itself at a named step (KW_TEST_STOP_AT), so that a
// test can kill or interrupt it at exactly that step, or let another process run meanwhile.

#include "cli/KWCliRun.h"

#include <csignal>

namespace kw::test {

class StoppedRun {
public:
  StoppedRun(const std::vector<std::string>& arguments, const std::string& step)
      : folder_(makeTemporaryFolder()) {
    const std::filesystem::path out = folder_ / "out", err = folder_ / "err";
    pid_ = fork();
    if (pid_ == 0) {
      int in = open("/dev/null", O_RDONLY);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(o, 1);
      dup2(e, 2);
      execKwcommit(kwcommitWords(arguments), {}, {{"KW_TEST_STOP_AT", step}});
    }
    waitpid(pid_, &raw_, WUNTRACED);
    stopped_ = WIFSTOPPED(raw_);
  }
  ~StoppedRun() {
    if (stopped_)
      finish(SIGKILL);
  }

  // Whether the process reached the step (else it has ended already).
  bool stopped() const { return stopped_; }

  // Sends `signal` (none: just continue) and lets the process run to its end.
  Outcome finish(int signal = 0) {
    if (stopped_) {
      if (signal)
        kill(pid_, signal);
      if (signal != SIGKILL)
        kill(pid_, SIGCONT);
      waitpid(pid_, &raw_, 0);
      stopped_ = false;
    }
    return {WIFEXITED(raw_) ? WEXITSTATUS(raw_) : -1, readFile(folder_ / "out"),
            readFile(folder_ / "err")};
  }
  // The signal that ended the process, 0 when it exited.
  int endingSignal() const { return WIFSIGNALED(raw_) ? WTERMSIG(raw_) : 0; }

private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int raw_ = 0;
  bool stopped_ = false;
};

} // namespace kw::test
