/*
 * Registers the annotation as a one-line record of type, position, text, angle and width, in that
 * order, under KWElement's class info, and copies it through kwCopy.
 */
#include "model/KWAnnotation.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWAnnotation::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWAnnotation>("annotation", KWRecordLayout::OneLine,
                             {
                                 kwValue<&KWAnnotation::type>("type"),
                                 kwValue<&KWAnnotation::position>("position"),
                                 kwValue<&KWAnnotation::text>("text"),
                                 kwValue<&KWAnnotation::angle>("angle"),
                                 kwValue<&KWAnnotation::width>("width"),
                             });
  // Naming KWElement's class info as parent ties the annotation to the element base, whose table
  // adds the derived layer key.
  static const KWClassInfo info{"KWAnnotation", &KWElement::staticClassInfo(), &record.properties,
                                &record};
  return info;
}

KWObjectRef KWAnnotation::copy() const {
  return kwCopy(*this);
}

} // namespace kw
