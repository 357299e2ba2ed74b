#pragma once
// The font's axes, matched as a list. Masters and instances store a value per axis under the
// axis id, so an axis row carries those values with it: adding an axis to a font gives its
// masters and instances the values the other version has for it, removing one removes them,
// and an axis whose id changed keeps its values under the new id. Without that, a value would
// stay behind with no axis to show it.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceAxes : public KWDifferenceNode<KWDifferenceAxes, KWDifferenceObjects> {
public:
  using KWDifferenceNode::KWDifferenceNode;
  void useLeft() override;
  void useRight() override;
};

class KWDifferenceAxesClass
    : public KWComparerClass<KWDifferenceAxesClass, KWDifferenceObjectsClass, KWDifferenceAxes> {
public:
  const char* name() const override { return "KWDifferenceAxes"; }

protected:
  KWDifferenceAxesClass() = default;
};

} // namespace kw
