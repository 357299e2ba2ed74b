/*
 * Holds a glyph preview, a kerning preview and the selected difference nodes, and paints whichever
 * tab was chosen last. Each show call sets up its preview, hands it the stored nodes and switches
 * the tab; setting nodes updates both previews, so a later tab switch needs no resend. Painting
 * asks the chosen preview for a picture of the widget's size and draws it with the palette from
 * the widget's colours.
 */
#include "ui/KWPreviewWidget.h"

#include "ui/KWPreviewPainter.h"

#include <QPainter>

namespace kw {

KWPreviewWidget::KWPreviewWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("PreviewView");
  // Every pixel is painted on each frame.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void KWPreviewWidget::showGlyph(const std::shared_ptr<KWLayer>& leftLayer,
                                const std::shared_ptr<KWLayer>& rightLayer) {
  glyph_.setLeftLayer(leftLayer);
  glyph_.setRightLayer(rightLayer);
  // Stored nodes are reused, so nodes set before the tab switch still apply.
  glyph_.setDifferenceObjects(differenceObjects_);
  tab_ = Tab::Glyph;
  update();
}

void KWPreviewWidget::showKerning(const std::shared_ptr<KWFont>& leftFont,
                                  const std::shared_ptr<KWFont>& rightFont,
                                  const std::shared_ptr<KWFontMaster>& leftMaster,
                                  const std::shared_ptr<KWFontMaster>& rightMaster) {
  kerning_.setFonts(leftFont, rightFont);
  kerning_.setMasters(leftMaster, rightMaster);
  kerning_.setDifferenceObjects(differenceObjects_);
  tab_ = Tab::Kerning;
  update();
}

void KWPreviewWidget::setDifferenceObjects(KWDifferenceList nodes) {
  differenceObjects_ = std::move(nodes);
  glyph_.setDifferenceObjects(differenceObjects_);
  // The hidden preview is updated too, so it is current when its tab is shown.
  kerning_.setDifferenceObjects(differenceObjects_);
  update();
}

void KWPreviewWidget::clear() {
  tab_ = Tab::None;
  // Resetting to default previews drops the layers and fonts they held.
  glyph_ = KWGlyphPreview();
  kerning_ = KWKerningPreview();
  differenceObjects_.clear();
  update();
}

QString KWPreviewWidget::selectedTabIdentifier() const {
  switch (tab_) {
  case Tab::Glyph:
    return KWPreviewTabGlyph;
  case Tab::Kerning:
    return KWPreviewTabKerning;
  case Tab::None:
    break;
  }
  return {};
}

KWPreviewPicture KWPreviewWidget::picture() {
  const KWRect bounds{{0, 0}, {static_cast<double>(width()), static_cast<double>(height())}};
  switch (tab_) {
  case Tab::Glyph:
    return glyph_.draw(bounds);
  case Tab::Kerning:
    return kerning_.draw(bounds);
  case Tab::None:
    break;
  }
  // With no tab, the picture is only a background fill over the full bounds, so the opaque widget
  // still covers every pixel.
  KWPreviewPicture empty;
  empty.bounds = bounds;
  empty.fillRect(bounds, KWPreviewColor::named(KWPreviewColorRole::Background));
  return empty;
}

void KWPreviewWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  KWPaintPreviewPicture(painter, picture(), KWPreviewPaletteFromQt(palette()));
}

} // namespace kw
