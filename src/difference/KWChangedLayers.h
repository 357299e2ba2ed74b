#pragma once
// Which layers of a glyph a picture of its difference should show: a change only in a later
// master's layer is invisible in the first master's drawing.

#include "difference/KWDifferenceBase.h"

#include <memory>

namespace kw {

class KWLayer;

struct KWLayerPair {
  std::shared_ptr<KWLayer> left, right; // either may be missing
};

// The layers of the first node under `glyph` (itself included) whose values are layers, in tree
// order; both missing when no layer of the glyph differs (a change of the glyph's own keys).
KWLayerPair KWFirstChangedLayers(const KWDifferenceRef& glyph);

} // namespace kw
