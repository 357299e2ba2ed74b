#include "base/KWProgressCounter.h"

#include <algorithm>

namespace kw {

std::string KWGroupedNumber(uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0)
      grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string KWProgressText(uint64_t done, uint64_t total, const char* noun) {
  if (total == 0)
    return "";
  // A count read while the step moves on may pass the total it was read with.
  done = std::min(done, total);
  if (noun)
    return KWGroupedNumber(done) + " of " + KWGroupedNumber(total) + " " + noun;
  // Rounded down: 100% only once everything is done.
  return std::to_string(done * 100 / total) + "%";
}

} // namespace kw
