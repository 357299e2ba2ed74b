#pragma once
// The group of a layer's background differences. leftObject/rightObject are the two foreground
// layers, leftValue/rightValue their backgrounds. A background present on one side only is
// taken over or taken away whole, in both directions; otherwise the children are applied.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"

namespace kw {

class KWDifferenceBackground : public KWDifferenceNode<KWDifferenceBackground, KWDifferenceGroup> {
public:
  void useLeft() override;
  void useRight() override;
};

// The row of a background that exists on one side only: applying it adds a copy or removes the
// background.
class KWDifferenceBackgroundPresence : public KWDifferenceKeyValue {
public:
  KWDifferenceBackgroundPresence() = default;
  KWDifferenceBackgroundPresence(Value leftLayer, Value rightLayer, Value leftBackground,
                                 Value rightBackground);
  void useLeft() override;
  void useRight() override;

protected:
  KWDifferenceRef newInstance() const override;
};

} // namespace kw
