/*
 * Registers the axis as a one-line record with no parent class info, and copies it through kwCopy.
 */
#include "model/KWAxis.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWAxis::staticClassInfo() {
  // axisId leads the record and alone carries KWFieldAlways, ahead of name, although name is
  // declared first in the class.
  static const KWRecordFields record =
      kwRecord<KWAxis>("axis", KWRecordLayout::OneLine,
                       {
                           kwValue<&KWAxis::axisId>("axisId", KWFieldAlways),
                           kwValue<&KWAxis::name>("name"),
                           kwValue<&KWAxis::tag>("tag"),
                           kwValue<&KWAxis::hidden>("hidden"),
                       });
  static const KWClassInfo info{"KWAxis", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWAxis::copy() const {
  return kwCopy(*this);
}

} // namespace kw
