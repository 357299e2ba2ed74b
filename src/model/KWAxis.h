#pragma once
// A design axis of the font; masters and instances hold a value per axis, keyed by `axisId`.

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWAxis : public KWObject {
  KW_MODEL_CLASS()
public:
  std::string name;
  std::string axisId;
  std::string tag;
  bool hidden = false;
};

} // namespace kw
