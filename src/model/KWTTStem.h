#pragma once
// A TrueType stem of a master's hinting settings; `deltas` holds per-size corrections.

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWTTStem : public KWObject {
  KW_MODEL_CLASS()
public:
  std::string name;
  double width = 0;
  bool horizontal = false;
  Value deltas;
};

} // namespace kw
