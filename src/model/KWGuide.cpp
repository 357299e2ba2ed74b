/*
 * Registers a guide's stored fields with the model's reflection tables, so a guide is read and
 * written as a one-line "guide" record under KWElement's class info. Copies are made by the
 * generic kwCopy.
 */
#include "model/KWGuide.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWGuide::staticClassInfo() {
  // The table is built on the first call and shared by every later call.
  static const KWRecordFields record =
      kwRecord<KWGuide>("guide", KWRecordLayout::OneLine,
                        {
                            kwValue<&KWGuide::name>("name"),
                            kwValue<&KWGuide::position>("position"),
                            kwValue<&KWGuide::angle>("angle"),
                            kwValue<&KWGuide::orientation>("orientation"),
                            kwValue<&KWGuide::locked>("locked"),
                            kwValue<&KWGuide::showMeasurement>("showMeasurement"),
                            kwValue<&KWGuide::filter>("filter"),
                        });
  // The parent is KWElement's class info. The property table and record it points at are statics,
  // so they live as long as the process.
  static const KWClassInfo info{"KWGuide", &KWElement::staticClassInfo(), &record.properties,
                                &record};
  return info;
}

KWObjectRef KWGuide::copy() const {
  return kwCopy(*this);
}

} // namespace kw
