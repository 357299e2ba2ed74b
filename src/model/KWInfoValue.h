#pragma once
// A master's or instance's value for one of the font's stems, numbers or axes. `position`
// reads and writes the same number as `value` (axis positions are asked for by that name).
// `metric` is the definition (a KWStemDefinition, KWNumberDefinition or KWAxis) once looked up.

#include "model/KWModelClass.h"

#include <map>
#include <string>

namespace kw {

class KWInfoValue : public KWObject {
  KW_MODEL_CLASS()
public:
  KWInfoValue() = default;
  explicit KWInfoValue(double value) : value(value) {}

  double value = 0;
  std::string metricId;
  KWObjectRef metric; // not owned by the value; out of the equality
};

// Axis values keyed by axis id, as masters and instances hold them.
using KWAxisValues = std::map<std::string, std::shared_ptr<KWInfoValue>>;
Value KWAxisValuesToValue(const KWAxisValues& values);
// Dictionary entries may be KWInfoValue objects or plain numbers; others are skipped.
KWAxisValues KWAxisValuesFromValue(const Value& value);
KWAxisValues KWCopyAxisValues(const KWAxisValues& values);
class KWFont;
// Sets each value's `metric` to the font's axis of that id, so values answer their axis' name.
void KWLinkAxisValues(const KWAxisValues& values, const std::shared_ptr<KWFont>& font);

} // namespace kw
