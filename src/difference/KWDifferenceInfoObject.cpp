#include "difference/KWDifferenceInfoObject.h"

#include "model/KWAxis.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWInfoValue.h"
#include "model/KWInstance.h"
#include "model/KWMetricValue.h"

namespace kw {
namespace {

std::shared_ptr<KWFont> fontOf(const Value& object) {
  return kwValueForKey(object, "font").objectAs<KWFont>();
}

// The axis values in the font's axis order. An axis the object has no value for gets a zero value
// that is not stored yet: applying a node writes it into the object (see storeAxisValue).
Value::List axisValues(const Value& object, const KWFont& font) {
  const Value stored = kwValueForKey(object, "axesValues");
  Value::List values;
  values.reserve(font.axes().size());
  for (const auto& axis : font.axes()) {
    if (const Value* value = stored.valueForDictionaryKey(axis->axisId)) {
      values.push_back(*value);
      continue;
    }
    auto missing = std::make_shared<KWInfoValue>();
    missing->metricId = axis->axisId;
    missing->metric = axis;
    values.push_back(Value(missing));
  }
  return values;
}

// An axis value that was made up for a missing axis only takes effect once it is in the object.
void storeAxisValue(const Value& owner, const std::shared_ptr<KWInfoValue>& value) {
  const KWObjectRef& object = owner.objectValue();
  if (!object || value->metricId.empty())
    return;
  Value stored = object->valueForKey("axesValues");
  const Value* existing = stored.valueForDictionaryKey(value->metricId);
  if (existing && existing->objectValue() == value)
    return;
  Value::Dictionary entries = stored.dictionaryValue();
  entries[value->metricId] = Value(value);
  object->setValueForKey(Value(std::move(entries)), "axesValues");
}

// Copies the fields of `source` into `target` in place; values of different kinds, or a missing
// side (an inserted or removed value), change nothing.
void applyValue(const std::optional<std::string>& key, const Value& source, const Value& target,
                const Value& targetOwner) {
  if (auto from = source.objectAs<KWMetricValue>()) {
    if (auto to = target.objectAs<KWMetricValue>()) {
      to->position = from->position;
      to->overshoot = from->overshoot;
    }
    return;
  }
  if (auto from = source.objectAs<KWInfoValue>()) {
    if (auto to = target.objectAs<KWInfoValue>()) {
      to->value = from->value;
      if (key && *key == "axesValues")
        storeAxisValue(targetOwner, to);
    }
  }
}

} // namespace

void KWDifferenceInfoObject::useLeft() {
  applyValue(key(), leftValue(), rightValue(), rightObject());
}

void KWDifferenceInfoObject::useRight() {
  applyValue(key(), rightValue(), leftValue(), leftObject());
}

Value::List KWDifferenceInfoObjectClass::valuesForKey(std::string_view key, const Value& object) {
  Value::List values;
  std::shared_ptr<KWFont> font = fontOf(object);
  if (!font)
    return values;
  if (key == "axesValues") {
    if (auto instance = object.objectAs<KWInstance>(); instance && instance->type == 1)
      return values;
    return axisValues(object, *font);
  }
  // Metrics, stems and numbers belong to masters only.
  auto master = object.objectAs<KWFontMaster>();
  if (!master)
    return values;
  if (key == "metricValues") {
    for (const auto& metric : font->metrics())
      values.push_back(Value(master->valueForMetric(metric)));
  } else if (key == "stemValues") {
    for (const auto& stem : font->stems())
      values.push_back(Value(master->valueForStem(stem)));
  } else if (key == "numberValues") {
    for (const auto& number : font->numbers())
      values.push_back(Value(master->valueForNumber(number)));
  }
  return values;
}

KWDifferenceList
KWDifferenceInfoObjectClass::differenceForKey(const std::optional<std::string>& key,
                                              const Value& leftObject,
                                              const Value& rightObject) const {
  if (!key)
    return {};
  return differencesForKey(key, leftObject, rightObject, valuesForKey(*key, leftObject),
                           valuesForKey(*key, rightObject));
}

} // namespace kw
