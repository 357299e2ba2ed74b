#pragma once
// What the pictures outside the window show, chosen as the window chooses: a glyph's layers for
// the first master of each font with the changed elements of that glyph marked, or one kerning
// pair of the first masters.

#include "difference/KWDifferenceBase.h"
#include "preview/KWPreviewPicture.h"

#include <memory>
#include <string>

namespace kw {

class KWDifferenceKerning;
class KWFont;
class KWLayer;

inline constexpr KWSize KWGlyphPreviewDefaultSize{900, 300};
inline constexpr KWSize KWKerningPreviewDefaultSize{1000, 260};

// The glyph's layer for the font's first master, or for the master named `master` (its name or
// id); null when the glyph, the master or the layer is missing.
std::shared_ptr<KWLayer> KWPreviewLayerForGlyph(const KWFont& font, const std::string& glyphName,
                                                const std::string& master = {});

struct KWGlyphPreviewLayers {
  std::shared_ptr<KWLayer> left, right;
};
// The layers a picture of the glyph shows: those of `master` when one is named; else the two
// layers of the first layer that differs, so a change in a later master is seen; else the first
// masters' layers.
KWGlyphPreviewLayers KWPreviewLayersForGlyph(const KWFont& leftFont, const KWFont& rightFont,
                                             const std::string& glyphName,
                                             const KWDifferenceList& roots,
                                             const std::string& master = {});

// The glyph's difference nodes (under `roots`) whose values are points, anchors or components
// on the given layers, unchanged context left out; each side of a node kept only when it is on
// that side's layer, so the marks stay on the layers shown.
KWDifferenceList KWChangedElementsOfGlyph(const KWDifferenceList& roots,
                                          const std::string& glyphName,
                                          const std::shared_ptr<KWLayer>& leftLayer,
                                          const std::shared_ptr<KWLayer>& rightLayer);

// The glyph names of the glyphs with differences under `roots`, in tree order.
std::vector<std::string> KWChangedGlyphNames(const KWDifferenceList& roots);
// Every kerning pair difference under `roots`, in tree order.
std::vector<std::shared_ptr<KWDifferenceKerning>>
KWChangedKerningPairs(const KWDifferenceList& roots);

// The pair "first second" (glyph names or "@" + group name) between the first masters: the
// difference node for it when the comparison has one, else a node naming it in both fonts.
std::shared_ptr<KWDifferenceKerning>
KWKerningPairForNames(const KWDifferenceList& roots, const std::string& first,
                      const std::string& second, const KWFont& leftFont, const KWFont& rightFont);

// The glyph picture of the layers given (either may be missing), with the glyph's changed
// elements on them marked and the metric lines drawn beneath the outlines.
KWPreviewPicture KWLayersPreviewPicture(const std::shared_ptr<KWLayer>& left,
                                        const std::shared_ptr<KWLayer>& right,
                                        const KWDifferenceList& roots, const std::string& glyphName,
                                        KWSize size = KWGlyphPreviewDefaultSize);
KWPreviewPicture KWKerningPreviewPicture(const std::shared_ptr<KWFont>& leftFont,
                                         const std::shared_ptr<KWFont>& rightFont,
                                         const std::shared_ptr<KWDifferenceKerning>& pair,
                                         KWSize size = KWKerningPreviewDefaultSize);

} // namespace kw
