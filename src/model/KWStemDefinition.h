#pragma once
// A stem width the font defines once; each master holds a KWInfoValue for it.

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWStemDefinition : public KWObject {
  KW_MODEL_CLASS()
public:
  std::string id;
  std::string name;
  bool horizontal = false;
  std::string filter;
};

} // namespace kw
