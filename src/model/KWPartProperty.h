#pragma once
// A smart-glyph part axis of a glyph: its name and the range of its values.

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWPartProperty : public KWObject {
  KW_MODEL_CLASS()
public:
  std::string name;
  int64_t bottomValue = 0;
  int64_t topValue = 0;
};

} // namespace kw
