#pragma once
// A note or mark a designer put on a layer (text, arrow, circle...).

#include "model/KWElement.h"
#include "model/KWModelClass.h"

#include <string>

namespace kw {

class KWAnnotation : public KWElement {
  KW_MODEL_CLASS()
public:
  int64_t type = 0;
  KWPoint position;
  std::string text;
  double angle = 0;
  double width = 0;
};

} // namespace kw
