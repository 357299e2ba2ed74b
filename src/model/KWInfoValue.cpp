#include "model/KWInfoValue.h"

#include "model/KWAxis.h"
#include "model/KWFont.h"
#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWInfoValue::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("value", kwField(&KWInfoValue::value));
    KWProperty position = kwField(&KWInfoValue::value);
    position.partOfEquality = false; // the same number as `value`
    t.add("position", std::move(position));
    t.add("metricId", kwField(&KWInfoValue::metricId));
    KWProperty metric = kwField(&KWInfoValue::metric);
    metric.partOfEquality = false;
    t.add("metric", std::move(metric));
    return t;
  }();
  static const KWClassInfo info{"KWInfoValue", nullptr, &table};
  return info;
}

KWObjectRef KWInfoValue::copy() const {
  return std::make_shared<KWInfoValue>(*this);
}

Value KWAxisValuesToValue(const KWAxisValues& values) {
  Value::Dictionary d;
  for (const auto& [id, v] : values)
    d.emplace(id, Value(v));
  return d;
}

KWAxisValues KWAxisValuesFromValue(const Value& value) {
  KWAxisValues result;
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
  for (const auto& [id, v] : values)
    result[id] = std::static_pointer_cast<KWInfoValue>(v->copy());
  return result;
}

void KWLinkAxisValues(const KWAxisValues& values, const std::shared_ptr<KWFont>& font) {
  if (!font)
    return;
  for (const auto& [id, v] : values)
    if (auto axis = font->axisForId(id))
      v->metric = axis;
}

} // namespace kw
