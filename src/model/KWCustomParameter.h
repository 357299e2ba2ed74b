#pragma once
// A named setting of the font, a master or an instance, with a value of any kind.

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWCustomParameter : public KWObject {
  KW_MODEL_CLASS()
public:
  // True when the value is a list (answers index access).
  bool hasValueList() const { return value.isList(); }

  std::string name;
  Value value;
  bool disabled = false;
};

} // namespace kw
