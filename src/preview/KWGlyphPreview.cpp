/*
 * Builds the glyph preview picture in three equal panels: the working-copy layer on the left, the
 * HEAD layer on the right, and both outlines moved into the middle panel over each other. draw is
 * the entry point. It first lets the selected differences pick the layers, then derives one shared
 * scale from both layers' metrics so that both versions appear at the same size. It places each
 * layer with originForLayer and finally marks the selected elements. draw writes scale_,
 * leftOrigin_ and rightOrigin_, and drawSelectedItems reads them, so marks belong after the
 * outlines in the same call.
 */
#include "preview/KWGlyphPreview.h"

#include "base/KWLog.h"
#include "model/KWAnchor.h"
#include "model/KWComponent.h"
#include "model/KWLayer.h"
#include "model/KWNode.h"

#include <algorithm>
#include <cmath>

namespace kw {

namespace {

// The height factor leaves room above and below the metrics; single precision as it always was.
constexpr double kHeightFactor = static_cast<double>(1.3f);
// Besides feeding std::min, this value is also the x of the origin originForLayer returns when the
// scale is NaN.
constexpr double kNoDescender = 9223372036854775808.0; // 2^63: a missing layer never wins

std::shared_ptr<KWElement> elementOf(const Value& value) {
  return value.objectAs<KWElement>();
}

std::shared_ptr<KWLayer> layerOf(const Value& value) {
  auto element = elementOf(value);
  return element ? element->layer() : nullptr;
}

} // namespace

// The ascender is the higher of both and the descender the lower. A missing side adds 0 and
// kNoDescender, so it never changes the result. Example: ascender 800 and descender -200 in a
// frame 390 high give 390 / (1000 × 1.3) = 0.3.
double KWGlyphPreview::scaleForMetrics(const KWGlyphMetrics* left, const KWGlyphMetrics* right,
                                       const KWRect& frame, KWGlyphMetrics& metrics) {
  const double ascender = std::max(left ? left->ascender : 0.0, right ? right->ascender : 0.0);
  const double descender =
      std::min(left ? left->descender : kNoDescender, right ? right->descender : kNoDescender);
  metrics.ascender = ascender;
  metrics.descender = descender;
  return frame.size.height / ((ascender - descender) * kHeightFactor);
}

KWPoint KWGlyphPreview::originForLayer(double width, const KWRect& frame,
                                       const KWGlyphMetrics& metrics) {
  // The scale is recomputed from the panel rather than passed in. draw's panels are as high as its
  // bounds, so this equals draw's scale_.
  const double s = frame.size.height / ((metrics.ascender - metrics.descender) * kHeightFactor);
  if (std::isnan(s))
    return {kNoDescender, 0};
  const double x = frame.origin.x + (frame.size.width - width * s) / 2;
  // With scale 0.3, a 600-unit advance in a 300-wide panel gives x = 60 past the panel's left
  // edge. A descender of -200 gives y = round(-1.25 × -200 × 0.3) = 75 above its bottom. Rounding
  // through float keeps y on a whole view unit.
  const double y = frame.origin.y + std::round(static_cast<float>(-1.25 * metrics.descender * s));
  return {x, y};
}

void KWGlyphPreview::drawEmpty(const KWRect& panel, KWPreviewPicture& picture) {
  KWRect inner = panel;
  inner.origin.x += panel.size.width * 0.3;
  inner.origin.y += panel.size.height * 0.3;
  inner.size.width *= 0.4;
  inner.size.height *= 0.4;
  KWPreviewDrawEmptySign(inner, picture);
}

void KWGlyphPreview::followSelection() {
  // Each side on its own: a difference present on one side only still shows that side's layer.
  for (const KWDifferenceRef& node : differenceObjects_) {
    // Nodes are read in order, so when several selected differences carry layers, the last one per
    // side is kept. A side that none of them carries keeps the layer it had.
    if (!node)
      continue;
    if (auto layer = layerOf(node->leftValue()))
      leftLayer_ = layer;
    if (auto layer = layerOf(node->rightValue()))
      rightLayer_ = layer;
  }
}

KWPreviewPicture KWGlyphPreview::draw(const KWRect& bounds) {
  KWPreviewPicture picture;
  picture.bounds = bounds;
  picture.fillRect(bounds, KWPreviewColor::named(KWPreviewColorRole::Background));

  const double X = bounds.origin.x, Y = bounds.origin.y;
  const double W = bounds.size.width, H = bounds.size.height;
  const KWRect leftPanel{{X, Y}, {W / 3, H}};
  const KWRect rightPanel{{X + 2 * W / 3, Y}, {W / 3, H}};

  followSelection();
  const std::shared_ptr<KWLayer> left = leftLayer(), right = rightLayer();
  if (!left && !right)
    return picture;

  KWGlyphMetrics leftMetrics, rightMetrics, metrics;
  if (left)
    leftMetrics = left->glyphMetrics();
  if (right)
    rightMetrics = right->glyphMetrics();
  scale_ = scaleForMetrics(left ? &leftMetrics : nullptr, right ? &rightMetrics : nullptr, bounds,
                           metrics);
  // The height between the metrics, not their sum, is what must not vanish: a font whose
  // ascender mirrors its descender is valid.
  if (!std::isfinite(scale_) || std::fabs(scale_) < 0.001 ||
      std::fabs(metrics.ascender - metrics.descender) < 1) {
    KWLog("-[KWDrawDazuraView drawRect:]", "invalid metrics");
    return picture;
  }

  const auto text = KWPreviewColor::named(KWPreviewColorRole::Text);
  KWBezierPath leftOutline, rightOutline;
  if (left) {
    leftOrigin_ = originForLayer(left->width, leftPanel, metrics);
    const KWAffineTransform t = KWPreviewTransform(leftOrigin_, scale_);
    leftOutline = left->drawBezierPath().transformed(t);
    picture.fillPath(leftOutline, text);
    picture.strokePath(left->drawOpenBezierPath().transformed(t), text, 0.5);
    // After being drawn in the left panel, the scaled left outline is moved one panel to the
    // right, into the middle panel.
    leftOutline.transform({1, 0, 0, 1, W / 3, 0});
  } else {
    drawEmpty(leftPanel, picture);
  }
  if (right) {
    rightOrigin_ = originForLayer(right->width, rightPanel, metrics);
    const KWAffineTransform t = KWPreviewTransform(rightOrigin_, scale_);
    rightOutline = right->drawBezierPath().transformed(t);
    picture.fillPath(rightOutline, text);
    picture.strokePath(right->drawOpenBezierPath().transformed(t), text, 0.5);
    // This shifts the right outline so its origin lands at leftOrigin_.x + W / 3, where the left
    // outline's origin now is, so both share one origin in the middle panel. Example: origins 60
    // and 460 with W 900 give a shift of 60 + 300 - 460 = -100, moving 460 to 360.
    rightOutline.transform({1, 0, 0, 1, leftOrigin_.x + W / 3 - rightOrigin_.x, 0});
  } else {
    drawEmpty(rightPanel, picture);
  }

  // The overlay is drawn only with both layers. Both outlines are first filled grey, then each
  // side's colour is laid over the other's outline. The outlines are moved from only in the last
  // call, after their final read.
  if (left && right) {
    picture.fillRect({{X, Y}, {8, H}}, leftColor);
    picture.fillRect({{X + W - 8, Y}, {8, H}}, rightColor);
    const auto overlap = KWPreviewColor::named(KWPreviewColorRole::SecondaryLabel);
    picture.fillPath(leftOutline, overlap);
    picture.fillPath(rightOutline, overlap);
    picture.fillOutside(rightOutline, leftOutline, rightColor);
    picture.fillOutside(std::move(leftOutline), std::move(rightOutline), leftColor);
  }

  drawSelectedItems(H, picture);
  return picture;
}

void KWGlyphPreview::drawElement(const KWElement& element, const KWAffineTransform& transform,
                                 const KWPreviewColor& color, double height,
                                 KWPreviewPicture& picture) {
  // Mark size grows with the view. Height 400 gives s = 4: an on-curve square of 8 × 8 with a 6 ×
  // 6 coloured inside, or an off-curve circle of radius 3.5 with a 2.5 coloured inside. The white
  // frame is drawn first in each case.
  const double s = height / 200 + 2;
  if (auto* node = dynamic_cast<const KWNode*>(&element)) {
    const KWPoint p = transform.apply(node->position());
    if (!node->data.isOnCurve()) {
      picture.fillPath(KWPreviewCircle(p, s - 0.5), handleFrameColor);
      picture.fillPath(KWPreviewCircle(p, s - 1.5), color);
    } else {
      picture.fillPath(KWPreviewRectPath({{p.x - s, p.y - s}, {2 * s, 2 * s}}), handleFrameColor);
      picture.fillPath(KWPreviewRectPath({{p.x - s + 1, p.y - s + 1}, {2 * s - 2, 2 * s - 2}}),
                       color);
    }
  } else if (auto* anchor = dynamic_cast<const KWAnchor*>(&element)) {
    const KWPoint p = transform.apply(anchor->position);
    KWBezierPath cross;
    cross.moveTo({p.x - 3, p.y - 3});
    cross.lineTo({p.x + 3, p.y + 3});
    cross.moveTo({p.x - 3, p.y + 3});
    cross.lineTo({p.x + 3, p.y - 3});
    picture.strokePath(cross, handleFrameColor, 3);
    picture.strokePath(std::move(cross), color, 1.2);
  } else if (auto* component = dynamic_cast<const KWComponent*>(&element)) {
    picture.fillPath(component->bezierPath().transformed(transform), color);
    picture.strokePath(component->openBezierPath().transformed(transform), color, 1.5);
  }
}

void KWGlyphPreview::drawSelectedItems(double height, KWPreviewPicture& picture) const {
  std::vector<std::shared_ptr<KWElement>> leftItems, rightItems;
  for (const KWDifferenceRef& node : differenceObjects_) {
    if (!node)
      continue;
    if (auto element = elementOf(node->leftValue()))
      leftItems.push_back(std::move(element));
    if (auto element = elementOf(node->rightValue()))
      rightItems.push_back(std::move(element));
  }
  // These transforms use the scale and origins that draw stored just before, so the marks line up
  // with the outlines only when called from draw.
  const KWAffineTransform leftTransform = KWPreviewTransform(leftOrigin_, scale_);
  const KWAffineTransform rightTransform = KWPreviewTransform(rightOrigin_, scale_);
  for (const auto& element : leftItems)
    drawElement(*element, leftTransform, leftColor, height, picture);
  for (const auto& element : rightItems)
    drawElement(*element, rightTransform, rightColor, height, picture);
}

} // namespace kw
