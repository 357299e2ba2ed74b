/*
 * Describes KWStemDefinition to the class machinery as a one-line record named "stem" whose fields
 * id, name, horizontal and filter are written in that order, with id marked KWFieldAlways. The
 * class has no superclass info, and copy goes through kwCopy.
 */
#include "model/KWStemDefinition.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWStemDefinition::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWStemDefinition>("stem", KWRecordLayout::OneLine,
                                 {
                                     kwValue<&KWStemDefinition::id>("id", KWFieldAlways),
                                     kwValue<&KWStemDefinition::name>("name"),
                                     kwValue<&KWStemDefinition::horizontal>("horizontal"),
                                     kwValue<&KWStemDefinition::filter>("filter"),
                                 });
  static const KWClassInfo info{"KWStemDefinition", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWStemDefinition::copy() const {
  return kwCopy(*this);
}

} // namespace kw
