#include "difference/KWDifferenceAxes.h"

#include "difference/KWMasterPairing.h"
#include "model/KWAxis.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWInfoValue.h"
#include "model/KWInstance.h"

namespace kw {
namespace {

std::shared_ptr<KWInfoValue> storedValue(const KWAxisValues& values, const std::string& axisId) {
  auto found = values.find(axisId);
  return found == values.end() ? nullptr : found->second;
}

// `values` with the value for `axisId` set to a copy of `value`, or removed without one.
KWAxisValues withValue(KWAxisValues values, const std::string& axisId,
                       const std::shared_ptr<KWInfoValue>& value) {
  if (value)
    values[axisId] = std::static_pointer_cast<KWInfoValue>(value->copy());
  else
    values.erase(axisId);
  return values;
}

// The instance of `font` that stands for `instance` of the other version: the same name, else
// the one at the same position.
std::shared_ptr<KWInstance> counterpart(const KWFont& font, const KWFont& other,
                                        const KWInstance& instance) {
  const auto& instances = font.instances();
  for (const auto& candidate : instances)
    if (candidate->name == instance.name)
      return candidate;
  const auto& others = other.instances();
  for (size_t i = 0; i < others.size() && i < instances.size(); ++i)
    if (others[i].get() == &instance)
      return instances[i];
  return nullptr;
}

// The values of the axis `axisId` in `target` made what `source` stores: masters pair as the
// comparison pairs them (KWMasterPairing), instances by name.
void copyAxisValues(const KWFont& source, const KWFont& target, const std::string& axisId) {
  // Masters and instances with no counterpart keep a value only while the source has the axis.
  const bool kept = bool(source.axisForId(axisId));
  const KWMasterPairing masters(source, target);
  for (const std::shared_ptr<KWFontMaster>& master : target.fontMasters()) {
    std::shared_ptr<KWFontMaster> other = masters.leftFor(master.get());
    if (other || !kept)
      master->setAxesValues(withValue(master->axesValues(), axisId,
                                      other ? storedValue(other->axesValues(), axisId) : nullptr));
  }
  for (const auto& instance : target.instances()) {
    auto other = counterpart(source, target, *instance);
    if (other || !kept)
      instance->setAxesValues(
          withValue(instance->axesValues(), axisId,
                    other ? storedValue(other->axesValues(), axisId) : nullptr));
  }
}

// After an axis row wrote `source` (an axis of the source font, or none) over `replaced` (the
// target's axis it faced, or none) in the target font: the values of the axis ids involved are
// what the source font stores for them. An axis added brings its values, one removed takes
// them, and an axis whose id changed keeps none under the old id. The comparison lists no
// values for an axis only one font has, so no other row writes them.
void carryValues(const Value& sourceFont, const Value& targetFont, const Value& source,
                 const Value& replaced) {
  auto from = sourceFont.objectAs<KWFont>();
  auto to = targetFont.objectAs<KWFont>();
  auto axis = source.objectAs<KWAxis>();
  auto old = replaced.objectAs<KWAxis>();
  if (!from || !to || (!axis && !old) || (axis && old && axis->axisId == old->axisId))
    return;
  // A row that could not be applied carries nothing.
  if (axis ? !to->axisForId(axis->axisId) : bool(to->axisForId(old->axisId)))
    return;
  if (axis)
    copyAxisValues(*from, *to, axis->axisId);
  if (old)
    copyAxisValues(*from, *to, old->axisId);
}

} // namespace

void KWDifferenceAxes::useLeft() {
  KWDifferenceObjects::useLeft();
  carryValues(leftObject(), rightObject(), leftValue(), rightValue());
}

void KWDifferenceAxes::useRight() {
  KWDifferenceObjects::useRight();
  carryValues(rightObject(), leftObject(), rightValue(), leftValue());
}

} // namespace kw
