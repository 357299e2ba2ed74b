#include "cli/KWProcessExit.h"

#include "model/KWHugePageHeap.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace kw {

namespace {

std::vector<std::shared_ptr<const void>>& kept() {
  // Never destroyed: what it holds is meant to outlive everything else.
  static auto* objects = new std::vector<std::shared_ptr<const void>>;
  return *objects;
}

} // namespace

void KWKeepUntilExit(std::shared_ptr<const void> object) {
  if (!KWSanitizerAllocatorInUse())
    kept().push_back(std::move(object));
}

int KWExitNow(int status) {
  if (KWSanitizerAllocatorInUse())
    return status;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

} // namespace kw
