#pragma once
// Runs the built kwcommit as a user would: without a shell, stdin from /dev/null (so never a
// terminal) and output to files, or on a pseudo-terminal to see what a person at a terminal sees.

#include "repository/KWGitTestSupport.h"

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kw::test {

struct Outcome {
  int status = -1;
  std::string out, err;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

inline std::vector<std::string> kwcommitWords(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{KW_KWCOMMIT_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

// In the child: the directory, the environment (an empty value unsets), then exec of words[0].
[[noreturn]] inline void execKwcommit(std::vector<std::string> words,
                                      const std::filesystem::path& directory,
                                      const Environment& environment) {
  std::vector<char*> argv;
  for (auto& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  if (!directory.empty() && chdir(directory.c_str()) != 0)
    _exit(126);
  for (const auto& [name, value] : environment) {
    if (value.empty())
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  }
  execv(argv[0], argv.data());
  _exit(127);
}

inline Outcome kwcommit(const std::vector<std::string>& arguments,
                        const std::filesystem::path& directory = {},
                        const Environment& environment = {}) {
  std::filesystem::path folder = makeTemporaryFolder();
  std::filesystem::path outFile = folder / "out", errFile = folder / "err";
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execKwcommit(kwcommitWords(arguments), directory, environment);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(outFile), readFile(errFile)};
}

// On a pseudo-terminal: stdin, stdout and stderr are the terminal; `out` is everything it showed.
// `input` is typed at once; the terminal keeps it until the program reads it.
inline Outcome runOnTerminal(const std::vector<std::string>& words,
                             const std::filesystem::path& directory = {},
                             const Environment& environment = {}, const std::string& input = {}) {
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0)
    execKwcommit(words, directory, environment);
  if (!input.empty() && write(master, input.data(), input.size()) < 0)
    perror("write to the terminal");
  Outcome outcome;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0)
      outcome.out.append(buffer, size_t(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break; // EIO once the child and its pager have closed the terminal
  }
  close(master);
  int raw = 0;
  waitpid(child, &raw, 0);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

inline Outcome kwcommitOnTerminal(const std::vector<std::string>& arguments,
                                  const std::filesystem::path& directory = {},
                                  const Environment& environment = {},
                                  const std::string& input = {}) {
  return runOnTerminal(kwcommitWords(arguments), directory, environment, input);
}

} // namespace kw::test
