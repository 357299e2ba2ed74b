#pragma once
// An OpenType glyph class of the feature code.

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWClass : public KWObject {
  KW_MODEL_CLASS()
public:
  std::string name;
  std::string code;
  std::string notes;
  bool automatic = false;
  bool disabled = false;
};

} // namespace kw
