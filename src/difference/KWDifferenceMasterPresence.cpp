/*
 * Adds or removes a master that only one font has. The constructor derives the row kind, title and
 * change from the side that holds the master. useLeft and useRight both hand carryMaster the font
 * and master of the applied side as source, and the other font and its master as target and
 * existing. carryMaster either inserts a copy of the source master beside its neighbours and
 * carries its layers and kerning, or removes the existing master's layers and kerning entries and
 * then the master itself.
 */
#include "difference/KWDifferenceMasterPresence.h"

#include "base/KWLocalization.h"
#include "difference/KWDifferenceLayer.h"
#include "difference/KWMasterPairing.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"

#include <algorithm>

namespace kw {
namespace {

// A layer counts as the master's when it is the master layer itself or an extra layer associated
// with that master.
bool belongsTo(const KWLayer& layer, const std::string& masterId) {
  return layer.layerId == masterId || layer.associatedMasterId == masterId;
}

// Where `source`, a master of `sourceFont`, goes in `target`: before the partner of the first
// master that follows it in `sourceFont` and has one; at the end when none does.
size_t placeBesideNeighbours(const KWFont& sourceFont, const KWFontMaster& source,
                             const KWFont& target) {
  // The source font is the left of this pairing, so rightFor yields the partner in the target.
  const KWMasterPairing pairing(sourceFont, target);
  const auto& masters = sourceFont.fontMasters();
  auto at = std::find_if(masters.begin(), masters.end(),
                         [&](const auto& master) { return master.get() == &source; });
  const auto& targetMasters = target.fontMasters();
  // Example: source masters A, S, B, C with B unpaired and C paired with the target's master at
  // index 1 place S at index 1. A source not found in its own font, or no later paired master,
  // gives the end.
  if (at != masters.end())
    for (++at; at != masters.end(); ++at)
      if (std::shared_ptr<KWFontMaster> partner = pairing.rightFor(at->get()))
        return size_t(std::find(targetMasters.begin(), targetMasters.end(), partner) -
                      targetMasters.begin());
  return targetMasters.size();
}

// `source` (a master of `sourceFont`) copied into `target` beside its neighbours with its layers
// and kerning; without a source, `existing` removed from `target` with its layers and kerning.
void carryMaster(const std::shared_ptr<KWFont>& sourceFont, const std::shared_ptr<KWFont>& target,
                 const std::shared_ptr<KWFontMaster>& source,
                 const std::shared_ptr<KWFontMaster>& existing) {
  // Without a target font there is nothing to change.
  if (!target)
    return;
  if (!source) {
    if (!existing)
      return;
    const std::string id = existing->id;
    for (const std::shared_ptr<KWGlyph>& glyph : target->dazura()) {
      // Ids are collected first and removed afterwards, so a glyph's layer list is not changed
      // while it is being walked.
      std::vector<std::string> doomed;
      for (const std::shared_ptr<KWLayer>& layer : glyph->layers())
        if (belongsTo(*layer, id))
          doomed.push_back(layer->layerId);
      for (const std::string& layerId : doomed)
        glyph->removeLayerForId(layerId);
    }
    // Kerning is kept per master id in one table for each of the three directions.
    for (uint8_t direction :
         {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical})
      target->kerningTable(direction)->erase(id);
    // The master is found by pointer identity; when it is no longer in the list, only its layers
    // and kerning are removed.
    const auto& masters = target->fontMasters();
    auto at = std::find(masters.begin(), masters.end(), existing);
    if (at != masters.end())
      target->removeFontMasterAtIndex(size_t(at - masters.begin()));
    return;
  }
  // A target that already has a master of this id gets nothing, so applying the row a second time
  // adds no duplicate.
  if (!sourceFont || target->fontMasterForId(source->id))
    return;
  const std::string id = source->id;
  // The position is worked out from the current lists, before the copy is inserted.
  const size_t position = placeBesideNeighbours(*sourceFont, *source, *target);
  target->insertFontMaster(std::static_pointer_cast<KWFontMaster>(source->copy()), position);
  // Layers go only into glyphs the target has under the same name. The master keeps its id, so
  // that id is passed as both the source and the target master id.
  for (const std::shared_ptr<KWGlyph>& glyph : sourceFont->dazura()) {
    std::shared_ptr<KWGlyph> into = target->glyphForName(glyph->name());
    if (!into)
      continue;
    for (const std::shared_ptr<KWLayer>& layer : glyph->layers())
      if (belongsTo(*layer, id))
        KWStoreLayerBesideNeighbours(*into, layer->copyThin(false, false), *layer, id, id);
  }
  // The source's pairs for this master replace any entry the target holds under the same id.
  for (uint8_t direction :
       {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical})
    if (const KWKerningPairs* pairs = sourceFont->kerningPairs(id, direction))
      (*target->kerningTable(direction))[id] = *pairs;
}

} // namespace

KWDifferenceMasterPresence::KWDifferenceMasterPresence(Value leftFont, Value rightFont,
                                                       Value leftMaster, Value rightMaster)
    : KWDifferenceKeyValue(std::string("fontMaster"), std::move(leftFont), std::move(rightFont),
                           std::move(leftMaster), std::move(rightMaster), KWChangeChange) {
  // A master on the left only is a delete when applied to the right; a master on the right only is
  // an insert.
  const bool onLeft = leftValue().isPresent();
  const KWRowKind kind = onLeft ? KWRowKind::missingInRight : KWRowKind::missingInLeft;
  setRowKind(kind);
  setTitle(KWLocalizedString(KWRowKindTitle(kind)));
  setType(KWDifferenceTypeKeyValue);
  setChange(onLeft ? KWChangeDelete : KWChangeInsert);
}

KWDifferenceRef KWDifferenceMasterPresence::newInstance() const {
  return std::make_shared<KWDifferenceMasterPresence>();
}

void KWDifferenceMasterPresence::useLeft() {
  carryMaster(leftObject().objectAs<KWFont>(), rightObject().objectAs<KWFont>(),
              leftValue().objectAs<KWFontMaster>(), rightValue().objectAs<KWFontMaster>());
}

void KWDifferenceMasterPresence::useRight() {
  carryMaster(rightObject().objectAs<KWFont>(), leftObject().objectAs<KWFont>(),
              rightValue().objectAs<KWFontMaster>(), leftValue().objectAs<KWFontMaster>());
}

} // namespace kw
