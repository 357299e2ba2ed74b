#pragma once
// The preview pane: the glyph preview or the kerning preview (the two tabs below) of the
// selected differences, painted with QPainter from the pictures the Qt-free previews
// compute. The glyph preview takes the window's colour scheme for its background, outlines and
// overlap; the kerning preview is black on white in any scheme.
//
// The difference view controller chooses what to show:
//   preview->showGlyph(leftLayer, rightLayer);
//   preview->showKerning(leftFont, rightFont, leftMaster, rightMaster);
//   preview->setDifferenceObjects(selectedNodes);
// Models are held weakly: a preview whose documents went away shows its background only.

#include "difference/KWDifferenceBase.h"
#include "preview/KWGlyphPreview.h"
#include "preview/KWKerningPreview.h"

#include <QWidget>

namespace kw {

class KWFont;
class KWFontMaster;
class KWLayer;

// The identifiers of the pane's two tabs.
inline constexpr const char* KWPreviewTabGlyph = "Glyph";
inline constexpr const char* KWPreviewTabKerning = "Kerning";

class KWPreviewWidget : public QWidget {
  Q_OBJECT
public:
  explicit KWPreviewWidget(QWidget* parent = nullptr);

  // Selects the glyph tab with these layers (either may be null) and the current differences.
  void showGlyph(const std::shared_ptr<KWLayer>& leftLayer,
                 const std::shared_ptr<KWLayer>& rightLayer);
  // Selects the kerning tab with these fonts and masters and the current differences.
  void showKerning(const std::shared_ptr<KWFont>& leftFont,
                   const std::shared_ptr<KWFont>& rightFont,
                   const std::shared_ptr<KWFontMaster>& leftMaster,
                   const std::shared_ptr<KWFontMaster>& rightMaster);
  // The nodes to preview (the selected differences); redraws the shown preview.
  void setDifferenceObjects(KWDifferenceList nodes);
  const KWDifferenceList& differenceObjects() const { return differenceObjects_; }
  // Nothing to preview: background only.
  void clear();

  // The shown tab's identifier, or empty when nothing is shown.
  QString selectedTabIdentifier() const;
  // The previews as they are set up: what each would draw.
  const KWGlyphPreview& glyphPreview() const { return glyph_; }
  const KWKerningPreview& kerningPreview() const { return kerning_; }
  // The picture for the widget's current size, as painted.
  KWPreviewPicture picture();

  QSize sizeHint() const override { return {600, 200}; }
  QSize minimumSizeHint() const override { return {150, 60}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  enum class Tab { None, Glyph, Kerning };
  Tab tab_ = Tab::None;
  KWDifferenceList differenceObjects_;
  KWGlyphPreview glyph_;
  KWKerningPreview kerning_;
};

} // namespace kw
