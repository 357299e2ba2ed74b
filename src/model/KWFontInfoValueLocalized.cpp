/*
 * Registers the field layout of a property that holds one text per language. Also finds a
 * language's text by scanning the value list.
 */
#include "model/KWFontInfoValueLocalized.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWFontInfoValueLocalized::staticClassInfo() {
  // A block record. Both the key and the list are always written, and the list entries are stored
  // without a parent link.
  static const KWRecordFields record = kwRecord<KWFontInfoValueLocalized>(
      "property", KWRecordLayout::Block,
      {
          kwValue<&KWFontInfoValueLocalized::key>("key", KWFieldAlways),
          kwRecords<&KWFontInfoValueLocalized::values>(
              "values", kwObjectList(&KWFontInfoValueLocalized::values, KWNoParent{}),
              KWFieldAlways),
      });
  static const KWClassInfo info{"KWFontInfoValueLocalized", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWFontInfoValueLocalized::copy() const {
  return kwCopy(*this);
}

std::shared_ptr<KWLocalizedValue>
KWFontInfoValueLocalized::valueForLanguage(std::string_view languageTag) const {
  // The tag must match exactly. With duplicate tags the earlier entry wins, and an empty list
  // returns null.
  for (const auto& v : values)
    if (v->languageTag == languageTag)
      return v;
  return nullptr;
}

} // namespace kw
