/*
 * Registers the field layout of a property with a single text value, and copies it with the
 * generic record copier.
 */
#include "model/KWFontInfoValueSingle.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWFontInfoValueSingle::staticClassInfo() {
  // A one-line record. Only the key carries KWFieldAlways; the value is left to the field's
  // default handling.
  static const KWRecordFields record = kwRecord<KWFontInfoValueSingle>(
      "property", KWRecordLayout::OneLine,
      {
          kwValue<&KWFontInfoValueSingle::key>("key", KWFieldAlways),
          kwValue<&KWFontInfoValueSingle::value>("value"),
      });
  static const KWClassInfo info{"KWFontInfoValueSingle", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWFontInfoValueSingle::copy() const {
  return kwCopy(*this);
}

} // namespace kw
