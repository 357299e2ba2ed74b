/*
 * Registers the custom parameter as a one-line record of name, value and disabled with no parent
 * class info; name alone carries KWFieldAlways, value is a Value of any kind, and copies go
 * through kwCopy.
 */
#include "model/KWCustomParameter.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWCustomParameter::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWCustomParameter>("custom parameter", KWRecordLayout::OneLine,
                                  {
                                      kwValue<&KWCustomParameter::name>("name", KWFieldAlways),
                                      kwValue<&KWCustomParameter::value>("value"),
                                      kwValue<&KWCustomParameter::disabled>("disabled"),
                                  });
  static const KWClassInfo info{"KWCustomParameter", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWCustomParameter::copy() const {
  return kwCopy(*this);
}

} // namespace kw
