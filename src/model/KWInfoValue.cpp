/*
 * Describes KWInfoValue to the reflection layer and supplies helpers for id-keyed axis-value maps.
 * The helpers turn a map into a Value dictionary and back, deep-copy it, and link each value to
 * the font's axis of that id. Only metricId and value are stored. position and metric are added as
 * extra properties, both left out of equality.
 */
#include "model/KWInfoValue.h"

#include "model/KWAxis.h"
#include "model/KWField.h"
#include "model/KWFont.h"

namespace kw {

const KWClassInfo& KWInfoValue::staticClassInfo() {
  static const KWRecordFields record = [] {
    auto r = kwRecord<KWInfoValue>("value", KWRecordLayout::OneLine,
                                   {
                                       kwValue<&KWInfoValue::metricId>("metricId", KWFieldAlways),
                                       kwValue<&KWInfoValue::value>("value"),
                                   });
    // position is a copy of the value property under another name, so reading or writing either
    // reaches the same double.
    KWProperty position = *r.properties.find("value");
    position.partOfEquality = false; // the same number as `value`
    r.properties.add("position", std::move(position));
    // The definition itself, looked up through the master; not stored.
    KWProperty metric = kwField(&KWInfoValue::metric);
    // metric can be reached by key but does not count in comparisons, because it points at a
    // definition the value does not own.
    metric.partOfEquality = false;
    r.properties.add("metric", std::move(metric));
    return r;
  }();
  // No parent class info, since KWInfoValue derives straight from KWObject.
  static const KWClassInfo info{"KWInfoValue", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWInfoValue::copy() const {
  return kwCopy(*this);
}

Value KWAxisValuesToValue(const KWAxisValues& values) {
  Value::Dictionary d;
  for (const auto& [id, v] : values)
    d.emplace(id, Value(v));
  return d;
}

KWAxisValues KWAxisValuesFromValue(const Value& value) {
  KWAxisValues result;
  // Object entries are kept as the same shared object. A bare number such as 400 becomes a new
  // KWInfoValue with value 400 and an empty metricId.
  for (const auto& [id, e] : value.dictionaryValue()) {
    if (auto v = e.objectAs<KWInfoValue>())
      result[id] = v;
    else if (e.isNumber())
      result[id] = std::make_shared<KWInfoValue>(e.doubleValue());
  }
  return result;
}

KWAxisValues KWCopyAxisValues(const KWAxisValues& values) {
  KWAxisValues result;
  // Each value is copied, so the result shares no KWInfoValue with the input.
  for (const auto& [id, v] : values)
    result[id] = std::static_pointer_cast<KWInfoValue>(v->copy());
  return result;
}

void KWLinkAxisValues(const KWAxisValues& values, const std::shared_ptr<KWFont>& font) {
  if (!font)
    return;
  // Ids with no matching axis in the font leave that value's metric as it was.
  for (const auto& [id, v] : values)
    if (auto axis = font->axisForId(id))
      v->metric = axis;
}

} // namespace kw
