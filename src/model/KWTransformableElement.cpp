#include "model/KWTransformableElement.h"

#include "model/KWPropertyBuilders.h"

#include <cmath>
#include <numbers>

namespace kw {

const KWClassInfo& KWTransformableElement::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("position", kwField(&KWTransformableElement::offset));
    t.add("scale", kwAccessor<KWTransformableElement>(
                       [](const KWTransformableElement& e) { return e.scale; },
                       [](KWTransformableElement& e, const Value& v) {
                         e.scale = v.isPresent() ? v.pointValue() : KWPoint{1, 1};
                       }));
    t.add("angle", kwField(&KWTransformableElement::angle));
    t.add("slantHorizontal", kwField(&KWTransformableElement::slantHorizontal));
    t.add("slantVertical", kwField(&KWTransformableElement::slantVertical));
    t.add("transform", kwDerived<KWTransformableElement>(
                           [](const KWTransformableElement& e) { return e.transform(); }));
    return t;
  }();
  static const KWClassInfo info{"KWTransformableElement", &KWShape::staticClassInfo(), &table};
  return info;
}

KWAffineTransform KWTransformableElement::transform() const {
  constexpr double degrees = std::numbers::pi / 180.0;
  double c = std::cos(angle * degrees), s = std::sin(angle * degrees);
  KWAffineTransform rotate{c, s, -s, c, 0, 0};
  KWAffineTransform slant{
      1, std::tan(slantVertical * degrees), std::tan(slantHorizontal * degrees), 1, 0, 0};
  KWAffineTransform scaling{scale.x, 0, 0, scale.y, 0, 0};
  KWAffineTransform translate{1, 0, 0, 1, offset.x, offset.y};
  return translate.concat(rotate.concat(slant.concat(scaling)));
}

bool KWTransformableElement::transformEqual(const KWTransformableElement& o) const {
  return offset == o.offset && scale == o.scale && angle == o.angle &&
         slantHorizontal == o.slantHorizontal && slantVertical == o.slantVertical &&
         locked == o.locked && attributes == o.attributes;
}

void KWTransformableElement::copyTransformTo(KWTransformableElement& o) const {
  o.offset = offset;
  o.scale = scale;
  o.angle = angle;
  o.slantHorizontal = slantHorizontal;
  o.slantVertical = slantVertical;
  o.locked = locked;
  o.attributes = attributes.copy();
}

} // namespace kw
