#include "model/format/KWParserIndex.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace kw::format {
namespace {

// The on-demand parser keeps its index implementation private. An explicit instantiation may
// name a private member (access is not checked there), which hands out the member pointer.
using Implementation = std::unique_ptr<simdjson::internal::dom_parser_implementation>;
using ImplementationMember = Implementation simdjson::ondemand::parser::*;

ImplementationMember parserImplementation();
template <ImplementationMember Member>
struct KWParserImplementationAccess {
  friend ImplementationMember parserImplementation() { return Member; }
};
template struct KWParserImplementationAccess<&simdjson::ondemand::parser::implementation>;

// Released in steps, so a font of millions of records does not make millions of system calls.
constexpr uintptr_t kReleaseStep = uintptr_t(2) << 20;

} // namespace

KWParserIndexRelease::KWParserIndexRelease(simdjson::ondemand::parser& parser, const char* text)
    : text_(text), nextSearch_(text) {
  const Implementation& implementation = parser.*parserImplementation();
  if (!implementation || !implementation->structural_indexes)
    return;
  indexes_ = implementation->structural_indexes.get();
  count_ = implementation->n_structural_indexes;
  // The first page may hold the allocator's own record of the block; it stays.
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  released_ = (reinterpret_cast<uintptr_t>(indexes_) + page - 1) & ~(page - 1);
}

void KWParserIndexRelease::releaseBefore(const char* position) {
  // A font's index takes about 0.7 bytes a byte of text: searching again before half a step
  // more text has been read would seldom free anything.
  if (!indexes_ || position < nextSearch_)
    return;
  nextSearch_ = position + kReleaseStep / 2;
  const uint32_t offset = uint32_t(position - text_);
  // Searched only where the index is still there: a released page that is read comes back.
  const uint32_t* from = std::max(indexes_, reinterpret_cast<const uint32_t*>(released_));
  const uint32_t* reached = std::lower_bound(from, indexes_ + count_, offset);
  const uintptr_t end = reinterpret_cast<uintptr_t>(reached) & ~(kReleaseStep - 1);
  if (end < released_ + kReleaseStep)
    return;
  ::madvise(reinterpret_cast<void*>(released_), end - released_, MADV_DONTNEED);
  released_ = end;
}

} // namespace kw::format
