#pragma once
// A font or instance property with one text per language ("familyNames", "copyrights").

#include "model/KWLocalizedValue.h"
#include "model/KWModelClass.h"

#include <string>
#include <vector>

namespace kw {

class KWFontInfoValueLocalized : public KWObject {
  KW_MODEL_CLASS()
public:
  // The text for a language tag, or null.
  std::shared_ptr<KWLocalizedValue> valueForLanguage(std::string_view languageTag) const;

  std::string key;
  std::vector<std::shared_ptr<KWLocalizedValue>> values;
};

} // namespace kw
