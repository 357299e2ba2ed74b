/*
 * Makes the structure edits of the edit mode on a font. Each private function reports whether it
 * changed anything, and KWEditMastersAndAxes runs the requested ones in a fixed order and counts
 * them. A master's id is referenced by glyph layers, by the per-direction kerning tables and by
 * instance interpolation weights. Each master edit updates all of these together, and renaming
 * goes through KWCarryMasterId. Axis edits keep master and instance axis values in step with the
 * font's axis list.
 */
#include "model/generator/KWMasterAxisEdits.h"

#include "model/KWAxis.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWInstance.h"
#include "model/KWLayer.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWRandom.h"

#include <algorithm>

namespace kw {
namespace {

// These are the three kerning tables that every master edit must update.
constexpr uint8_t kDirections[] = {KWKerningDirectionLTR, KWKerningDirectionRTL,
                                   KWKerningDirectionVertical};

// A master's own layer carries its id as layerId. Extra layers point to it through
// associatedMasterId.
bool belongsTo(const KWLayer& layer, const std::string& masterId) {
  return layer.layerId == masterId || layer.associatedMasterId == masterId;
}

// A fresh value map: copied masters must not share value objects with their originals.
KWAxisValues copiedValues(const KWAxisValues& values, double shift) {
  KWAxisValues out;
  for (const auto& [axisId, value] : values) {
    auto copy = std::make_shared<KWInfoValue>();
    // A missing value is copied as an empty metric with value 0 plus the shift, so a null entry
    // becomes -100 in addMasterInFront.
    copy->metricId = value ? value->metricId : std::string();
    copy->value = (value ? value->value : 0.0) + shift;
    out.emplace(axisId, std::move(copy));
  }
  return out;
}

// A copy of the first master in front of it, with a copy of its layer in each glyph (one unit
// wider, so every glyph differs) and its kerning.
bool addMasterInFront(KWFont& font, KWRandom& random) {
  if (font.fontMasters().empty())
    return false;
  const std::shared_ptr<KWFontMaster> first = font.fontMasters().front();
  auto master = std::static_pointer_cast<KWFontMaster>(first->copy());
  master->id = random.uuid();
  master->name = "Hairline " + std::to_string(random.between(1, 999));
  // The axis values are set 100 below those of the first master, so the new master sorts as the
  // lightest.
  master->setAxesValues(copiedValues(first->axesValues(), -100));
  font.insertFontMaster(master, 0);
  for (const std::shared_ptr<KWGlyph>& glyph : font.dazura()) {
    // New layers are collected first and set after the loop, so layers() is not changed while it
    // is being iterated.
    std::vector<std::shared_ptr<KWLayer>> added;
    for (const std::shared_ptr<KWLayer>& layer : glyph->layers()) {
      // The master's own layer only, as an editor adds a master; extra layers stay with theirs.
      if (layer->layerId != first->id)
        continue;
      auto copy = layer->copyThin(false, false);
      copy->layerId = master->id;
      copy->associatedMasterId = master->id;
      copy->width += 1;
      added.push_back(std::move(copy));
    }
    for (std::shared_ptr<KWLayer>& layer : added) {
      const std::string id = layer->layerId;
      glyph->setLayer(std::move(layer), id);
    }
  }
  for (uint8_t direction : kDirections)
    if (const KWKerningPairs* pairs = font.kerningPairs(first->id, direction)) {
      KWKerningPairs copy = *pairs;
      (*font.kerningTable(direction))[master->id] = std::move(copy);
    }
  return true;
}

// The first master deleted with everything stored under its id.
bool removeFirstMaster(KWFont& font) {
  // At least one master must remain, so a single-master font is left untouched.
  if (font.fontMasters().size() < 2)
    return false;
  const std::string id = font.fontMasters().front()->id;
  for (const std::shared_ptr<KWGlyph>& glyph : font.dazura()) {
    // Ids are gathered before any removal, so the layer list is not modified during iteration.
    std::vector<std::string> doomed;
    for (const std::shared_ptr<KWLayer>& layer : glyph->layers())
      if (belongsTo(*layer, id))
        doomed.push_back(layer->layerId);
    for (const std::string& layerId : doomed)
      glyph->removeLayerForId(layerId);
  }
  for (uint8_t direction : kDirections)
    font.kerningTable(direction)->erase(id);
  for (const std::shared_ptr<KWInstance>& instance : font.instances()) {
    Value::Dictionary weights = instance->instanceInterpolations.dictionaryValue();
    if (weights.erase(id))
      instance->instanceInterpolations = weights.empty() ? Value() : Value(std::move(weights));
  }
  // The master itself is removed last, after everything keyed by its id.
  font.removeFontMasterAtIndex(0);
  return true;
}

bool swapTwoMasters(KWFont& font, KWRandom& random) {
  const size_t count = font.fontMasters().size();
  if (count < 2)
    return false;
  const size_t a = random.below(count);
  // Adding 1 to (count − 1) and taking the remainder guarantees b ≠ a. For example, with count 3,
  // a = 2 and below = 1 give b = 1.
  const size_t b = (a + 1 + random.below(count - 1)) % count;
  std::shared_ptr<KWFontMaster> first = font.fontMasters()[std::min(a, b)];
  std::shared_ptr<KWFontMaster> second = font.fontMasters()[std::max(a, b)];
  // The higher index is removed first, so the lower index still points at its master. Inserting at
  // the lower index first then puts the other master back at the higher index. With a = 0 and b =
  // 2, [m0 m1 m2] becomes [m2 m1 m0].
  font.removeFontMasterAtIndex(std::max(a, b));
  font.removeFontMasterAtIndex(std::min(a, b));
  font.insertFontMaster(second, std::min(a, b));
  font.insertFontMaster(first, std::max(a, b));
  return true;
}

bool renameMaster(KWFont& font, KWRandom& random) {
  if (font.fontMasters().empty())
    return false;
  const std::shared_ptr<KWFontMaster> master =
      font.fontMasters()[random.below(font.fontMasters().size())];
  const std::string newId = random.uuid();
  // This must run before master->id changes. The first argument refers to that field, and
  // reassigning it first would make the old and new ids equal.
  KWCarryMasterId(font, master->id, newId);
  master->id = newId;
  master->name = master->nameUI() + " Display";
  return true;
}

bool addAxis(KWFont& font, KWRandom& random) {
  auto axis = std::make_shared<KWAxis>();
  // Draws ids from "ax0" to "ax9999" until one is unused. This assumes the font has fewer axes
  // than that.
  do
    axis->axisId = "ax" + std::to_string(random.below(10000));
  while (font.axisForId(axis->axisId));
  axis->name = "Optical Size " + axis->axisId;
  axis->tag = "opsz";
  font.addAxis(axis);
  // Master values start at 8 and increase by 4 to 40 per master, for example 8, 20, 31, so they
  // rise in master order.
  double value = 8;
  for (const std::shared_ptr<KWFontMaster>& master : font.fontMasters()) {
    master->setAxisValueValue(axis->axisId, value);
    value += double(random.between(4, 40));
  }
  for (const std::shared_ptr<KWInstance>& instance : font.instances())
    if (instance->type == KWInstanceTypeSingle)
      instance->setAxisValueValue(axis->axisId, double(random.between(8, 72)));
  return true;
}

bool removeAxis(KWFont& font, KWRandom& random) {
  if (font.axes().empty())
    return false;
  const size_t index = random.below(font.axes().size());
  const std::string axisId = font.axes()[index]->axisId;
  font.mutableArrayValueForKey("axes").removeObjectsInRange(index, 1);
  // The lambda takes its argument by value, so it strips the axis from a copy, which is then set
  // back.
  auto without = [&](KWAxisValues values) {
    values.erase(axisId);
    return values;
  };
  for (const std::shared_ptr<KWFontMaster>& master : font.fontMasters())
    master->setAxesValues(without(master->axesValues()));
  for (const std::shared_ptr<KWInstance>& instance : font.instances())
    instance->setAxesValues(without(instance->axesValues()));
  return true;
}

} // namespace

std::vector<const KWGlyph*> KWCarryMasterId(KWFont& font, const std::string& oldId,
                                            const std::string& newId) {
  std::vector<const KWGlyph*> touched;
  for (const std::shared_ptr<KWGlyph>& glyph : font.dazura()) {
    bool changed = false;
    for (const std::shared_ptr<KWLayer>& layer : glyph->layers()) {
      // Whether a glyph is touched is decided before its ids are rewritten. After the rewrite,
      // belongsTo(oldId) would find nothing.
      changed = changed || belongsTo(*layer, oldId);
      if (layer->layerId == oldId)
        layer->layerId = newId;
      if (layer->associatedMasterId == oldId)
        layer->associatedMasterId = newId;
    }
    if (changed)
      touched.push_back(glyph.get());
  }
  for (uint8_t direction : kDirections) {
    KWKerningTable& table = *font.kerningTable(direction);
    // Extracting the node and re-keying it moves the pairs to the new id without copying them. An
    // absent id yields an empty handle and is skipped.
    if (auto pairs = table.extract(oldId); !pairs.empty()) {
      pairs.key() = newId;
      table.insert(std::move(pairs));
    }
  }
  for (const std::shared_ptr<KWInstance>& instance : font.instances()) {
    Value::Dictionary weights = instance->instanceInterpolations.dictionaryValue();
    if (auto it = weights.find(oldId); it != weights.end()) {
      Value weight = it->second;
      weights.erase(it);
      // The weight is re-stored under the new id, and the dictionary is written back only for
      // instances that referenced the old id.
      weights[newId] = weight;
      instance->instanceInterpolations = Value(std::move(weights));
    }
  }
  // The returned pointers refer to glyphs still owned by the font.
  return touched;
}

size_t KWEditMastersAndAxes(KWFont& font, KWRandom& random, uint32_t kinds) {
  size_t made = 0;
  // Deleting first and adding after keeps both edits visible in one run.
  if (kinds & KWFontEditMasterRemoved)
    made += removeFirstMaster(font);
  if (kinds & KWFontEditMasterAdded)
    made += addMasterInFront(font, random);
  if (kinds & KWFontEditMasterOrder)
    made += swapTwoMasters(font, random);
  if (kinds & KWFontEditMasterRenamed)
    made += renameMaster(font, random);
  // The axis is removed before one is added, so an axis added in this run is never the one
  // deleted.
  if (kinds & KWFontEditAxisRemoved)
    made += removeAxis(font, random);
  if (kinds & KWFontEditAxisAdded)
    made += addAxis(font, random);
  return made;
}

} // namespace kw
