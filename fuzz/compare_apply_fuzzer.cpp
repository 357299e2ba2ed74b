// Compares two fonts (the input split at its first NUL byte: working copy, then HEAD) and
// applies their changes, all at once and row by row, committed and discarded
// (KWCompareApplyRounds.h). A change that is shown but cannot be committed or discarded would
// stay pending for ever; a font written that does not read back would be lost work.

#include "KWCompareApplyRounds.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string finding =
      kw::fuzz::compareApplyFinding(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!finding.empty()) {
    std::fprintf(stderr, "%s\n", finding.c_str());
    std::abort();
  }
  return 0;
}
