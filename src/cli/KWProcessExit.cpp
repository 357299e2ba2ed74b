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

std::vector<void (*)()>& exitSteps() {
  static auto* steps = new std::vector<void (*)()>;
  return *steps;
}

} // namespace

void KWKeepUntilExit(std::shared_ptr<const void> object) {
  if (!KWSanitizerAllocatorInUse())
    kept().push_back(std::move(object));
}

void KWAtExit(void (*step)()) {
  std::atexit(step);
  exitSteps().push_back(step);
}

int KWExitNow(int status) {
  if (KWSanitizerAllocatorInUse())
    return status;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // Last registered, first run, as std::exit runs them.
  for (auto step = exitSteps().rbegin(); step != exitSteps().rend(); ++step)
    (*step)();
  std::_Exit(status);
}

} // namespace kw
