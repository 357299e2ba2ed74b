/*
 * Registers KWNumberDefinition as a one-line record of two fields, id always written and name
 * without that flag, built once in function-local statics; copy goes through kwCopy.
 */
#include "model/KWNumberDefinition.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWNumberDefinition::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWNumberDefinition>("number", KWRecordLayout::OneLine,
                                   {
                                       kwValue<&KWNumberDefinition::id>("id", KWFieldAlways),
                                       kwValue<&KWNumberDefinition::name>("name"),
                                   });
  static const KWClassInfo info{"KWNumberDefinition", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWNumberDefinition::copy() const {
  return kwCopy(*this);
}

} // namespace kw
