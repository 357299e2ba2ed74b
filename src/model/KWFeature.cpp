/*
 * Registers the feature as a block record with no parent class info, written as tag, automatic,
 * disabled, notes, labels and code in that order; tag alone carries KWFieldAlways, and copies go
 * through kwCopy.
 */
#include "model/KWFeature.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWFeature::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWFeature>("feature", KWRecordLayout::Block,
                          {
                              kwValue<&KWFeature::tag>("tag", KWFieldAlways),
                              kwValue<&KWFeature::automatic>("automatic"),
                              kwValue<&KWFeature::disabled>("disabled"),
                              kwValue<&KWFeature::notes>("notes"),
                              kwValue<&KWFeature::labels>("labels"),
                              kwValue<&KWFeature::code>("code"),
                          });
  static const KWClassInfo info{"KWFeature", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWFeature::copy() const {
  return kwCopy(*this);
}

} // namespace kw
