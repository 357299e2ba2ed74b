/*
 * Builds the text labels placed above the glyph and kerning previews, each centred over its panel
 * or half. The kerning labels call drawnMasters on a preview built here, so the master named in a
 * label is the one the picture is drawn with.
 */
#include "preview/KWPreviewLabels.h"

#include "difference/KWDifferenceKerning.h"
#include "difference/KWDifferenceRowTitles.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWLayer.h"
#include "preview/KWKerningPreview.h"

namespace kw {

namespace {

// Room for one line of text below the picture's top edge.
constexpr double kLabelDrop = 18;

std::string layerName(const KWLayer& layer) {
  // A master's own layer may carry a name of its own; the master is what a reader knows it by.
  if (auto master = layer.master(); master && layer.layerId == master->id)
    return master->nameUI();
  return layer.nameUI();
}

KWPreviewSVGLabel above(const KWRect& bounds, double centreX, std::string text) {
  // y is the picture's top edge less kLabelDrop, as y grows upward. A picture 300 high at y 0 puts
  // its labels at 282.
  return {{centreX, bounds.origin.y + bounds.size.height - kLabelDrop},
          std::move(text),
          KWPreviewSVGLabel::Middle};
}

} // namespace

std::vector<KWPreviewSVGLabel> KWGlyphPreviewLabels(const KWRect& bounds,
                                                    const std::shared_ptr<KWLayer>& left,
                                                    const std::shared_ptr<KWLayer>& right,
                                                    const KWPreviewSides& sides) {
  // Centres at one half, one and a half and two and a half thirds match the glyph preview's three
  // panels. The middle label appears only when both layers exist, as the overlay does.
  const double third = bounds.size.width / 3;
  const double x = bounds.origin.x;
  auto side = [&](const std::shared_ptr<KWLayer>& layer, const std::string& name) {
    return layer ? name + " · " + layerName(*layer) : "not in " + name;
  };
  std::vector<KWPreviewSVGLabel> labels{above(bounds, x + third / 2, side(left, sides.left))};
  if (left && right)
    labels.push_back(above(bounds, x + 1.5 * third, "overlay"));
  labels.push_back(above(bounds, x + 2.5 * third, side(right, sides.right)));
  return labels;
}

std::vector<KWPreviewSVGLabel>
KWKerningPreviewLabels(const KWRect& bounds, const std::shared_ptr<KWFont>& leftFont,
                       const std::shared_ptr<KWFont>& rightFont,
                       const std::shared_ptr<KWDifferenceKerning>& pair,
                       const KWPreviewSides& sides) {
  // The masters the picture is drawn with, chosen as the picture chooses them.
  KWKerningPreview preview;
  preview.setFonts(leftFont, rightFont);
  auto first = [](const std::shared_ptr<KWFont>& font) {
    return font && !font->fontMasters().empty() ? font->fontMasters().front() : nullptr;
  };
  // Each font's first master is the fallback, as KWChoosePreview also takes the first master; the
  // pair's own masters override it.
  preview.setMasters(first(leftFont), first(rightFont));
  if (pair)
    preview.setDifferenceObjects({pair});
  const auto [leftMaster, rightMaster] = preview.drawnMasters();

  auto side = [&](const std::string& name, const std::shared_ptr<KWFontMaster>& master,
                  const std::optional<std::string>& display) {
    std::string text = name;
    if (master)
      text += " · " + master->nameUI();
    if (pair) {
      const std::optional<std::string> value = KWShownValue(display);
      // An absent value and KWValueNotSet both read as "no kerning". Without a pair, no value part
      // is added at all.
      text += ": " + (value && *value != KWValueNotSet ? *value : std::string("no kerning"));
    }
    return text;
  };
  const double half = bounds.size.width / 2;
  return {
      above(bounds, bounds.origin.x + half / 2,
            side(sides.left, leftMaster, pair ? pair->leftValueDisplayString() : std::nullopt)),
      above(bounds, bounds.origin.x + 1.5 * half,
            side(sides.right, rightMaster, pair ? pair->rightValueDisplayString() : std::nullopt))};
}

} // namespace kw
