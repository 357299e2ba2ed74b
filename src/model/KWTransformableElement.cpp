/*
 * Gives placed shapes a read-only transform key built on top of KWShape's properties, plus the
 * list of placement fields that subclass records embed in their own field lists. It also composes
 * the affine transform from those fields.
 */
#include "model/KWTransformableElement.h"

#include "model/KWField.h"

#include <cmath>
#include <numbers>

namespace kw {

const KWClassInfo& KWTransformableElement::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("transform", kwDerived<KWTransformableElement>(
                           [](const KWTransformableElement& e) { return e.transform(); }));
    return t;
  }();
  static const KWClassInfo info{"KWTransformableElement", &KWShape::staticClassInfo(), &table};
  return info;
}

std::vector<KWField> KWTransformableElement::transformFields() {
  return {
      kwValue<&KWTransformableElement::offset>("position"),
      kwValue<&KWTransformableElement::scale>("scale", KWFieldClearsToDefault),
      kwValue<&KWTransformableElement::angle>("angle"),
      kwValue<&KWTransformableElement::slantHorizontal>("slantHorizontal"),
      kwValue<&KWTransformableElement::slantVertical>("slantVertical"),
  };
}

KWAffineTransform KWTransformableElement::transform() const {
  // The fields store degrees while std::cos, std::sin and std::tan take radians, so an angle of 90
  // becomes pi/2 before use.
  constexpr double degrees = std::numbers::pi / 180.0;
  double c = std::cos(angle * degrees), s = std::sin(angle * degrees);
  KWAffineTransform rotate{c, s, -s, c, 0, 0};
  // Each slant enters as the tangent of its angle, so 45 degrees gives a shear factor of 1, and
  // values near 90 degrees grow without bound.
  KWAffineTransform slant{
      1, std::tan(slantVertical * degrees), std::tan(slantHorizontal * degrees), 1, 0, 0};
  KWAffineTransform scaling{scale.x, 0, 0, scale.y, 0, 0};
  KWAffineTransform translate{1, 0, 0, 1, offset.x, offset.y};
  // The product is grouped as the header's formula reads, with scaling innermost and translation
  // outermost.
  return translate.concat(rotate.concat(slant.concat(scaling)));
}

} // namespace kw
