/*
 * Describes KWPartProperty to the class machinery as a one-line "part property" record with name,
 * bottomValue and topValue in that order, name marked KWFieldAlways, no superclass info; copy goes
 * through kwCopy.
 */
#include "model/KWPartProperty.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWPartProperty::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWPartProperty>("part property", KWRecordLayout::OneLine,
                               {
                                   kwValue<&KWPartProperty::name>("name", KWFieldAlways),
                                   kwValue<&KWPartProperty::bottomValue>("bottomValue"),
                                   kwValue<&KWPartProperty::topValue>("topValue"),
                               });
  static const KWClassInfo info{"KWPartProperty", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWPartProperty::copy() const {
  return kwCopy(*this);
}

} // namespace kw
