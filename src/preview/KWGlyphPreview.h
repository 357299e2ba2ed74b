#pragma once
// The glyph preview: one layer in its two versions, the working copy (left panel) and HEAD (right
// panel), and in the middle panel both outlines laid over each other, with what only one version
// covers in that version's colour. Elements of the selected differences are marked on the side
// panels. Computes the picture only; a back end draws it.

#include "difference/KWDifferenceBase.h"
#include "model/KWGlyphMetrics.h"
#include "preview/KWPreviewPicture.h"

#include <memory>

namespace kw {

class KWLayer;
class KWElement;

class KWGlyphPreview {
public:
  static constexpr KWPreviewColor leftColor =
      KWPreviewColor::fixed(70 / 255.0, 170 / 255.0, 95 / 255.0, 0.8);
  static constexpr KWPreviewColor rightColor =
      KWPreviewColor::fixed(170 / 255.0, 70 / 255.0, 110 / 255.0, 0.8);
  // Behind every point mark, so that marks stay visible on the outline.
  static constexpr KWPreviewColor handleFrameColor = KWPreviewColor::fixed(1, 1, 1, 0.8);

  std::shared_ptr<KWLayer> leftLayer() const { return leftLayer_.lock(); }
  std::shared_ptr<KWLayer> rightLayer() const { return rightLayer_.lock(); }
  void setLeftLayer(const std::shared_ptr<KWLayer>& layer) { leftLayer_ = layer; }
  void setRightLayer(const std::shared_ptr<KWLayer>& layer) { rightLayer_ = layer; }
  const KWDifferenceList& differenceObjects() const { return differenceObjects_; }
  void setDifferenceObjects(KWDifferenceList nodes) { differenceObjects_ = std::move(nodes); }

  // View units per font unit for the taller of both layers' vertical metrics in `frame`; the
  // combined ascender and descender are written into `metrics`. A missing layer is null.
  static double scaleForMetrics(const KWGlyphMetrics* left, const KWGlyphMetrics* right,
                                const KWRect& frame, KWGlyphMetrics& metrics);
  // Where a layer `width` wide has its origin in a panel: advance centred, baseline 1.25
  // descender depths above the panel's bottom.
  static KWPoint originForLayer(double width, const KWRect& frame, const KWGlyphMetrics& metrics);
  // The empty sign in the middle 40 % of a panel.
  static void drawEmpty(const KWRect& panel, KWPreviewPicture& picture);

  // The whole picture for a view with these bounds. Layers follow the selected differences
  // (for this and later pictures); scale and origins are kept for the marks.
  KWPreviewPicture draw(const KWRect& bounds);

  double scale() const { return scale_; }
  KWPoint leftOrigin() const { return leftOrigin_; }
  KWPoint rightOrigin() const { return rightOrigin_; }

  // Marks for one element (node, anchor or component; others get none) at view height `height`.
  static void drawElement(const KWElement& element, const KWAffineTransform& transform,
                          const KWPreviewColor& color, double height, KWPreviewPicture& picture);

private:
  void followSelection();
  void drawSelectedItems(double height, KWPreviewPicture& picture) const;

  std::weak_ptr<KWLayer> leftLayer_, rightLayer_;
  KWDifferenceList differenceObjects_;
  double scale_ = 0;
  KWPoint leftOrigin_, rightOrigin_;
};

} // namespace kw
