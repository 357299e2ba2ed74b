#pragma once
// What changed in one glyph, as a reviewer reads it: per layer whose drawing changed, the layers
// to draw and captions such as "advance 660 → 716" or "3 nodes moved"; and, apart, what changed
// without changing the drawing (user data, metric keys, names), which gets words, no picture.

#include "difference/KWDifferenceBase.h"

#include <memory>
#include <string>
#include <vector>

namespace kw {

class KWLayer;

struct KWReviewLayerChange {
  std::shared_ptr<KWLayer> left, right; // either may be missing
  std::string master;                   // the layer's master, as the row names it
  std::vector<std::string> captions;    // in reading order: advance, then outline elements
};

struct KWReviewGlyphChanges {
  std::vector<KWReviewLayerChange> layers; // only layers whose drawing changed
  std::vector<std::string> unseen;         // changes that draw the same, one line each
};

// `glyph` is a glyph's row of a difference tree (a child of the glyphs group).
KWReviewGlyphChanges KWReviewGlyphChangesOf(const KWDifferenceBase& glyph);

} // namespace kw
