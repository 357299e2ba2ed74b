#pragma once
// Plain geometry records of the model. Coordinates are font units.

namespace kw {

struct KWPoint {
  double x = 0;
  double y = 0;
  bool operator==(const KWPoint&) const = default;
};

struct KWSize {
  double width = 0;
  double height = 0;
  bool operator==(const KWSize&) const = default;
};

struct KWRect {
  KWPoint origin;
  KWSize size;
  bool operator==(const KWRect&) const = default;
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
};

// Maps (x, y) to (m11*x + m21*y + tX, m12*x + m22*y + tY), the usual 2-D affine layout.
struct KWAffineTransform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, tX = 0, tY = 0;
  bool operator==(const KWAffineTransform&) const = default;

  KWPoint apply(KWPoint p) const { return {m11 * p.x + m21 * p.y + tX, m12 * p.x + m22 * p.y + tY}; }
  // This transform applied after `inner`.
  KWAffineTransform concat(const KWAffineTransform& inner) const {
    return {inner.m11 * m11 + inner.m12 * m21, inner.m11 * m12 + inner.m12 * m22,
            inner.m21 * m11 + inner.m22 * m21, inner.m21 * m12 + inner.m22 * m22,
            inner.tX * m11 + inner.tY * m21 + tX, inner.tX * m12 + inner.tY * m22 + tY};
  }
};

// Location equal to this means "no position" (the platform's not-found value).
inline constexpr long long KWNotFound = 9223372036854775807LL;

struct KWRange {
  unsigned long long location = 0;
  unsigned long long length = 0;
  bool operator==(const KWRange&) const = default;
  static KWRange notFound() { return {static_cast<unsigned long long>(KWNotFound), 0}; }
  bool isNotFound() const { return location == static_cast<unsigned long long>(KWNotFound); }
};

} // namespace kw
