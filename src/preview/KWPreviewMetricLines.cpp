/*
 * Draws reference lines for a glyph preview into a separate picture and then splices them into the
 * preview's own picture right after its first primitive, so they lie beneath the outlines. Two
 * small helpers stroke one-unit horizontal and vertical segments. `metrics` draws each distinct
 * nonzero vertical metric across a panel, then the baseline. `advance` draws the two ends of an
 * advance width. The entry point reads the layers, scale and origins from the preview, splits the
 * bounds into three equal panels and draws the left panel, the right panel and, when both layers
 * exist, the middle overlay panel; it must run after the preview has drawn.
 */
#include "preview/KWPreviewMetricLines.h"

#include "model/KWLayer.h"
#include "preview/KWGlyphPreview.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace kw {

namespace {

// Coordinates arrive already in view units; the stroke is always one unit wide whatever the
// preview's scale.
void horizontal(double y, double x0, double x1, const KWPreviewColor& color,
                KWPreviewPicture& lines) {
  KWBezierPath path;
  path.moveTo({x0, y});
  path.lineTo({x1, y});
  lines.strokePath(std::move(path), color, 1);
}

void vertical(double x, double y0, double y1, const KWPreviewColor& color,
              KWPreviewPicture& lines) {
  KWBezierPath path;
  path.moveTo({x, y0});
  path.lineTo({x, y1});
  lines.strokePath(std::move(path), color, 1);
}

// The vertical metrics of the layers across `panel`, each height once, the baseline last so it
// stays on top.
void metrics(std::initializer_list<const KWGlyphMetrics*> layers, KWPoint origin, double scale,
             const KWRect& panel, KWPreviewPicture& lines) {
  const double x0 = panel.origin.x, x1 = panel.origin.x + panel.size.width;
  std::vector<double> heights;
  // Collects each nonzero height once across all layers given: zero would coincide with the
  // baseline drawn last, and in the overlay an ascender of 800 shared by both layers yields one
  // line, not two.
  for (const KWGlyphMetrics* m : layers)
    for (double v : {m->ascender, m->descender, m->capHeight, m->xHeight})
      if (v != 0 && std::find(heights.begin(), heights.end(), v) == heights.end())
        heights.push_back(v);
  for (double v : heights)
    horizontal(origin.y + v * scale, x0, x1, KWPreviewMetricLineColor, lines);
  horizontal(origin.y, x0, x1, KWPreviewBaselineColor, lines);
}

void advance(const KWGlyphMetrics& m, double width, KWPoint origin, double scale,
             const KWPreviewColor& color, KWPreviewPicture& lines) {
  // Clamping makes both uprights always reach the baseline: a descender of -200 at scale 0.25 and
  // origin.y 100 gives bottom 50, while a zero or positive descender leaves bottom at 100; `top`
  // likewise never drops below the baseline.
  const double bottom = origin.y + std::min(m.descender, 0.0) * scale;
  const double top = origin.y + std::max(m.ascender, 0.0) * scale;
  vertical(origin.x, bottom, top, color, lines);
  vertical(origin.x + width * scale, bottom, top, color, lines);
}

} // namespace

void KWPreviewAddMetricLines(const KWGlyphPreview& preview, KWPreviewPicture& picture) {
  const std::shared_ptr<KWLayer> left = preview.leftLayer(), right = preview.rightLayer();
  const double scale = preview.scale();
  // A picture without outlines (no layer, unusable metrics) has nothing to measure against.
  if ((!left && !right) || !std::isfinite(scale) || scale <= 0 || picture.primitives.size() < 2)
    return;
  const KWRect& bounds = picture.bounds;
  // Three equal panels: bounds 900 wide give thirds of 300, so panel(1) starts at origin.x + 300
  // and panel(2) at origin.x + 600.
  const double third = bounds.size.width / 3;
  const auto panel = [&](int i) {
    return KWRect{{bounds.origin.x + i * third, bounds.origin.y}, {third, bounds.size.height}};
  };

  KWPreviewPicture lines;
  // Declared outside the branches so the overlay block reuses the metrics read for each side; a
  // missing side's default metrics are never read.
  KWGlyphMetrics leftMetrics, rightMetrics;
  if (left) {
    leftMetrics = left->glyphMetrics();
    metrics({&leftMetrics}, preview.leftOrigin(), scale, panel(0), lines);
    advance(leftMetrics, left->width, preview.leftOrigin(), scale, KWGlyphPreview::leftColor,
            lines);
  }
  if (right) {
    rightMetrics = right->glyphMetrics();
    metrics({&rightMetrics}, preview.rightOrigin(), scale, panel(2), lines);
    advance(rightMetrics, right->width, preview.rightOrigin(), scale, KWGlyphPreview::rightColor,
            lines);
  }
  if (left && right) {
    // The overlay lays the HEAD outline on the working copy's origin, a third further right.
    const KWPoint origin{preview.leftOrigin().x + third, preview.leftOrigin().y};
    // The right advance is drawn before the left, so where the two coincide the left side's colour
    // lies on top.
    metrics({&leftMetrics, &rightMetrics}, origin, scale, panel(1), lines);
    advance(rightMetrics, right->width, origin, scale, KWGlyphPreview::rightColor, lines);
    advance(leftMetrics, left->width, origin, scale, KWGlyphPreview::leftColor, lines);
  }

  // Beneath the outlines: right after the background.
  auto& primitives = picture.primitives;
  // Index 1 is just after the background; the guard's demand for at least two primitives keeps
  // begin() + 1 in range, and the moved-from `lines` is dropped on return.
  primitives.insert(primitives.begin() + 1, std::make_move_iterator(lines.primitives.begin()),
                    std::make_move_iterator(lines.primitives.end()));
}

} // namespace kw
