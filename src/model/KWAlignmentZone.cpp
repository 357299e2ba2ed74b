/*
 * Registers the alignment zone with the record machinery as a one-line record of position, size
 * and name, and copies it through kwCopy.
 */
#include "model/KWAlignmentZone.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWAlignmentZone::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWAlignmentZone>("alignment zone", KWRecordLayout::OneLine,
                                {
                                    kwValue<&KWAlignmentZone::position>("position"),
                                    kwValue<&KWAlignmentZone::size>("size"),
                                    kwValue<&KWAlignmentZone::name>("name"),
                                });
  // The null second argument gives the zone no parent class info, unlike the element types that
  // name KWElement's.
  static const KWClassInfo info{"KWAlignmentZone", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWAlignmentZone::copy() const {
  return kwCopy(*this);
}

} // namespace kw
