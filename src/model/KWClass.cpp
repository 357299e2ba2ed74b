/*
 * Registers the OpenType class as a block-layout record with no parent class info, its fields read
 * and written as name, automatic, disabled, notes, code, an order unlike the member order, and
 * copies it through kwCopy.
 */
#include "model/KWClass.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWClass::staticClassInfo() {
  static const KWRecordFields record =
      kwRecord<KWClass>("class", KWRecordLayout::Block,
                        {
                            kwValue<&KWClass::name>("name", KWFieldAlways),
                            kwValue<&KWClass::automatic>("automatic"),
                            kwValue<&KWClass::disabled>("disabled"),
                            kwValue<&KWClass::notes>("notes"),
                            kwValue<&KWClass::code>("code"),
                        });
  static const KWClassInfo info{"KWClass", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWClass::copy() const {
  return kwCopy(*this);
}

} // namespace kw
