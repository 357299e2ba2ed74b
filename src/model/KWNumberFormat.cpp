/*
 * Formats doubles in two steps: fixed() rounds to a set number of decimals and prints them, then
 * trimmed() drops trailing zeros down to a minimum count. The shortest form uses std::to_chars
 * instead and prints whole numbers as integers.
 */
#include "model/KWNumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kw {
namespace {

// Fixed text with `precision` decimals, halves rounded away from zero.
std::string fixed(double value, int precision) {
  // Limits precision to 0 to 15 decimals; asking for 20 prints 15.
  precision = std::clamp(precision, 0, 15);
  if (!std::isfinite(value))
    return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  double scale = std::pow(10.0, precision);
  double scaled = value * scale;
  // Nudge by a relative epsilon so that 0.125 (stored as 0.12499999...) rounds like its text.
  double rounded = std::round(scaled + std::copysign(std::abs(scaled) * 1e-12, scaled));
  if (rounded == 0)
    rounded = 0; // drops the sign of -0
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", precision, rounded / scale);
  std::string s = buffer;
  // Drops a leading minus when every other character is 0 or a dot, so a zero result reads "0.000"
  // and not "-0.000".
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
    s.erase(0, 1);
  return s;
}

std::string trimmed(std::string s, int minimum) {
  size_t dot = s.find('.');
  if (dot == std::string::npos)
    return s;
  // Example: "12.500" with minimum 1 trims to "12.5"; "12.000" with minimum 0 trims to "12." and
  // then loses the dot.
  size_t keep = dot + 1 + size_t(std::max(minimum, 0));
  size_t end = s.size();
  while (end > keep && s[end - 1] == '0')
    --end;
  if (end == dot + 1)
    end = dot;
  s.resize(end);
  return s;
}

} // namespace

std::string KWFloatToString(double value) { return KWFloatToStringWithPrecision(value, 3); }

std::string KWFloatToStringWithPrecision(double value, int precision) {
  return trimmed(fixed(value, precision), 0);
}

std::string KWFloatToStringWithPrecisionMin(double value, int precision, int minimum) {
  return trimmed(fixed(value, std::max(precision, minimum)), minimum);
}

std::string KWFloatToStringWithPrecisionLocalized(double value, int precision) {
  return fixed(value, precision);
}

std::string KWNumberToShortestString(double value) {
  if (value == 0)
    return "0";
  if (!std::isfinite(value))
    return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  char buffer[64];
  // A whole number below 1e15 in magnitude prints through an integer, so 120.0 gives "120"; any
  // other value gets the shortest round-trip form, so 0.1 gives "0.1".
  if (value == std::trunc(value) && std::abs(value) < 1e15) {
    auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    return std::string(buffer, r.ptr);
  }
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

} // namespace kw
