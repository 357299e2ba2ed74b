#pragma once
// A small outline type of our own: what a layer draws (closed outlines, open paths), independent of
// any drawing toolkit. The Qt layer converts it into a painter path.

#include "model/KWGeometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kw {

struct KWBezierElement {
  enum Type : uint8_t { MoveTo, LineTo, CurveTo, QuadTo, Close };
  Type type = MoveTo;
  // MoveTo/LineTo: points[0]. CurveTo: two controls, then the end point. QuadTo: control, end.
  KWPoint points[3];
};

class KWBezierPath {
public:
  void moveTo(KWPoint p);
  void lineTo(KWPoint p);
  void curveTo(KWPoint c1, KWPoint c2, KWPoint end);
  void quadTo(KWPoint control, KWPoint end);
  void close();
  void append(const KWBezierPath& other);

  void transform(const KWAffineTransform& t);
  KWBezierPath transformed(const KWAffineTransform& t) const;

  const std::vector<KWBezierElement>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }
  size_t elementCount() const { return elements_.size(); }

  // Exact bounds: curve extrema between end points count, control points outside the curve do
  // not. The zero rectangle for an empty path.
  KWRect bounds() const;

  bool operator==(const KWBezierPath& other) const;

private:
  std::vector<KWBezierElement> elements_;
};

} // namespace kw
