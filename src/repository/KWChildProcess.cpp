/*
 * Runs a program through posix_spawn without a shell, with three close-on-exec pipes wired to its
 * standard streams. A single poll loop feeds its input and collects both outputs until the parent
 * has closed every pipe end it holds, and then the child is reaped. Pipe owns its two descriptors
 * and closes whatever is still open when it goes out of scope, so every early return releases
 * them. The child's environment is the parent's environ with same-named entries replaced by the
 * additions.
 */
#include "repository/KWChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kw {
namespace {

// fds[0] is the read end and fds[1] the write end. With O_CLOEXEC, the child only receives the
// ends copied onto its standard streams by dup2, and those copies do not carry the flag.
struct Pipe {
  int fds[2] = {-1, -1};
  bool open() { return pipe2(fds, O_CLOEXEC) == 0; }
  // Setting -1 makes a repeated close and the destructor skip this end. The loop in run also reads
  // -1 as "finished with this end".
  void close(int end) {
    if (fds[end] >= 0)
      ::close(fds[end]);
    fds[end] = -1;
  }
  ~Pipe() {
    close(0);
    close(1);
  }
};

// Parent entries whose name appears in additions are dropped, and then every addition is appended.
// With PATH=/bin and HOME=/h in environ and {HOME, /x} as an addition, the result is PATH=/bin and
// HOME=/x.
std::vector<std::string>
mergedEnvironment(const std::vector<std::pair<std::string, std::string>>& additions) {
  std::vector<std::string> merged;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string text = *entry;
    std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : additions)
      replaced = replaced || key == name;
    if (!replaced)
      merged.push_back(std::move(text));
  }
  for (const auto& [key, value] : additions)
    merged.push_back(key + "=" + value);
  return merged;
}

} // namespace

KWChildProcessResult KWChildProcess::run() const {
  KWChildProcessResult result;
  // With no program to run, started stays false.
  if (arguments.empty())
    return result;
  Pipe in, out, err;
  if (!in.open() || !out.open() || !err.open())
    return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.fds[1], STDERR_FILENO);
  if (workingDirectory)
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory->c_str());

  // The strings are copied because argv needs non-const char* while run is const; the copies must
  // stay alive until the spawn.
  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = mergedEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t child = 0;
  // A program name with a slash is a path (a hook); otherwise it is looked up in PATH.
  int rc = args[0].find('/') != std::string::npos
               ? posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data())
               : posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  // The file actions are destroyed before rc is checked, so they are released on failure too.
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    return result;
  result.started = true;
  // The parent closes the child's ends; if it held the write ends, the read ends would never see
  // end-of-file after the child exits.
  in.close(0);
  out.close(1);
  err.close(1);

  // Feed the input and drain both outputs together, so no pipe fills up and blocks the child.
  // A child that exits without reading its input must not end this process: SIGPIPE is ignored
  // while writing to it.
  struct IgnoredSIGPIPE {
    // The member initializer installs SIG_IGN on construction and remembers the previous handler,
    // which the destructor restores. This setting is process-wide.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    ~IgnoredSIGPIPE() { std::signal(SIGPIPE, previous); }
  };
  std::optional<IgnoredSIGPIPE> ignoring;
  if (!input.empty())
    ignoring.emplace();
  size_t written = 0;
  // With no input, the child's stdin is closed at once so it reads end-of-file. Otherwise the
  // write end is made non-blocking so a partial write returns instead of stalling the reads.
  if (input.empty())
    in.close(1);
  else
    fcntl(in.fds[1], F_SETFL, O_NONBLOCK);
  while (out.fds[0] >= 0 || err.fds[0] >= 0 || in.fds[1] >= 0) {
    pollfd fds[3];
    int count = 0;
    int inIndex = -1, outIndex = -1, errIndex = -1;
    if (in.fds[1] >= 0) {
      inIndex = count;
      fds[count++] = {in.fds[1], POLLOUT, 0};
    }
    if (out.fds[0] >= 0) {
      outIndex = count;
      fds[count++] = {out.fds[0], POLLIN, 0};
    }
    if (err.fds[0] >= 0) {
      errIndex = count;
      fds[count++] = {err.fds[0], POLLIN, 0};
    }
    // EINTR retries the poll. Any other error leaves the loop with whatever output was gathered,
    // and the child is still reaped.
    if (poll(fds, static_cast<nfds_t>(count), -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    // Any returned event, including an error or hangup, triggers a write attempt. When the reader
    // is gone, write fails with EPIPE and the end is closed.
    if (inIndex >= 0 && fds[inIndex].revents) {
      ssize_t n = write(in.fds[1], input.data() + written, input.size() - written);
      if (n > 0)
        written += static_cast<size_t>(n);
      // Closing the write end, on a hard error or once every byte is written, is what gives the
      // child end-of-file.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
        in.close(1);
    }
    // At most one read per ready pipe per pass. A read of 0 means end-of-file and closes that end.
    auto drain = [](int index, pollfd* all, Pipe& pipe, std::string& into) {
      if (index < 0 || !all[index].revents)
        return;
      char buffer[8192];
      ssize_t n = read(pipe.fds[0], buffer, sizeof buffer);
      if (n > 0)
        into.append(buffer, static_cast<size_t>(n));
      else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        pipe.close(0);
    };
    drain(outIndex, fds, out, result.output);
    drain(errIndex, fds, err, result.errors);
  }
  int status = 0;
  // waitpid is retried on EINTR so the child is always reaped.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

} // namespace kw
