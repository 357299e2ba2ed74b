#pragma once
// Huge pages for the heap of a long-running process (the window). Loading a large font touches
// hundreds of megabytes of fresh memory, and on 4 KiB pages much of a load goes to page faults.
// KWUseHugePageHeap keeps every page until the process ends, which suits a command but not a
// window open all day; glibc's own allocator can ask for huge pages and still give memory back,
// but only when the tunable glibc.malloc.hugetlb=1 is set as the process starts.

#include <optional>
#include <string>

namespace kw {

// Starts the program again (same executable, same arguments) with the tunable set, once; in the
// restarted process, puts the environment back as it was, so that the programs it runs (git,
// hooks) see the user's environment. Call first thing in main(). Answers false, and changes
// nothing, where the system has no use for it (no glibc, huge pages off, a sanitizer's
// allocator), where the user set the tunable themselves, or where the restart failed.
bool KWRestartWithHugePageMalloc(char** argv);

// The value of GLIBC_TUNABLES that adds glibc.malloc.hugetlb=1 to `current` (unset: none); none
// when `current` already decides it.
std::optional<std::string> KWTunablesWithHugePageMalloc(const std::optional<std::string>& current);

} // namespace kw
