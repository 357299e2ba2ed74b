#pragma once
// The kerning preview: one kerning pair set twice between context glyphs, on the left half as the
// working copy kerns it and on the right half as HEAD does, each kerning value shown as a
// translucent band (yellow positive, blue negative). Computes the picture only.

#include "difference/KWDifferenceBase.h"
#include "model/KWGlyphMetrics.h"
#include "preview/KWPreviewPicture.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kw {

class KWDifferenceKerning;
class KWFont;
class KWFontMaster;
class KWGlyph;
class KWLayer;

// Glyphs to set in a row; a null entry stands for a glyph that cannot be found.
using KWSampleSequence = std::vector<std::shared_ptr<KWGlyph>>;

class KWKerningPreview {
public:
  static constexpr KWPreviewColor positiveKerningColor =
      KWPreviewColor::fixed(static_cast<double>(0.95f), static_cast<double>(0.86f),
                            static_cast<double>(0.2f), static_cast<double>(0.2f));
  static constexpr KWPreviewColor negativeKerningColor =
      KWPreviewColor::fixed(static_cast<double>(0.11f), static_cast<double>(0.62f),
                            static_cast<double>(0.82f), static_cast<double>(0.2f));
  static constexpr KWPreviewColor glyphColor = KWPreviewColor::fixed(0, 0, 0, 1);
  static constexpr KWPreviewColor backgroundColor = KWPreviewColor::fixed(1, 1, 1, 1);
  // Where a glyph cannot be found: this many font units, no kerning on either side.
  static constexpr double placeholderWidth = 500;

  std::shared_ptr<KWFont> leftFont() const { return leftFont_.lock(); }
  std::shared_ptr<KWFont> rightFont() const { return rightFont_.lock(); }
  std::shared_ptr<KWFontMaster> leftMaster() const { return leftMaster_.lock(); }
  std::shared_ptr<KWFontMaster> rightMaster() const { return rightMaster_.lock(); }
  void setFonts(const std::shared_ptr<KWFont>& left, const std::shared_ptr<KWFont>& right) {
    leftFont_ = left;
    rightFont_ = right;
  }
  void setMasters(const std::shared_ptr<KWFontMaster>& left,
                  const std::shared_ptr<KWFontMaster>& right) {
    leftMaster_ = left;
    rightMaster_ = right;
  }
  // Only the first node counts (or the first child of a first node that is a group).
  const KWDifferenceList& differenceObjects() const { return differenceObjects_; }
  void setDifferenceObjects(KWDifferenceList nodes) { differenceObjects_ = std::move(nodes); }

  // A glyph id, or a group key ("@MMK_L_" first member, "@MMK_R_" second member) resolved to
  // the glyph of the group's name when it is in the group, else the first member in font order.
  static std::shared_ptr<KWGlyph> glyphForGroupID(const std::string& key, const KWFont& font);
  // Left context, first member, second member, right context; the context glyphs match the case
  // of their neighbour (H, Cyrillic En, Greek Eta or "|" beside uppercase, else n, en, mu or "|").
  static KWSampleSequence dazuraForFirstKey(const std::optional<std::string>& firstKey,
                                            const std::optional<std::string>& secondKey,
                                            const KWFont& font);
  static double scaleForMetrics(const KWFontMaster* left, const KWFontMaster* right,
                                const KWRect& frame, KWGlyphMetrics& metrics);

  // Sets `sequence` centred into `rect` with `master`'s layers and kerning.
  void drawDazura(const KWSampleSequence& sequence, const KWRect& rect, const KWFontMaster& master,
                  uint8_t direction, KWPreviewPicture& picture) const;
  // Draw one layer or one kerning band at the pen; both return the advanced pen.
  KWPoint drawLayer(const KWLayer* layer, KWPoint pen, KWPreviewPicture& picture) const;
  KWPoint drawKerningRect(double kerning, KWPoint pen, const KWGlyphMetrics& metrics,
                          KWPreviewPicture& picture) const;

  // The pair the picture shows: the first node, or the first child of a first node that is a
  // group; none when that is no kerning pair.
  std::shared_ptr<KWDifferenceKerning> shownPair() const;
  // The masters the picture is drawn with: the shown pair's own, else those set.
  std::pair<std::shared_ptr<KWFontMaster>, std::shared_ptr<KWFontMaster>> drawnMasters() const;

  // A sample wider than its half of `bounds` is drawn smaller, so it is never cut.
  KWPreviewPicture draw(const KWRect& bounds);

  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
  const KWGlyphMetrics& metrics() const { return metrics_; }
  void setMetrics(const KWGlyphMetrics& metrics) { metrics_ = metrics; }

private:
  std::weak_ptr<KWFont> leftFont_, rightFont_;
  std::weak_ptr<KWFontMaster> leftMaster_, rightMaster_;
  KWDifferenceList differenceObjects_;
  double scale_ = 0;
  KWGlyphMetrics metrics_;
};

} // namespace kw
