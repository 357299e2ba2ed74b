#include "base/KWDesktopServices.h"

#include "base/KWLog.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace kw {
namespace fs = std::filesystem;

namespace {

// Runs `xdg-open PATH` directly (no shell), the path as one argument. An absolute path never
// starts with "-", so it cannot be taken for an option either.
bool xdgOpen(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) {
    KWLog(__func__, "Failed to resolve path: " + path.string());
    return false;
  }
  std::string program = "xdg-open";
  std::string argument = absolute.string();
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  int rc = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    KWLog(__func__, "Failed to start xdg-open: " + std::string(std::strerror(rc)));
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class KWXdgDesktopServices : public KWDesktopServices {
public:
  // No desktop-neutral way selects a file in the file manager; its folder is opened instead.
  bool revealFile(const fs::path& file) override { return xdgOpen(file.parent_path()); }
  bool openPath(const fs::path& path) override { return xdgOpen(path); }
};

} // namespace

std::unique_ptr<KWDesktopServices> KWDesktopServices::makeDefault() {
  return std::make_unique<KWXdgDesktopServices>();
}

} // namespace kw
