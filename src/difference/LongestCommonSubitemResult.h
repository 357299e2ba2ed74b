#pragma once
// Result of the longest-run search of a list alignment.

#include <cstdint>
#include <string>

namespace kw {

struct LongestCommonSubitemResult {
  bool success = false;
  int32_t positionInFirst = 0;
  int32_t positionInSecond = 0;
  int32_t length = 0;

  LongestCommonSubitemResult() = default;
  // A found run.
  LongestCommonSubitemResult(int32_t posInFirst, int32_t posInSecond, int32_t runLength)
      : success(true), positionInFirst(posInFirst), positionInSecond(posInSecond),
        length(runLength) {}

  // "<LongestCommonSubitemResult 0x...> LCS first second xlength"
  std::string description() const;

  bool operator==(const LongestCommonSubitemResult&) const = default;
};

} // namespace kw
