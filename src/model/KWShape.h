#pragma once
// What a layer's shape list holds: paths and components (and, outside that list, background
// images). A shape contributes closed outlines and open paths to its layer's drawing.

#include "model/KWBezierPath.h"
#include "model/KWElement.h"

#include <vector>

namespace kw {

// Values of `shapeType`.
enum : int64_t { KWShapeTypeComponent = 1, KWShapeTypePath = 2, KWShapeTypeImage = 3 };

class KWShape : public KWElement {
public:
  static const KWClassInfo& staticClassInfo();

  virtual int64_t shapeType() const = 0;
  virtual KWPoint position() const = 0;

  // Adds this shape's closed outlines to `closed` and open paths to `open`. `resolving` holds the
  // layers whose outlines are being built further up, so a component cycle is not followed.
  virtual void appendOutline(KWBezierPath& closed, KWBezierPath& open,
                             std::vector<const KWLayer*>& resolving) const = 0;
  KWBezierPath bezierPath() const;
  KWBezierPath openBezierPath() const;

  bool locked = false;
  Value attributes; // dictionary or absent
};

} // namespace kw
