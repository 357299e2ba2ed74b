/*
 * Registers the feature prefix as a block record with no parent class info, in the field order
 * name, automatic, disabled, notes, code, with name alone carrying KWFieldAlways. Its record lists
 * the same keys in the same order as the glyph class record.
 */
#include "model/KWFeaturePrefix.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWFeaturePrefix::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWFeaturePrefix>("feature prefix", KWRecordLayout::Block,
                                {
                                    kwValue<&KWFeaturePrefix::name>("name", KWFieldAlways),
                                    kwValue<&KWFeaturePrefix::automatic>("automatic"),
                                    kwValue<&KWFeaturePrefix::disabled>("disabled"),
                                    kwValue<&KWFeaturePrefix::notes>("notes"),
                                    kwValue<&KWFeaturePrefix::code>("code"),
                                });
  static const KWClassInfo info{"KWFeaturePrefix", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWFeaturePrefix::copy() const {
  return kwCopy(*this);
}

} // namespace kw
