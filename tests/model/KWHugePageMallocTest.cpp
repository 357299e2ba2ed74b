#include "model/KWHugePageMalloc.h"

#include "model/KWHugePageHeap.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace kw {
namespace {

TEST(KWHugePageMalloc, AddsTheSettingUnlessTheUserDecidedIt) {
  struct Case {
    std::optional<std::string> current;
    std::optional<std::string> wanted;
  };
  const Case cases[] = {
      {std::nullopt, "glibc.malloc.hugetlb=1"},
      {"", "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlb=0", std::nullopt}, // the user turned it off
      {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", std::nullopt},
      // A longer name that begins alike is another setting.
      {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KWTunablesWithHugePageMalloc(c.current), c.wanted) << c.current.value_or("(unset)");
}

constexpr const char* kChild = "KW_TEST_HUGE_PAGE_MALLOC_CHILD";
constexpr const char* kUserTunables = "glibc.malloc.perturb=0";

bool hugePagesOff() {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  return !std::getline(mode, text) || text.find("[never]") != std::string::npos;
}

// Whether the mapping holding `address` was advised to use huge pages ("hg" in its VmFlags).
bool mappingAdvisedHugePages(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    uintptr_t start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2 && line.find(' ') > line.find('-'))
      inside = start <= at && at < end;
    else if (inside && line.starts_with("VmFlags:"))
      return (line + " ").find(" hg ") != std::string::npos;
  }
  return false;
}

// Run by RestartsOnceWithTheSettingAndGivesTheUserTheirEnvironment in a process of its own.
TEST(KWHugePageMalloc, RestartedProcess) {
  if (!std::getenv(kChild))
    GTEST_SKIP() << "runs in the child process of another test";
  char self[] = "/proc/self/exe";
  char filter[] = "--gtest_filter=KWHugePageMalloc.RestartedProcess";
  char* argv[] = {self, filter, nullptr};
  // The first process starts again here; only the restarted one goes on.
  ASSERT_TRUE(KWRestartWithHugePageMalloc(argv));
  // It started with the setting: the allocator asks for huge pages for a large block.
  EXPECT_TRUE(mappingAdvisedHugePages(std::make_unique<char[]>(size_t(64) << 20).get()));
  // ...and what it runs sees the user's environment.
  ASSERT_NE(std::getenv("GLIBC_TUNABLES"), nullptr);
  EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), kUserTunables);
  EXPECT_EQ(std::getenv("KW_HUGE_PAGE_MALLOC_RESTARTED"), nullptr);
  // Once is enough: a second call does not start it again.
  EXPECT_FALSE(KWRestartWithHugePageMalloc(argv));
}

TEST(KWHugePageMalloc, RestartsOnceWithTheSettingAndGivesTheUserTheirEnvironment) {
  if (KWSanitizerAllocatorInUse() || hugePagesOff())
    GTEST_SKIP() << "no huge pages for malloc here";
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    setenv(kChild, "1", 1);
    setenv("GLIBC_TUNABLES", kUserTunables, 1);
    char self[] = "/proc/self/exe";
    char filter[] = "--gtest_filter=KWHugePageMalloc.RestartedProcess";
    char* argv[] = {self, filter, nullptr};
    execv(self, argv);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace kw
