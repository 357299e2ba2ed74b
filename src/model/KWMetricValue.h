#pragma once
// A master's value for one of the font's metrics: the height and its overshoot. `metricId` ties
// the value to its definition; `metric` is the definition itself once the value is looked up
// through a master of a font.

#include "model/KWMetric.h"
#include "model/KWModelClass.h"

namespace kw {

class KWMetricValue : public KWObject {
  KW_MODEL_CLASS()
public:
  double position = 0;
  double overshoot = 0;
  std::string metricId;
  std::shared_ptr<KWMetric> metric; // not owned by the value; out of the equality
};

} // namespace kw
