/*
 * Registers the anchor as a one-line record of name, position and userData under KWElement's class
 * info, and gives it a copy and a short description.
 */
#include "model/KWAnchor.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWAnchor::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWAnchor>("anchor", KWRecordLayout::OneLine,
                         {
                             kwValue<&KWAnchor::name>("name", KWFieldAlways),
                             kwValue<&KWAnchor::position>("position"),
                             kwValue<&KWAnchor::userData>("userData"),
                         });
  static const KWClassInfo info{"KWAnchor", &KWElement::staticClassInfo(), &record.properties,
                                &record};
  return info;
}

KWObjectRef KWAnchor::copy() const {
  return kwCopy(*this);
}

// The name and the position's own description are joined, e.g. "<KWAnchor top " followed by that
// text and ">".
std::string KWAnchor::description() const {
  return "<KWAnchor " + name + " " + Value(position).description() + ">";
}

} // namespace kw
