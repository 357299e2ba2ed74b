#pragma once
// A band (position, size) where overshoots of a master's outlines are aligned.

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWAlignmentZone : public KWObject {
  KW_MODEL_CLASS()
public:
  double position = 0;
  double size = 0;
  std::string name;
};

} // namespace kw
