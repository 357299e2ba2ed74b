/*
 * Registers the read-only shapeType key on top of KWElement's properties. Each outline getter runs
 * the subclass's appendOutline into fresh closed and open paths with an empty resolving list and
 * keeps one of them, so asking for both builds the outline twice.
 */
#include "model/KWShape.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWShape::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("shapeType", kwDerived<KWShape>([](const KWShape& s) { return s.shapeType(); }));
    return t;
  }();
  static const KWClassInfo info{"KWShape", &KWElement::staticClassInfo(), &table};
  return info;
}

KWBezierPath KWShape::bezierPath() const {
  KWBezierPath closed, open;
  std::vector<const KWLayer*> resolving;
  appendOutline(closed, open, resolving);
  return closed;
}

KWBezierPath KWShape::openBezierPath() const {
  KWBezierPath closed, open;
  std::vector<const KWLayer*> resolving;
  appendOutline(closed, open, resolving);
  return open;
}

} // namespace kw
