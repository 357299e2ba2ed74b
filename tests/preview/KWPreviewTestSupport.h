#pragma once
// Small fonts and difference nodes for the preview tests, and ways to find primitives.

#include "difference/KWDifferenceBase.h"
#include "model/KWAnchor.h"
#include "model/KWMetric.h"
#include "model/KWMetricValue.h"
#include "model/KWModelFixtures.h"
#include "preview/KWPreviewPicture.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kw::test {

// Sets the master's ascender and descender metrics (the font gets their definitions).
inline void setVerticalMetrics(KWFont& font, double ascender, double descender) {
  auto master = font.fontMasters()[0];
  for (auto [id, type, position] :
       {std::tuple{"asc", "ascender", ascender}, {"desc", "descender", descender}}) {
    auto metric = std::make_shared<KWMetric>();
    metric->id = id;
    metric->type = type;
    font.addMetric(metric);
    master->valueForMetric(metric)->position = position;
  }
}

// A node of the difference tree whose two values are the given objects (either may be null).
inline KWDifferenceRef differenceOf(Value left, Value right) {
  auto node = std::make_shared<KWDifferenceBase>();
  node->setLeftValue(std::move(left));
  node->setRightValue(std::move(right));
  return node;
}

inline std::vector<const KWPreviewPrimitive*>
primitivesWhere(const KWPreviewPicture& picture,
                const std::function<bool(const KWPreviewPrimitive&)>& wanted) {
  std::vector<const KWPreviewPrimitive*> found;
  for (const auto& p : picture.primitives)
    if (wanted(p))
      found.push_back(&p);
  return found;
}

inline std::vector<const KWPreviewPrimitive*> primitivesOfColor(const KWPreviewPicture& picture,
                                                                const KWPreviewColor& color) {
  return primitivesWhere(picture, [&](const KWPreviewPrimitive& p) { return p.color == color; });
}

// Same elements with points within `tolerance` (arithmetic on both sides may differ in the last
// bits).
inline bool pathsNear(const KWBezierPath& a, const KWBezierPath& b, double tolerance = 1e-9) {
  if (a.elementCount() != b.elementCount())
    return false;
  for (size_t i = 0; i < a.elementCount(); ++i) {
    const auto& x = a.elements()[i];
    const auto& y = b.elements()[i];
    if (x.type != y.type)
      return false;
    for (int k = 0; k < 3; ++k)
      if (std::fabs(x.points[k].x - y.points[k].x) > tolerance ||
          std::fabs(x.points[k].y - y.points[k].y) > tolerance)
        return false;
  }
  return true;
}

} // namespace kw::test
