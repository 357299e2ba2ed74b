#include "difference/KWDifferenceShape.h"

#include "difference/KWDifferenceGlyphOrder.h"
#include "difference/KWDifferenceIds.h"
#include "difference/KWGlyphPairing.h"
#include "difference/KWMasterPairing.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"

#include <optional>
#include <unordered_set>
#include <vector>

namespace kw {
namespace {

std::shared_ptr<KWGlyph> glyphNamed(const std::shared_ptr<KWFont>& font,
                                    const std::optional<std::string>& name) {
  if (!font || !name)
    return nullptr;
  return font->glyphForName(*name);
}

// The glyph's kerning pairs go with it: left behind under its key, they would belong to the next
// glyph given that key (a new glyph taking over a renamed glyph's id).
void removeFromItsFont(const std::shared_ptr<KWGlyph>& glyph) {
  if (!glyph)
    return;
  std::shared_ptr<KWFont> font = glyph->font();
  if (!font)
    return;
  const std::string key = KWKerningKeyOfGlyph(*glyph);
  font->removeGlyph(glyph.get());
  if (!KWGlyphForKerningKey(*font, key))
    KWRemoveKerningKey(*font, key);
}

// A glyph copied whole into the other font: its layers move to the masters' partners there, so
// that a master whose id differs between the versions does not leave the copy with a layer no
// master owns and the target master without one. Layers of a master the target lacks are left
// out: that master's row brings them along with the master, and kept they could take the id of
// a layer moved to the target's master.
std::shared_ptr<KWGlyph> copyForFont(const KWGlyph& glyph, const KWFont& from, const KWFont& to) {
  std::shared_ptr<KWGlyph> copy = glyph.copyThin(false, KWGlyphCopyWithLayers);
  // The target's id for a master id of the source: the id itself when no source master has it,
  // none when the source master has no partner in the target.
  const KWMasterPairing masters(from, to);
  auto mapped = [&](const std::string& id) { return masters.rightId(id); };
  std::vector<std::shared_ptr<KWLayer>> masterLayers, otherLayers;
  for (const std::shared_ptr<KWLayer>& layer : copy->layers()) {
    const bool ownLayer = bool(from.fontMasterForId(layer->layerId));
    std::optional<std::string> master = mapped(layer->associatedMasterId);
    std::optional<std::string> id = mapped(layer->layerId);
    if (!master || !id)
      continue;
    layer->associatedMasterId = *master;
    layer->layerId = *id;
    (ownLayer ? masterLayers : otherLayers).push_back(layer);
  }
  // A master's own layer keeps its id over another layer that came to have it.
  std::unordered_set<std::string> taken;
  std::unordered_set<const KWLayer*> kept;
  for (const auto* list : {&masterLayers, &otherLayers})
    for (const std::shared_ptr<KWLayer>& layer : *list)
      if (taken.insert(layer->layerId).second)
        kept.insert(layer.get());
  std::vector<std::shared_ptr<KWLayer>> layers = copy->layers();
  if (kept.size() == layers.size())
    return copy;
  while (!copy->layers().empty())
    copy->removeLayerForId(copy->layers().front()->layerId);
  for (std::shared_ptr<KWLayer>& layer : layers)
    if (kept.count(layer.get())) {
      const std::string id = layer->layerId;
      copy->setLayer(std::move(layer), id);
    }
  return copy;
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
                                copyForFont(*leftGlyph, *leftFont, *rightFont));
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
    leftGlyph = copyForFont(*rightGlyph, *rightFont, *leftFont);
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
