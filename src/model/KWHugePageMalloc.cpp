#include "model/KWHugePageMalloc.h"

#include "model/KWHugePageHeap.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace kw {
namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kSetting = "glibc.malloc.hugetlb";
// Set for the restarted process: "=" followed by the tunables it replaced, or "-" when they
// were unset.
constexpr const char* kRestarted = "KW_HUGE_PAGE_MALLOC_RESTARTED";

bool transparentHugePagesOff() {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  return !std::getline(mode, text) || text.find("[never]") != std::string::npos;
}

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void restoreTunables(const std::string& saved) {
  if (saved.starts_with("="))
    setenv(kTunables, saved.c_str() + 1, 1);
  else
    unsetenv(kTunables);
}

} // namespace

std::optional<std::string> KWTunablesWithHugePageMalloc(const std::optional<std::string>& current) {
  if (!current || current->empty())
    return std::string(kSetting) + "=1";
  // Settings are "name=value" joined by ':'.
  size_t start = 0;
  while (start <= current->size()) {
    size_t end = current->find(':', start);
    if (end == std::string::npos)
      end = current->size();
    const std::string_view item = std::string_view(*current).substr(start, end - start);
    if (item.starts_with(kSetting) &&
        item.substr(std::string_view(kSetting).size()).starts_with("="))
      return std::nullopt;
    start = end + 1;
  }
  return *current + ":" + kSetting + "=1";
}

bool KWRestartWithHugePageMalloc(char** argv) {
#if defined(__GLIBC__)
  // glibc reads its tunables once, before main(): the restarted process keeps what it read.
  // The restarted process: once it has put the environment back, later calls must not restart.
  static bool restarted = false;
  if (restarted)
    return false;
  if (std::optional<std::string> saved = environmentValue(kRestarted)) {
    restoreTunables(*saved);
    unsetenv(kRestarted);
    restarted = true;
    return true;
  }
  if (!argv || !argv[0] || KWSanitizerAllocatorInUse() || transparentHugePagesOff())
    return false;
  const std::optional<std::string> current = environmentValue(kTunables);
  const std::optional<std::string> tunables = KWTunablesWithHugePageMalloc(current);
  if (!tunables)
    return false;
  setenv(kRestarted, current ? ("=" + *current).c_str() : "-", 1);
  setenv(kTunables, tunables->c_str(), 1);
  execv("/proc/self/exe", argv);
  // Still here: the restart failed; go on as before.
  restoreTunables(current ? "=" + *current : "-");
  unsetenv(kRestarted);
  return false;
#else
  (void)argv;
  return false;
#endif
}

} // namespace kw
