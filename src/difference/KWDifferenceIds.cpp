#include "difference/KWDifferenceIds.h"

#include "difference/KWFollowOrder.h"
#include "difference/KWGlyphPairing.h"
#include "difference/KWMasterPairing.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"

namespace kw {
namespace {

// After `target` took the id of `source`, its partner in the other version: each glyph keeps
// its layers, and that master's layer its anchors, in the order the source's glyph has them.
// The layer was compared with the source's: the hint fields no row shows take the source's
// values too.
void followSourceOrder(const KWFontMaster& target, const KWFontMaster& source) {
  std::shared_ptr<KWFont> targetFont = target.font();
  std::shared_ptr<KWFont> sourceFont = source.font();
  if (!targetFont || !sourceFont)
    return;
  const KWMasterPairing masters(*sourceFont, *targetFont);
  auto mapped = [&](const std::string& id) { return masters.rightId(id).value_or(id); };
  for (const std::shared_ptr<KWGlyph>& glyph : targetFont->dazura()) {
    std::shared_ptr<KWGlyph> other = sourceFont->glyphForName(glyph->name());
    if (!other)
      continue;
    KWFollowLayerOrder(*glyph, *other, mapped);
    std::shared_ptr<KWLayer> layer = glyph->layerForId(target.id);
    std::shared_ptr<KWLayer> otherLayer = other->layerForId(source.id);
    if (layer && otherLayer) {
      KWFollowAnchorOrder(*layer, *otherLayer);
      KWFollowHintFields(*layer, *otherLayer);
    }
  }
}

void applyId(const Value& target, const Value& source, const Value& id) {
  auto master = target.objectAs<KWFontMaster>();
  if (!master || !id.isString())
    return;
  KWRenameFontMasterId(*master, id.stringValue());
  if (auto other = source.objectAs<KWFontMaster>(); other && other->id == master->id)
    followSourceOrder(*master, *other);
}

void applyGlyphKey(const Value& target, const std::optional<std::string>& key, const Value& value) {
  auto glyph = target.objectAs<KWGlyph>();
  if (!glyph || !key)
    return;
  std::shared_ptr<KWFont> font = glyph->font();
  // Another glyph of the font holding the new id: the two ids were exchanged (or the id passed
  // to a new glyph while the old one was renamed). It takes this glyph's id, with the pairs
  // stored under it, as a master does when master ids are swapped: two glyphs cannot share an
  // id, and merging their pairs would lose one glyph's kerning.
  std::shared_ptr<KWGlyph> holder;
  if (font && *key == "id" && value.isString() && !value.stringValue().empty())
    holder = font->glyphForId(value.stringValue());
  if (holder == glyph)
    holder = nullptr;
  const std::string oldKey = KWKerningKeyOfGlyph(*glyph);
  const Value oldValue = glyph->valueForKey(*key);
  glyph->setValueForKey(value, *key);
  if (holder)
    holder->setValueForKey(oldValue, *key);
  const std::string newKey = KWKerningKeyOfGlyph(*glyph);
  if (!font || oldKey == newKey)
    return;
  if (holder)
    KWSwapKerningKeys(*font, oldKey, newKey);
  else
    KWMoveKerningKey(*font, oldKey, newKey);
}

} // namespace

void KWMoveKerningKey(KWFont& font, const std::string& oldKey, const std::string& newKey) {
  if (oldKey.empty() || newKey.empty() || oldKey == newKey)
    return;
  for (uint8_t direction :
       {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical})
    for (auto& [masterId, pairs] : *font.kerningTable(direction)) {
      if (auto row = pairs.extract(oldKey); !row.empty()) {
        for (auto& [second, value] : row.mapped())
          pairs[newKey][second] = value;
      }
      for (auto& [first, row] : pairs)
        if (auto pair = row.extract(oldKey); !pair.empty())
          row[newKey] = pair.mapped();
    }
}

void KWRemoveKerningKey(KWFont& font, const std::string& key) {
  if (key.empty())
    return;
  // Emptied rows and tables go, as removing a single pair does.
  for (uint8_t direction :
       {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical}) {
    KWKerningTable& table = *font.kerningTable(direction);
    for (auto master = table.begin(); master != table.end();) {
      KWKerningPairs& pairs = master->second;
      pairs.erase(key);
      for (auto row = pairs.begin(); row != pairs.end();) {
        row->second.erase(key);
        row = row->second.empty() ? pairs.erase(row) : std::next(row);
      }
      master = pairs.empty() ? table.erase(master) : std::next(master);
    }
  }
}

void KWSwapKerningKeys(KWFont& font, const std::string& oneKey, const std::string& otherKey) {
  if (oneKey.empty() || otherKey.empty() || oneKey == otherKey)
    return;
  auto swapped = [&](const std::string& key) -> const std::string& {
    return key == oneKey ? otherKey : key == otherKey ? oneKey : key;
  };
  for (uint8_t direction :
       {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical})
    for (auto& [masterId, pairs] : *font.kerningTable(direction)) {
      auto one = pairs.extract(oneKey);
      auto other = pairs.extract(otherKey);
      if (!one.empty()) {
        one.key() = otherKey;
        pairs.insert(std::move(one));
      }
      if (!other.empty()) {
        other.key() = oneKey;
        pairs.insert(std::move(other));
      }
      for (auto& [first, row] : pairs) {
        auto a = row.extract(oneKey);
        auto b = row.extract(otherKey);
        for (auto* entry : {&a, &b})
          if (!entry->empty()) {
            entry->key() = swapped(entry->key());
            row.insert(std::move(*entry));
          }
      }
    }
}

void KWRenameFontMasterId(KWFontMaster& master, const std::string& newId) {
  const std::string oldId = master.id;
  if (oldId == newId)
    return;
  std::shared_ptr<KWFont> font = master.font();
  if (!font) {
    master.id = newId;
    return;
  }
  std::shared_ptr<KWFontMaster> holder = font->fontMasterForId(newId);
  const bool swap = holder && holder.get() != &master;
  auto renamed = [&](const std::string& id) {
    if (id == oldId)
      return newId;
    if (swap && id == newId)
      return oldId;
    return id;
  };
  // A master's own layer is stored under the master's id; another master's layer may carry that
  // id too (layer ids are free), and keeps it: renamed, it would become this master's layer.
  auto isOwnLayer = [](const KWLayer& layer, const std::string& id) {
    return layer.layerId == id &&
           (layer.associatedMasterId.empty() || layer.associatedMasterId == id);
  };
  // A layer that belongs to no master of the font: nothing shows it.
  auto isStray = [&](const KWLayer& layer) {
    const std::string& master =
        layer.associatedMasterId.empty() ? layer.layerId : layer.associatedMasterId;
    return !font->fontMasterForId(master);
  };
  for (const std::shared_ptr<KWGlyph>& glyph : font->dazura()) {
    // A layer under the new id gives way to the master's own layer (two layers with one id cannot
    // be stored, and the master's layer is the one shown), and so does a layer of no master: kept,
    // it would become the master's layer, which no row showed.
    if (!swap)
      if (std::shared_ptr<KWLayer> taken = glyph->layerForId(newId)) {
        std::shared_ptr<KWLayer> own = glyph->layerForId(oldId);
        if ((own && isOwnLayer(*own, oldId)) || isStray(*taken))
          glyph->removeLayerForId(newId);
      }
    for (const std::shared_ptr<KWLayer>& layer : glyph->layers()) {
      // Exchanged ids exchange every layer id, so no two layers come to share one.
      if (swap || isOwnLayer(*layer, oldId))
        layer->layerId = renamed(layer->layerId);
      layer->associatedMasterId = renamed(layer->associatedMasterId);
    }
  }
  for (uint8_t direction :
       {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical}) {
    KWKerningTable& table = *font->kerningTable(direction);
    auto oldPairs = table.extract(oldId);
    auto newPairs = swap ? table.extract(newId) : decltype(oldPairs)();
    // Pairs left under the new id by no master give way to the master's own, as its layers do:
    // the master's kerning is what was compared and shown.
    if (!swap)
      table.erase(newId);
    if (!oldPairs.empty()) {
      oldPairs.key() = newId;
      table.insert(std::move(oldPairs));
    }
    if (!newPairs.empty()) {
      newPairs.key() = oldId;
      table.insert(std::move(newPairs));
    }
  }
  if (swap)
    holder->id = oldId;
  master.id = newId;
}

void KWDifferenceMasterId::useLeft() {
  applyId(rightObject(), leftObject(), leftValue());
}

void KWDifferenceMasterId::useRight() {
  applyId(leftObject(), rightObject(), rightValue());
}

void KWDifferenceGlyphKey::useLeft() {
  applyGlyphKey(rightObject(), key(), leftValue());
}

void KWDifferenceGlyphKey::useRight() {
  applyGlyphKey(leftObject(), key(), rightValue());
}

} // namespace kw
