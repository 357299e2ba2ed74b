#pragma once
// A vertical metric the font defines once (ascender, x-height, a custom height...);
// each master holds a KWMetricValue for it. `type` names the standard metrics: "ascender",
// "capHeight", "xHeight", "baseline", "descender", "italicAngle"; empty for a custom one.

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWMetric : public KWObject {
  KW_MODEL_CLASS()
public:
  // `name`, else the standard title of `type` ("Ascender", "x-Height"...).
  std::string title() const;

  std::string id;
  std::string name;
  std::string type;
  std::string filter;
  bool horizontal = false;
};

} // namespace kw
