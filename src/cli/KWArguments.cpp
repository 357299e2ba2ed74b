/*
 * Answers a command's queries about its parsed arguments and turns wrong counts or values into
 * usage failures.
 */
#include "cli/KWArguments.h"

#include "cli/KWCommand.h"

#include <charconv>

namespace kw {

void KWArguments::expectPositional(size_t count, const char* what) const {
  // With count 1 and arguments a and b, the error names b, the first extra one.
  if (positional_.size() < count)
    throw KWCommandFailure(std::string("missing ") + what, true);
  if (positional_.size() > count)
    throw KWCommandFailure("unexpected argument '" + positional_[count] + "'", true);
}

std::optional<std::string> KWArguments::text(const std::string& option) const {
  auto it = values_.find(option);
  if (it == values_.end())
    return std::nullopt;
  return it->second;
}

uint64_t KWArguments::integer(const std::string& option, uint64_t low, uint64_t high,
                              uint64_t fallback) const {
  auto value = text(option);
  if (!value)
    return fallback;
  uint64_t result = 0;
  const char* end = value->data() + value->size();
  auto [ptr, ec] = std::from_chars(value->data(), end, result);
  // from_chars takes no sign, blanks or trailing text here, so "-1", " 5" and "12px" fail, as do
  // values too big for 64 bits.
  if (ec != std::errc() || ptr != end || result < low || result > high)
    throw KWCommandFailure("invalid value '" + *value + "' for " + option + " (expected " +
                               std::to_string(low) + " to " + std::to_string(high) + ")",
                           true);
  return result;
}

double KWArguments::number(const std::string& option, double low, double high,
                           double fallback) const {
  auto value = text(option);
  if (!value)
    return fallback;
  double result = 0;
  const char* end = value->data() + value->size();
  auto [ptr, ec] = std::from_chars(value->data(), end, result);
  // Written as a negated range test so that NaN, which compares false with everything, is rejected
  // too.
  if (ec != std::errc() || ptr != end || !(result >= low && result <= high))
    throw KWCommandFailure("invalid value '" + *value + "' for " + option, true);
  return result;
}

} // namespace kw
