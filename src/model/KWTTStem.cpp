/*
 * Describes KWTTStem as a one-line "TrueType stem" record of name, width, horizontal and deltas in
 * that order, none marked KWFieldAlways, with no superclass info; copy goes through kwCopy.
 */
#include "model/KWTTStem.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWTTStem::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWTTStem>("TrueType stem", KWRecordLayout::OneLine,
                         {
                             kwValue<&KWTTStem::name>("name"),
                             kwValue<&KWTTStem::width>("width"),
                             kwValue<&KWTTStem::horizontal>("horizontal"),
                             kwValue<&KWTTStem::deltas>("deltas"),
                         });
  static const KWClassInfo info{"KWTTStem", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWTTStem::copy() const {
  return kwCopy(*this);
}

} // namespace kw
