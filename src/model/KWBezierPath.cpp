/*
 * Stores an outline as a flat list of elements, each with up to three points, appended by moveTo,
 * lineTo, curveTo, quadTo and close. transform maps every stored point in place, so controls move
 * with their ends. bounds walks the list keeping a current point and the start of the subpath, and
 * widens an extent by each end point and by each interior extremum of a curve, found from the
 * roots of its derivative. Equality compares elements in order, type and points.
 */
#include "model/KWBezierPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kw {
namespace {

// The extent starts inverted, min at +infinity and max at -infinity, so the first added point sets
// all four sides and empty() holds until then.
struct Extent {
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
  void add(KWPoint p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  bool empty() const { return minX > maxX; }
};

KWPoint cubicAt(KWPoint p0, KWPoint p1, KWPoint p2, KWPoint p3, double t) {
  double u = 1 - t;
  // Bernstein weights of a cubic; at t = 0.5 they are 0.125, 0.375, 0.375, 0.125, summing to 1.
  double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

KWPoint quadAt(KWPoint p0, KWPoint p1, KWPoint p2, double t) {
  double u = 1 - t;
  return {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
          u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
}

// Parameters in (0, 1) where the derivative of one coordinate of a cubic vanishes.
int cubicExtrema(double p0, double p1, double p2, double p3, double out[2]) {
  // Coefficients of the coordinate's derivative divided by 3, written as a t² + b t + c.
  double a = -p0 + 3 * p1 - 3 * p2 + p3;
  double b = 2 * (p0 - 2 * p1 + p2);
  double c = p1 - p0;
  int n = 0;
  auto keep = [&](double t) {
    if (t > 0 && t < 1)
      out[n++] = t;
  };
  // A near-zero a leaves a linear derivative; e.g. p = 0, 1, 1, 0 gives a = 0, b = -2, c = 1, so
  // the one extremum is at t = 0.5.
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12)
      keep(-c / b);
    return n;
  }
  double disc = b * b - 4 * a * c;
  // A negative discriminant means the coordinate is monotonic on the segment, so nothing is kept.
  if (disc < 0)
    return 0;
  double root = std::sqrt(disc);
  // Both roots are tried and keep drops those outside the open interval, so one call writes at
  // most two parameters.
  keep((-b + root) / (2 * a));
  keep((-b - root) / (2 * a));
  return n;
}

} // namespace

void KWBezierPath::moveTo(KWPoint p) {
  elements_.push_back({KWBezierElement::MoveTo, {p}});
}

void KWBezierPath::lineTo(KWPoint p) {
  elements_.push_back({KWBezierElement::LineTo, {p}});
}

void KWBezierPath::curveTo(KWPoint c1, KWPoint c2, KWPoint end) {
  elements_.push_back({KWBezierElement::CurveTo, {c1, c2, end}});
}

void KWBezierPath::quadTo(KWPoint control, KWPoint end) {
  elements_.push_back({KWBezierElement::QuadTo, {control, end}});
}

void KWBezierPath::close() {
  elements_.push_back({KWBezierElement::Close, {}});
}

void KWBezierPath::append(const KWBezierPath& other) {
  elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

void KWBezierPath::transform(const KWAffineTransform& t) {
  for (auto& e : elements_)
    for (auto& p : e.points)
      p = t.apply(p);
}

KWBezierPath KWBezierPath::transformed(const KWAffineTransform& t) const {
  KWBezierPath copy = *this;
  copy.transform(t);
  return copy;
}

KWRect KWBezierPath::bounds() const {
  Extent extent;
  // current starts at the origin, so a path that begins with a curve and no moveTo measures from
  // (0, 0).
  KWPoint current{}, start{};
  for (const auto& e : elements_) {
    switch (e.type) {
    case KWBezierElement::MoveTo:
      current = start = e.points[0];
      extent.add(current);
      break;
    case KWBezierElement::LineTo:
      current = e.points[0];
      extent.add(current);
      break;
    case KWBezierElement::CurveTo: {
      const KWPoint& c1 = e.points[0];
      const KWPoint& c2 = e.points[1];
      const KWPoint& end = e.points[2];
      // Four slots suffice: each call writes at most two parameters, the y ones after the x ones.
      double ts[4];
      int n = cubicExtrema(current.x, c1.x, c2.x, end.x, ts);
      n += cubicExtrema(current.y, c1.y, c2.y, end.y, ts + n);
      for (int i = 0; i < n; ++i)
        extent.add(cubicAt(current, c1, c2, end, ts[i]));
      extent.add(end);
      current = end;
      break;
    }
    case KWBezierElement::QuadTo: {
      const KWPoint& c = e.points[0];
      const KWPoint& end = e.points[1];
      for (int axis = 0; axis < 2; ++axis) {
        // Per axis the derivative vanishes at t = (p0 - p1) / (p0 - 2 p1 + p2); e.g. p = 0, 10, 0
        // gives t = 0.5 and the peak 5, which the control 10 overshoots.
        double p0 = axis ? current.y : current.x, p1 = axis ? c.y : c.x, p2 = axis ? end.y : end.x;
        double denominator = p0 - 2 * p1 + p2;
        if (std::fabs(denominator) > 1e-12) {
          double t = (p0 - p1) / denominator;
          if (t > 0 && t < 1)
            extent.add(quadAt(current, c, end, t));
        }
      }
      extent.add(end);
      current = end;
      break;
    }
    case KWBezierElement::Close:
      // Close returns the pen to the subpath start and adds no point, since that start was added
      // by its moveTo.
      current = start;
      break;
    }
  }
  // With no point added, the zero rectangle is answered rather than one with infinite sides; a
  // path of only close elements gets it too.
  if (extent.empty())
    return {};
  // Origin at the minimum corner, size as the spread; e.g. x from -10 to 30 gives origin x -10 and
  // width 40.
  return {{extent.minX, extent.minY}, {extent.maxX - extent.minX, extent.maxY - extent.minY}};
}

bool KWBezierPath::operator==(const KWBezierPath& other) const {
  if (elements_.size() != other.elements_.size())
    return false;
  for (size_t i = 0; i < elements_.size(); ++i) {
    const auto& a = elements_[i];
    const auto& b = other.elements_[i];
    if (a.type != b.type)
      return false;
    // All three point slots are compared whatever the type, so unused slots take part as well.
    for (int k = 0; k < 3; ++k)
      if (!(a.points[k] == b.points[k]))
        return false;
  }
  return true;
}

} // namespace kw
