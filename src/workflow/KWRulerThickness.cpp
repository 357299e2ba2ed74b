/*
 * Derives the line-number ruler's digit count and its whole-point width.
 */
#include "workflow/KWRulerThickness.h"

#include <algorithm>
#include <cmath>

namespace kw {

int KWRulerDigitCount(size_t lineCount) {
  int digits = 1;
  // For example, 12345 lines give 5 digits, and 5 lines still give 2.
  for (size_t n = lineCount; n >= 10; n /= 10)
    ++digits;
  return std::clamp(digits, 2, 7);
}

double KWRulerThicknessFor(double digitsWidth, double leftMargin, double rightMargin) {
  return std::ceil(std::max(22.0, digitsWidth + leftMargin + rightMargin));
}

} // namespace kw
