#include "model/KWHugePageHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) ||                         \
    __has_feature(thread_sanitizer)
#define KW_OWN_ALLOCATOR_IN_USE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KW_OWN_ALLOCATOR_IN_USE 1
#endif

namespace kw {

bool KWSanitizerAllocatorInUse() {
#if defined(KW_OWN_ALLOCATOR_IN_USE)
  return true;
#else
  return false;
#endif
}

bool KWUseHugePageHeap() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(KW_OWN_ALLOCATOR_IN_USE)
  constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0)
    return false;
  // Half the machine's memory as address space; pages are only used once touched.
  const size_t reserve = size_t(pages) / 2 * size_t(pageSize);

  // One arena for every thread (the others would live in separate mappings without huge pages),
  // large blocks from the heap instead of their own mappings, and no trimming: shrinking the
  // heap and growing it again would give back ordinary pages.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1); // -1: never

  auto* before = static_cast<char*>(sbrk(0));
  void* block = malloc(reserve);
  auto* after = static_cast<char*>(sbrk(0));
  free(block);
  if (!block || before == reinterpret_cast<char*>(-1) || after - before < ptrdiff_t(reserve / 2))
    return false; // the heap could not grow in place; ordinary pages then
  const uintptr_t start = (reinterpret_cast<uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(after) & ~(kHugePage - 1);
  return end > start && madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
#else
  return false;
#endif
}

} // namespace kw
