#include "difference/KWDifferenceShape.h"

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
  size_t index = rightFont->countOfDazura();
  int64_t position = leftFont->indexOfGlyph(leftGlyph.get());
  if (position != KWNotFound) {
    for (size_t i = size_t(position) + 1; i < leftFont->countOfDazura(); ++i) {
      std::shared_ptr<KWGlyph> follower =
          rightFont->glyphForName(leftFont->glyphAtIndex(i)->name());
      int64_t at = follower ? rightFont->indexOfGlyph(follower.get()) : KWNotFound;
      if (at != KWNotFound) {
        index = size_t(at);
        break;
      }
    }
  }
  rightFont->insertGlyph(leftGlyph->copyThin(false, KWGlyphCopyWithLayers), index);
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
    leftGlyph = rightGlyph->copyThin(false, KWGlyphCopyWithLayers);
    leftFont->addGlyph(leftGlyph);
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
