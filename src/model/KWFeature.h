#pragma once
// An OpenType feature: its tag and code.

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWFeature : public KWObject {
  KW_MODEL_CLASS()
public:
  std::string tag;
  std::string code;
  std::string notes;
  bool automatic = false;
  bool disabled = false;
  Value labels;
};

} // namespace kw
