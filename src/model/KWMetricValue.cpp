#include "model/KWMetricValue.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWMetricValue::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("position", kwField(&KWMetricValue::position));
    t.add("overshoot", kwField(&KWMetricValue::overshoot));
    t.add("metricId", kwField(&KWMetricValue::metricId));
    KWProperty metric = kwField(&KWMetricValue::metric);
    metric.partOfEquality = false;
    t.add("metric", std::move(metric));
    return t;
  }();
  static const KWClassInfo info{"KWMetricValue", nullptr, &table};
  return info;
}

KWObjectRef KWMetricValue::copy() const {
  return std::make_shared<KWMetricValue>(*this);
}

} // namespace kw
