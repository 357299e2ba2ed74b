#pragma once
// Tolerant comparisons of model geometry. Coordinates in font files carry rounding noise from
// editors and converters; differences below a hundredth of a unit are not visible at any size.

#include "model/KWGeometry.h"
#include "model/KWTolerances.h"

#include <cmath>

namespace kw {

// Tolerance of KWComparePoint, per coordinate.
inline constexpr double KWPointTolerance = 0.01;

// True when the two points are equal within KWPointTolerance in x and in y.
inline bool KWComparePoint(KWPoint a, KWPoint b) {
  return std::fabs(a.x - b.x) < KWPointTolerance && std::fabs(a.y - b.y) < KWPointTolerance;
}

// True when the two transforms are equal within KWFineTolerance in each of the six numbers. The
// linear part is compared with the same absolute tolerance as the translation; scale factors of
// 1.00001 are noise too.
inline bool KWCompareTransformStruct(const KWAffineTransform& a, const KWAffineTransform& b) {
  const double x[6] = {a.m11, a.m12, a.m21, a.m22, a.tX, a.tY};
  const double y[6] = {b.m11, b.m12, b.m21, b.m22, b.tX, b.tY};
  for (int i = 0; i < 6; ++i)
    if (!(std::fabs(x[i] - y[i]) < KWFineTolerance))
      return false;
  return true;
}

} // namespace kw
