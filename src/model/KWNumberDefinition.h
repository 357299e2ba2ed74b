#pragma once
// A named number the font defines once; each master holds a KWInfoValue for it.

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWNumberDefinition : public KWObject {
  KW_MODEL_CLASS()
public:
  std::string id;
  std::string name;
};

} // namespace kw
