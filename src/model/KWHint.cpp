/*
 * Declares how a hint is stored: a one-line "hint" record of its thirteen fields, under
 * KWElement's class info, with copies made by the generic kwCopy.
 */
#include "model/KWHint.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWHint::staticClassInfo() {
  // stem and scale are the only fields marked KWFieldClearsToDefault. Both have non-zero defaults
  // in the header: KWNotFound for stem and (1, 1) for scale.
  static const KWRecordFields record =
      kwRecord<KWHint>("hint", KWRecordLayout::OneLine,
                       {
                           kwValue<&KWHint::name>("name"),
                           kwValue<&KWHint::type>("type"),
                           kwValue<&KWHint::horizontal>("horizontal"),
                           kwValue<&KWHint::originIndex>("originIndex"),
                           kwValue<&KWHint::targetIndex>("targetIndex"),
                           kwValue<&KWHint::otherIndex1>("otherIndex1"),
                           kwValue<&KWHint::otherIndex2>("otherIndex2"),
                           kwValue<&KWHint::origin>("origin"),
                           kwValue<&KWHint::width>("width"),
                           kwValue<&KWHint::stem>("stem", KWFieldClearsToDefault),
                           kwValue<&KWHint::options>("options"),
                           kwValue<&KWHint::scale>("scale", KWFieldClearsToDefault),
                           kwValue<&KWHint::settings>("settings"),
                       });
  // Built once, like the record above, and returned by reference to every caller.
  static const KWClassInfo info{"KWHint", &KWElement::staticClassInfo(), &record.properties,
                                &record};
  return info;
}

KWObjectRef KWHint::copy() const {
  return kwCopy(*this);
}

} // namespace kw
