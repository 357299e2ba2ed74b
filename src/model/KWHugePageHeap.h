#pragma once
// Backs the process heap with transparent huge pages, for short-lived processes that load large
// fonts. Such a load makes millions of small allocations and a few very large ones (the file, the
// parser's index); on 4 KiB pages a large part of its time goes to page faults and TLB misses.
//
// Reserves address space at the top of the heap (untouched, so it costs no memory), asks the
// kernel for huge pages there, and keeps every allocation in that heap, large ones and those of
// other threads included. Freed memory is not returned to the system before the process ends, so
// this is for command-line tools, not for long-running applications. Does nothing (and answers
// false) where the system does not allow it or under a sanitizer, which brings its own allocator.

namespace kw {

bool KWUseHugePageHeap();

// True in builds under AddressSanitizer (or another sanitizer with its own allocator), which
// check at exit that everything allocated was freed.
bool KWSanitizerAllocatorInUse();

} // namespace kw
