/*
 * Registers KWMetricValue's stored fields as a one-line record, metricId always written and
 * position and overshoot after it, and adds a key over the `metric` pointer that is not among the
 * stored fields.
 */
#include "model/KWMetricValue.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWMetricValue::staticClassInfo() {
  static const KWRecordFields record = [] {
    auto r =
        kwRecord<KWMetricValue>("metric value", KWRecordLayout::OneLine,
                                {
                                    kwValue<&KWMetricValue::metricId>("metricId", KWFieldAlways),
                                    kwValue<&KWMetricValue::position>("position"),
                                    kwValue<&KWMetricValue::overshoot>("overshoot"),
                                });
    // The definition itself, looked up through the master; not stored.
    KWProperty metric = kwField(&KWMetricValue::metric);
    // Kept out of the property-by-property comparison, so the pointer to the shared definition
    // never decides whether two values are equal.
    metric.partOfEquality = false;
    r.properties.add("metric", std::move(metric));
    return r;
  }();
  static const KWClassInfo info{"KWMetricValue", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWMetricValue::copy() const {
  return kwCopy(*this);
}

} // namespace kw
