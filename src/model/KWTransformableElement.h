#pragma once
// A shape placed by position, scale, rotation and slant (components, background images).

#include "model/KWShape.h"

namespace kw {

class KWTransformableElement : public KWShape {
public:
  static const KWClassInfo& staticClassInfo();

  KWPoint position() const override { return offset; }
  // translate(position) · rotate(angle) · slant(slantHorizontal, slantVertical) · scale(scale);
  // angles in degrees, counter-clockwise.
  KWAffineTransform transform() const;

  // The placement's stored fields, in written order, for the records of the subclasses.
  static std::vector<KWField> transformFields();

  KWPoint offset; // the `position` key
  KWPoint scale{1, 1};
  double angle = 0;
  double slantHorizontal = 0;
  double slantVertical = 0;
};

} // namespace kw
