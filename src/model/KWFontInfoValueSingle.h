#pragma once
// A font or instance property with one value ("vendorID", "copyright" without translations).

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWFontInfoValueSingle : public KWObject {
  KW_MODEL_CLASS()
public:
  std::string key;
  std::string value;
};

} // namespace kw
