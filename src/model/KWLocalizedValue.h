#pragma once
// One language's text of a KWFontInfoValueLocalized ("ENG", "Regular").

#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <cstdint>
#include <string>

namespace kw {

class KWLocalizedValue : public KWObject {
  KW_MODEL_CLASS()
public:
  std::string languageTag;
  std::string value;
};

} // namespace kw
