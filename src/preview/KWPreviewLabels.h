#pragma once
// The texts over a picture that say what a reader sees: which version each panel shows (and its
// master), and for a kerning pair each version's value.

#include "preview/KWPreviewSVG.h"

#include <memory>
#include <string>
#include <vector>

namespace kw {

class KWDifferenceKerning;
class KWFont;
class KWLayer;

// What the pictures call the two versions: the tree's left and right.
struct KWPreviewSides {
  std::string left = "working copy";
  std::string right = "HEAD";
};

// Over the three panels of a glyph picture `bounds` large: "working copy · Light", "overlay",
// "HEAD · Light"; a side without its layer says so.
std::vector<KWPreviewSVGLabel> KWGlyphPreviewLabels(const KWRect& bounds,
                                                    const std::shared_ptr<KWLayer>& left,
                                                    const std::shared_ptr<KWLayer>& right,
                                                    const KWPreviewSides& sides = {});

// Over the two halves of a kerning picture: each side, the master it is drawn with, and the
// pair's value there ("no kerning" where the side has none).
std::vector<KWPreviewSVGLabel>
KWKerningPreviewLabels(const KWRect& bounds, const std::shared_ptr<KWFont>& leftFont,
                       const std::shared_ptr<KWFont>& rightFont,
                       const std::shared_ptr<KWDifferenceKerning>& pair,
                       const KWPreviewSides& sides = {});

} // namespace kw
