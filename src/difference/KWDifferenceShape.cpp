#include "difference/KWDifferenceShape.h"

#include "difference/KWDifferenceGlyphOrder.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"

namespace kw {
namespace {

std::shared_ptr<KWGlyph> glyphNamed(const std::shared_ptr<KWFont>& font,
                                    const std::optional<std::string>& name) {
  if (!font || !name)
    return nullptr;
  return font->glyphForName(*name);
}

void removeFromItsFont(const std::shared_ptr<KWGlyph>& glyph) {
  if (!glyph)
    return;
  if (std::shared_ptr<KWFont> font = glyph->font())
    font->removeGlyph(glyph.get());
}

} // namespace

KWDifferenceShape::KWDifferenceShape() {
  setType(KWDifferenceTypeGlyph);
  setChange(KWChangeMissingGlyph);
}

KWDifferenceRef KWDifferenceShape::newInstance() const {
  return std::make_shared<KWDifferenceShape>();
}

void KWDifferenceShape::useLeft() {
  auto leftFont = leftObject().objectAs<KWFont>();
  auto rightFont = rightObject().objectAs<KWFont>();
  std::shared_ptr<KWGlyph> leftGlyph = glyphNamed(leftFont, key());
  std::shared_ptr<KWGlyph> rightGlyph = glyphNamed(rightFont, key());
  if (!leftGlyph) {
    removeFromItsFont(rightGlyph);
    return;
  }
  if (!rightFont)
    return;
  // Next to the neighbours it has in the working copy.
  KWInsertGlyphBesideNeighbours(*leftFont, *leftGlyph, *rightFont,
                                leftGlyph->copyThin(false, KWGlyphCopyWithLayers));
}

void KWDifferenceShape::useRight() {
  auto leftFont = leftObject().objectAs<KWFont>();
  auto rightFont = rightObject().objectAs<KWFont>();
  std::shared_ptr<KWGlyph> leftGlyph = glyphNamed(leftFont, key());
  std::shared_ptr<KWGlyph> rightGlyph = glyphNamed(rightFont, key());
  if (!rightGlyph) {
    removeFromItsFont(leftGlyph);
    return;
  }
  if (!leftFont)
    return;
  if (!leftGlyph) {
    // Back in its place beside its HEAD neighbours, so a discard restores the order too.
    leftGlyph = rightGlyph->copyThin(false, KWGlyphCopyWithLayers);
    KWInsertGlyphBesideNeighbours(*rightFont, *rightGlyph, *leftFont, leftGlyph);
  }
  auto leftMaster = leftValue().objectAs<KWFontMaster>();
  auto rightMaster = rightValue().objectAs<KWFontMaster>();
  if (!leftMaster || !rightMaster)
    return;
  // The compared master's layer, under the left master's id.
  for (const std::shared_ptr<KWLayer>& layer : rightGlyph->layers()) {
    if (layer->associatedMasterId != rightMaster->id || layer->layerId != rightMaster->id)
      continue;
    auto copy = layer->copyThin(false, false);
    copy->layerId = leftMaster->id;
    copy->associatedMasterId = leftMaster->id;
    leftGlyph->setLayer(std::move(copy), leftMaster->id);
  }
}

} // namespace kw
