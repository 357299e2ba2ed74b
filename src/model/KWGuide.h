#pragma once
// A guide line of a layer or a master.

#include "model/KWElement.h"
#include "model/KWModelClass.h"

#include <string>

namespace kw {

class KWGuide : public KWElement {
  KW_MODEL_CLASS()
public:
  KWPoint position;
  double angle = 0;        // degrees
  int64_t orientation = 0; // 0 none, 1 right, 2 centre
  bool locked = false;
  bool showMeasurement = false;
  std::string name;
  std::string filter; // a predicate text limiting the guide to some glyphs
};

} // namespace kw
