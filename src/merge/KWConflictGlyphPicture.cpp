/*
 * Draws one version's glyph layer into a preview picture over a background: the empty sign for a
 * null layer, or else the layer's outline scaled to the panel's metrics and placed at the layer's
 * origin.
 */
#include "merge/KWConflictGlyphPicture.h"

#include "model/KWLayer.h"
#include "preview/KWGlyphPreview.h"

#include <cmath>

namespace kw {

KWPreviewPicture KWConflictGlyphPicture(const KWLayer* layer, const KWRect& bounds) {
  KWPreviewPicture picture;
  picture.bounds = bounds;
  picture.fillRect(bounds, KWPreviewColor::named(KWPreviewColorRole::Background));
  if (!layer) {
    KWGlyphPreview::drawEmpty(bounds, picture);
    return picture;
  }
  const KWGlyphMetrics own = layer->glyphMetrics();
  KWGlyphMetrics metrics;
  const double scale = KWGlyphPreview::scaleForMetrics(&own, nullptr, bounds, metrics);
  // Metrics that leave no height give nothing to scale by: the panel stays blank.
  if (!std::isfinite(scale) || std::fabs(scale) < 0.001 ||
      std::fabs(metrics.ascender - metrics.descender) < 1)
    return picture;
  const KWPoint origin = KWGlyphPreview::originForLayer(layer->width, bounds, metrics);
  // Closed contours are filled and open paths are stroked at width 0.5, both in the text colour
  // and through the same transform.
  const KWAffineTransform transform = KWPreviewTransform(origin, scale);
  const auto text = KWPreviewColor::named(KWPreviewColorRole::Text);
  picture.fillPath(layer->drawBezierPath().transformed(transform), text);
  picture.strokePath(layer->drawOpenBezierPath().transformed(transform), text, 0.5);
  return picture;
}

} // namespace kw
