/*
 * Describes KWLocalizedValue to the key and file machinery: a one-line record of two
 * always-written fields, built once in function-local statics.
 */
#include "model/KWLocalizedValue.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWLocalizedValue::staticClassInfo() {
  static const KWRecordFields record = [] {
    auto r = kwRecord<KWLocalizedValue>(
        "localized value", KWRecordLayout::OneLine,
        {
            kwValue<&KWLocalizedValue::languageTag>("language", KWFieldAlways),
            kwValue<&KWLocalizedValue::value>("value", KWFieldAlways),
        });
    // The model's own name for the language.
    KWProperty languageTag = *r.properties.find("language");
    // A second key over the same field as "language", under the model's name; kept out of the
    // property comparison so the field is not checked twice.
    languageTag.partOfEquality = false;
    r.properties.add("languageTag", std::move(languageTag));
    return r;
  }();
  static const KWClassInfo info{"KWLocalizedValue", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWLocalizedValue::copy() const {
  return kwCopy(*this);
}

} // namespace kw
