/*
 * Sets a kerning pair as a row of glyphs for each side of the preview and draws each kerning value
 * as a coloured band. draw picks the shown pair and each side's master, then computes one scale
 * from both masters' default metrics. It builds each side's row with dazuraForFirstKey, shrinks
 * the scale when a row would not fit its half, and hands each row to drawDazura. drawDazura walks
 * the row with a pen, alternating drawLayer and drawKerningRect, each returning the moved pen.
 * draw sets scale_ and metrics_, and the drawing methods read them.
 */
#include "preview/KWKerningPreview.h"

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKerning.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWKerning.h"
#include "model/KWLayer.h"
#include "model/KWTolerances.h"

#include <algorithm>
#include <cmath>

namespace kw {

namespace {

constexpr double kHeightFactor = static_cast<double>(1.3f);
// Lookups above this mean "no kerning". Measuring and drawing use the same limit, so the row
// is centred as it is drawn.
constexpr double kNoKerningAbove = 30000;
// The share of its half a sample may take, leaving a margin between the two samples.
constexpr double kSampleFill = 0.92;

std::shared_ptr<KWGlyph> contextGlyph(const KWGlyph& neighbour, const KWFont& font) {
  static const char* const upper[] = {"0048", "041D", "0397", "007C"};
  static const char* const lower[] = {"006E", "043D", "03BC", "007C"};
  // Any subCategory other than exactly "Uppercase" takes the lowercase list. The first code point
  // the font has a glyph for wins; a font with none of them gets no context glyph.
  const auto& list = neighbour.subCategory == "Uppercase" ? upper : lower;
  for (const char* unicode : list)
    if (auto glyph = font.glyphForUnicode(unicode))
      return glyph;
  return nullptr;
}

std::shared_ptr<KWLayer> layerFor(const KWGlyph& glyph, const std::string& masterId) {
  return glyph.layerForId(masterId);
}

// Kerning as set between two entries: none beside a placeholder.
double kerningBetween(const KWFont* font, const std::string& masterId, const KWGlyph* previous,
                      const KWGlyph* current, uint8_t direction) {
  if (!font || !previous || !current)
    return 0;
  const double k = font->kerningForFontMasterID(masterId, previous, current, direction);
  return k > kNoKerningAbove ? 0 : k;
}

double advanceOf(const KWGlyph* glyph, const std::string& masterId) {
  // A missing glyph measures placeholderWidth, the same width drawDazura gives its empty sign. A
  // glyph without a layer for this master counts 0, since drawLayer then draws nothing and leaves
  // the pen where it was.
  if (!glyph)
    return KWKerningPreview::placeholderWidth;
  auto layer = layerFor(*glyph, masterId);
  return layer ? layer->width : 0;
}

// The width of a sample as set, in font units: advances and the kerning between them.
double sampleWidth(const KWSampleSequence& sequence, const KWFontMaster& master,
                   uint8_t direction) {
  const std::shared_ptr<KWFont> font = master.font();
  double total = 0;
  // Example: n, A, V, n with advances 500, 600, 600, 500 and -80 between A and V give 2120.
  // Kerning is added only between neighbours, so a row of k entries adds k - 1 kerning values.
  for (size_t i = 0; i < sequence.size(); ++i) {
    total += advanceOf(sequence[i].get(), master.id);
    if (i + 1 < sequence.size())
      total += kerningBetween(font.get(), master.id, sequence[i].get(), sequence[i + 1].get(),
                              direction);
  }
  return total;
}

} // namespace

std::shared_ptr<KWGlyph> KWKerningPreview::glyphForGroupID(const std::string& key,
                                                           const KWFont& font) {
  const bool first = key.starts_with(KWFirstGroupPrefix);
  const bool second = key.starts_with(KWSecondGroupPrefix);
  if (!first && !second)
    return font.glyphForId(key);
  auto inGroup = [&](const KWGlyph& glyph) {
    // A first-member key is matched against each glyph's right group and a second-member key
    // against its left group; the whole key, prefix included, is compared.
    return (first ? glyph.rightKerningGroupId() : glyph.leftKerningGroupId()) == key;
  };
  // Both prefixes have the same length, so cutting the first one's length yields the name after
  // either; "@MMK_L_A" gives "A".
  const std::string name = key.substr(std::string_view(KWFirstGroupPrefix).size());
  if (auto glyph = font.glyphForName(name); glyph && inGroup(*glyph))
    return glyph;
  for (const auto& glyph : font.dazura())
    if (glyph && inGroup(*glyph))
      return glyph;
  return nullptr;
}

KWSampleSequence KWKerningPreview::dazuraForFirstKey(const std::optional<std::string>& firstKey,
                                                     const std::optional<std::string>& secondKey,
                                                     const KWFont& font) {
  KWSampleSequence sequence;
  if (firstKey) {
    if (auto glyph = glyphForGroupID(*firstKey, font)) {
      // The context goes before the first member and after the second, giving context, first,
      // second, context. A key that resolves to nothing leaves a null placeholder without context.
      // With only one key set, the row holds that member and its context.
      sequence.push_back(glyph);
      if (auto context = contextGlyph(*glyph, font))
        sequence.insert(sequence.begin(), context);
    } else {
      sequence.push_back(nullptr);
    }
  }
  if (secondKey) {
    if (auto glyph = glyphForGroupID(*secondKey, font)) {
      sequence.push_back(glyph);
      if (auto context = contextGlyph(*glyph, font))
        sequence.push_back(context);
    } else {
      sequence.push_back(nullptr);
    }
  }
  return sequence;
}

double KWKerningPreview::scaleForMetrics(const KWFontMaster* left, const KWFontMaster* right,
                                         const KWRect& frame, KWGlyphMetrics& metrics) {
  // The first present master sets both values, so a lone master is never compared with the 0
  // starting values. With neither master, both stay 0 and the scale is not finite, which draw
  // rejects.
  double ascender = 0, descender = 0;
  bool any = false;
  for (const KWFontMaster* master : {left, right}) {
    if (!master)
      continue;
    ascender = any ? std::max(ascender, master->defaultAscender()) : master->defaultAscender();
    descender = any ? std::min(descender, master->defaultDescender()) : master->defaultDescender();
    any = true;
  }
  metrics.ascender = ascender;
  metrics.descender = descender;
  return frame.size.height / ((ascender - descender) * kHeightFactor);
}

KWPoint KWKerningPreview::drawLayer(const KWLayer* layer, KWPoint pen,
                                    KWPreviewPicture& picture) const {
  if (!layer)
    return pen;
  const KWAffineTransform t = KWPreviewTransform(pen, scale_);
  picture.fillPath(layer->drawBezierPath().transformed(t), glyphColor);
  KWBezierPath open = layer->drawOpenBezierPath();
  if (!open.isEmpty())
    picture.strokePath(open.transformed(t), glyphColor, 0.5);
  return {pen.x + layer->width * scale_, pen.y};
}

KWPoint KWKerningPreview::drawKerningRect(double kerning, KWPoint pen,
                                          const KWGlyphMetrics& metrics,
                                          KWPreviewPicture& picture) const {
  // The negated comparison also turns away NaN. Values within KWUnitTolerance of zero draw no band
  // and leave the pen where it was.
  if (!(kerning < KWNoKerning) || std::fabs(kerning) <= KWUnitTolerance)
    return pen;
  const double width = kerning * scale_;
  // The band runs from 17 view units below the descender line up to the ascender line. Example:
  // kerning -80 at scale 0.3 gives a band 24 wide starting at pen.x - 24. The pen then moves back
  // 24, so the next glyph is drawn over the band.
  const double bottom = pen.y + metrics.descender * scale_ - 17;
  const double top = pen.y + metrics.ascender * scale_;
  const KWRect band{{std::min(pen.x, pen.x + width), bottom}, {std::fabs(width), top - bottom}};
  picture.fillRect(band, kerning < 0 ? negativeKerningColor : positiveKerningColor);
  return {pen.x + width, pen.y};
}

void KWKerningPreview::drawDazura(const KWSampleSequence& sequence, const KWRect& rect,
                                  const KWFontMaster& master, uint8_t direction,
                                  KWPreviewPicture& picture) const {
  const size_t n = sequence.size();
  if (n < 2)
    return;
  const std::shared_ptr<KWFont> font = master.font();
  const std::string& masterId = master.id;

  const double total = sampleWidth(sequence, master, direction);
  // The scaled row is centred in rect using sampleWidth, the same measure the pen then follows.
  // The baseline starts at the master's descender depth in view units.
  KWPoint pen{rect.origin.x + (rect.size.width - scale_ * total) / 2,
              -master.defaultDescender() * scale_};
  auto drawEntry = [&](const KWGlyph* glyph) {
    if (!glyph) {
      const double side = placeholderWidth * scale_;
      KWPreviewDrawEmptySign({pen, {side, side}}, picture);
      pen.x += side;
      return;
    }
    auto layer = layerFor(*glyph, masterId);
    pen = drawLayer(layer.get(), pen, picture);
  };
  // Each entry is drawn, then the band for its kerning with the next one. A null previous entry
  // gets no band, as sampleWidth adds no kerning beside a placeholder. The last entry has no
  // following kerning and is drawn after the loop.
  for (size_t i = 1; i < n; ++i) {
    const KWGlyph* previous = sequence[i - 1].get();
    drawEntry(previous);
    if (previous)
      pen = drawKerningRect(
          kerningBetween(font.get(), masterId, previous, sequence[i].get(), direction), pen,
          metrics_, picture);
  }
  drawEntry(sequence[n - 1].get());
}

std::shared_ptr<KWDifferenceKerning> KWKerningPreview::shownPair() const {
  KWDifferenceRef node = differenceObjects_.empty() ? nullptr : differenceObjects_.front();
  if (auto group = std::dynamic_pointer_cast<KWDifferenceGroup>(node)) {
    const auto& children = group->children();
    node = children && !children->empty() ? children->front() : nullptr;
  }
  return std::dynamic_pointer_cast<KWDifferenceKerning>(node);
}

std::pair<std::shared_ptr<KWFontMaster>, std::shared_ptr<KWFontMaster>>
KWKerningPreview::drawnMasters() const {
  // A pair belongs to one master on each side: a pair of the second master drawn with the
  // first one's kerning would look unchanged.
  const std::shared_ptr<KWDifferenceKerning> pair = shownPair();
  auto pairMaster = [&](const Value& object, std::shared_ptr<KWFontMaster> fallback) {
    // The pair's side object is used only when it is a master; otherwise, or without a pair, the
    // master set on the preview is used.
    auto master = pair ? object.objectAs<KWFontMaster>() : nullptr;
    return master ? master : fallback;
  };
  return {pairMaster(pair ? pair->leftObject() : Value(), leftMaster()),
          pairMaster(pair ? pair->rightObject() : Value(), rightMaster())};
}

KWPreviewPicture KWKerningPreview::draw(const KWRect& bounds) {
  KWPreviewPicture picture;
  picture.bounds = bounds;
  picture.fillRect(bounds, backgroundColor);

  const std::shared_ptr<KWDifferenceKerning> kerning = shownPair();
  const auto [left, right] = drawnMasters();
  if (!left && !right)
    return picture;
  scale_ = scaleForMetrics(left.get(), right.get(), bounds, metrics_);
  if (!std::isfinite(scale_) || scale_ <= 0 || !kerning)
    return picture;

  const double X = bounds.origin.x, Y = bounds.origin.y;
  const double W = bounds.size.width, H = bounds.size.height;
  KWSampleSequence leftSample, rightSample;
  // A side's row is built only when both its font and its master exist; otherwise the row stays
  // empty and that half stays blank.
  if (auto font = leftFont(); font && left)
    leftSample = dazuraForFirstKey(kerning->leftFirstKey(), kerning->leftSecondKey(), *font);
  if (auto font = rightFont(); font && right)
    rightSample = dazuraForFirstKey(kerning->rightFirstKey(), kerning->rightSecondKey(), *font);
  // A wide pair in a narrow pane is made smaller rather than cut at both ends.
  double widest = 0;
  if (leftSample.size() >= 2)
    widest = sampleWidth(leftSample, *left, kerning->direction());
  if (rightSample.size() >= 2)
    widest = std::max(widest, sampleWidth(rightSample, *right, kerning->direction()));
  const double room = W / 2 * kSampleFill;
  // Example: W 800 gives room 368. A 2120-unit row at scale 0.3 needs 636, so the scale becomes
  // 368 / 2120 ≈ 0.174 for both sides, keeping them the same size. metrics_ is not recomputed;
  // drawKerningRect multiplies it by the new scale.
  if (widest > 0 && scale_ * widest > room)
    scale_ = room / widest;
  if (leftSample.size() >= 2)
    drawDazura(leftSample, {{X, Y}, {W / 2, H}}, *left, kerning->direction(), picture);
  if (rightSample.size() >= 2)
    drawDazura(rightSample, {{X + W / 2, Y}, {W / 2, H}}, *right, kerning->direction(), picture);
  return picture;
}

} // namespace kw
