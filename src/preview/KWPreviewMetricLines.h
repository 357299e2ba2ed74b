#pragma once
// The lines a reviewer reads a glyph against: baseline, vertical metrics and advance width, drawn
// beneath a glyph preview's outlines so that a changed width or metric shows in the picture.

#include "preview/KWPreviewPicture.h"

namespace kw {

class KWGlyphPreview;

inline constexpr KWPreviewColor KWPreviewMetricLineColor = KWPreviewColor::fixed(0.8, 0.8, 0.8, 1);
inline constexpr KWPreviewColor KWPreviewBaselineColor = KWPreviewColor::fixed(0.55, 0.55, 0.55, 1);

// Adds the metric lines of the layers `preview` has just drawn into `picture` to it, beneath
// everything but the background: in each side panel the layer's own baseline, ascender,
// descender, cap height and x-height across the panel and its advance in the side's colour; in
// the overlay panel the baseline and both advances.
void KWPreviewAddMetricLines(const KWGlyphPreview& preview, KWPreviewPicture& picture);

} // namespace kw
