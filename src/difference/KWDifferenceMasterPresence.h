#pragma once
// A master that exists in one version only. leftObject/rightObject are the fonts, leftValue/
// rightValue the masters (one absent). Applying it adds a copy of the master beside the masters
// it follows and precedes, together with its layers in every glyph and its kerning, or removes the
// master with all of those; the layers and kerning of such a master are not listed on their own.

#include "difference/KWDifferenceKeyValue.h"

namespace kw {

class KWDifferenceMasterPresence : public KWDifferenceKeyValue {
public:
  KWDifferenceMasterPresence() = default;
  KWDifferenceMasterPresence(Value leftFont, Value rightFont, Value leftMaster, Value rightMaster);

  void useLeft() override;
  void useRight() override;

protected:
  KWDifferenceRef newInstance() const override;
};

} // namespace kw
