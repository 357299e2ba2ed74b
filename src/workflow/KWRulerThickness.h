#pragma once
// Width of the line-number ruler: room for the digits of the line count (at least 2, at most 7)
// in the label font, both margins, at least 22 points, in whole points.

#include <cstddef>

namespace kw {

// Digits shown for `lineCount` lines: 2 to 7.
int KWRulerDigitCount(size_t lineCount);
// `digitsWidth(n)` is the width of n "8" characters in the label font.
template <class DigitsWidth>
double KWRulerRequiredThickness(size_t lineCount, double leftMargin, double rightMargin,
                                DigitsWidth digitsWidth);
double KWRulerThicknessFor(double digitsWidth, double leftMargin, double rightMargin);
// The ruler is resized only for a change of more than one point, so it does not jitter.
inline bool KWRulerNeedsResize(double current, double required) {
  return current - required > 1.0 || required - current > 1.0;
}

template <class DigitsWidth>
double KWRulerRequiredThickness(size_t lineCount, double leftMargin, double rightMargin,
                                DigitsWidth digitsWidth) {
  return KWRulerThicknessFor(digitsWidth(KWRulerDigitCount(lineCount)), leftMargin, rightMargin);
}

} // namespace kw
