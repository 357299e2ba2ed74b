#include "difference/KWDifferenceInfoObject.h"

#include "model/KWAxis.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWInfoValue.h"
#include "model/KWInstance.h"
#include "model/KWMetric.h"
#include "model/KWMetricValue.h"
#include "model/KWNumberDefinition.h"
#include "model/KWStemDefinition.h"

namespace kw {
namespace {

std::shared_ptr<KWFont> fontOf(const Value& object) {
  return kwValueForKey(object, "font").objectAs<KWFont>();
}

// The axis values in the font's axis order. An axis the object has no value for gets a zero value
// that is not stored (see applyAxisValue).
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

template <class Definition>
std::shared_ptr<Definition> definitionFor(const std::vector<std::shared_ptr<Definition>>& all,
                                          const std::string& id) {
  for (const auto& definition : all)
    if (definition->id == id)
      return definition;
  return nullptr;
}

// The axis an axis value belongs to: named by the value, or by the axis it is linked to.
std::string axisIdOf(const KWInfoValue& value) {
  if (!value.metricId.empty())
    return value.metricId;
  auto axis = std::dynamic_pointer_cast<KWAxis>(value.metric);
  return axis ? axis->axisId : std::string();
}

bool fontHasAxis(const Value& owner, const std::string& axisId) {
  std::shared_ptr<KWFont> font = fontOf(owner);
  return font && font->axisForId(axisId);
}

// An axis value applied: the target object stores an exact copy of what the source object
// stores for the axis, or nothing when the source stores nothing (its value is made up). A
// value on one side only (the axis is on that side only, or the other object is a variable
// instance) goes once the target's font has the axis (an axis row applied before has added
// it); a stored value whose axis is gone from the target's font goes too.
void applyAxisValue(const Value& source, const Value& sourceOwner, const Value& target,
                    const Value& targetOwner) {
  const KWObjectRef& object = targetOwner.objectValue();
  auto from = source.objectAs<KWInfoValue>();
  auto to = target.objectAs<KWInfoValue>();
  if (!object || (!from && !to))
    return;
  const std::string axisId = axisIdOf(from ? *from : *to);
  Value::Dictionary entries = object->valueForKey("axesValues").dictionaryValue();
  if (from) {
    if (!to && !fontHasAxis(targetOwner, axisId))
      return;
    const Value sourceValues = kwValueForKey(sourceOwner, "axesValues");
    const Value* stored = sourceValues.valueForDictionaryKey(axisId);
    if (stored && stored->objectValue() == from)
      entries[axisId] = Value(from->copy());
    else
      entries.erase(axisId);
  } else if (fontHasAxis(targetOwner, axisId)) {
    return;
  } else {
    entries.erase(axisId);
  }
  object->setValueForKey(Value(std::move(entries)), "axesValues");
}

// A metric, stem or number value on one side only: its definition is on that side only. Once
// the target's font has the definition (a definition row applied before has added it), the
// master's value for it takes the source's fields; a value whose definition is gone is not
// written anyway.
void applyLoneMasterValue(const std::string& key, const Value& source, const Value& targetOwner) {
  auto master = targetOwner.objectAs<KWFontMaster>();
  std::shared_ptr<KWFont> font = fontOf(targetOwner);
  if (!master || !font)
    return;
  if (auto from = source.objectAs<KWMetricValue>(); from && key == "metricValues") {
    if (auto metric = definitionFor(font->metrics(), from->metricId)) {
      auto to = master->valueForMetric(metric);
      to->position = from->position;
      to->overshoot = from->overshoot;
    }
    return;
  }
  auto from = source.objectAs<KWInfoValue>();
  if (!from)
    return;
  std::shared_ptr<KWInfoValue> to;
  if (key == "stemValues") {
    if (auto stem = definitionFor(font->stems(), from->metricId))
      to = master->valueForStem(stem);
  } else if (key == "numberValues") {
    if (auto number = definitionFor(font->numbers(), from->metricId))
      to = master->valueForNumber(number);
  }
  if (to)
    to->value = from->value;
}

// Copies the fields of `source` into `target` in place; values of different kinds change
// nothing.
void applyValue(const std::optional<std::string>& key, const Value& source,
                const Value& sourceOwner, const Value& target, const Value& targetOwner) {
  if (key && *key == "axesValues") {
    applyAxisValue(source, sourceOwner, target, targetOwner);
    return;
  }
  if (!target.isPresent()) {
    if (key)
      applyLoneMasterValue(*key, source, targetOwner);
    return;
  }
  if (auto from = source.objectAs<KWMetricValue>()) {
    if (auto to = target.objectAs<KWMetricValue>()) {
      to->position = from->position;
      to->overshoot = from->overshoot;
    }
    return;
  }
  auto from = source.objectAs<KWInfoValue>();
  auto to = target.objectAs<KWInfoValue>();
  if (from && to)
    to->value = from->value;
}

} // namespace

void KWDifferenceInfoObject::useLeft() {
  applyValue(key(), leftValue(), leftObject(), rightValue(), rightObject());
}

void KWDifferenceInfoObject::useRight() {
  applyValue(key(), rightValue(), rightObject(), leftValue(), leftObject());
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
  Value::List left = valuesForKey(*key, leftObject);
  Value::List right = valuesForKey(*key, rightObject);
  if (*key == "axesValues") {
    // The values of an axis one font lacks go with that axis's row, which adds or removes them
    // all; listed on their own they could be applied without it and be left with no axis.
    std::shared_ptr<KWFont> leftFont = fontOf(leftObject);
    std::shared_ptr<KWFont> rightFont = fontOf(rightObject);
    auto keepShared = [](Value::List& values, const std::shared_ptr<KWFont>& other) {
      if (!other)
        return;
      std::erase_if(values, [&](const Value& value) {
        auto axisValue = value.objectAs<KWInfoValue>();
        return axisValue && !other->axisForId(axisIdOf(*axisValue));
      });
    };
    keepShared(left, rightFont);
    keepShared(right, leftFont);
  }
  return differencesForKey(key, leftObject, rightObject, left, right);
}

} // namespace kw
