#include "difference/KWDifferenceAnchors.h"

#include "difference/KWFollowOrder.h"
#include "difference/KWModelSemantics.h"
#include "difference/KWSequenceAlignment.h"
#include "model/KWAnchor.h"
#include "model/KWLayer.h"

#include <algorithm>
#include <vector>

namespace kw {
namespace {

std::vector<std::string> sortedNames(const Value::Dictionary& anchors) {
  std::vector<std::string> names;
  names.reserve(anchors.size());
  for (const auto& [name, anchor] : anchors)
    names.push_back(name);
  std::sort(names.begin(), names.end()); // plain byte order: "A" before "a"
  return names;
}

// Adds `anchor` to `layer` before the first anchor that follows it in `sourceLayer` and that
// `layer` has, so both versions keep their anchors in one order.
void insertAnchor(KWLayer& layer, std::shared_ptr<KWAnchor> anchor, const KWLayer* sourceLayer) {
  std::string before;
  if (sourceLayer) {
    bool passed = false;
    for (const auto& a : sourceLayer->anchors()) {
      if (passed && layer.anchorForName(a->name)) {
        before = a->name;
        break;
      }
      passed = passed || a->name == anchor->name;
    }
  }
  std::vector<std::shared_ptr<KWAnchor>> after;
  bool found = false;
  for (const auto& a : layer.anchors()) {
    found = found || (!before.empty() && a->name == before);
    if (found)
      after.push_back(a);
  }
  for (const auto& a : after)
    layer.removeAnchorWithName(a->name);
  layer.addAnchor(std::move(anchor));
  for (auto& a : after)
    layer.addAnchor(std::move(a));
}

// `anchor` put into `layer` where the anchor `oldName` stands, which goes.
void replaceAnchor(KWLayer& layer, const std::string& oldName, std::shared_ptr<KWAnchor> anchor) {
  std::vector<std::shared_ptr<KWAnchor>> after;
  bool found = false;
  for (const auto& a : layer.anchors()) {
    if (found)
      after.push_back(a);
    found = found || a->name == oldName;
  }
  layer.removeAnchorWithName(oldName);
  for (const auto& a : after)
    layer.removeAnchorWithName(a->name);
  layer.addAnchor(std::move(anchor));
  for (auto& a : after)
    layer.addAnchor(std::move(a));
}

// Whether `layer` has the anchors of `source`, each equal, in any order.
bool sameAnchors(const KWLayer& layer, const KWLayer& source) {
  if (layer.anchors().size() != source.anchors().size())
    return false;
  for (const std::shared_ptr<KWAnchor>& anchor : source.anchors()) {
    std::shared_ptr<KWAnchor> own = layer.anchorForName(anchor->name);
    if (!own || !kwIsEqual(*own, *anchor))
      return false;
  }
  return true;
}

// One anchor row applied to `layer`. An anchor of a name the layer has replaces it in its place; a
// renamed anchor (a row pairing two names) replaces the old name's anchor.
void applyAnchorRow(KWLayer& layer, const KWLayer* sourceLayer, const Value& source,
                    const Value& otherSide) {
  if (auto anchor = source.objectAs<KWAnchor>()) {
    auto copy = std::static_pointer_cast<KWAnchor>(anchor->copy());
    auto old = otherSide.objectAs<KWAnchor>();
    if (old && old->name != anchor->name && layer.anchorForName(old->name)) {
      if (!layer.anchorForName(anchor->name)) {
        replaceAnchor(layer, old->name, std::move(copy));
        return;
      }
      layer.removeAnchorWithName(old->name);
    }
    if (layer.anchorForName(anchor->name))
      layer.addAnchor(std::move(copy));
    else
      insertAnchor(layer, std::move(copy), sourceLayer);
    return;
  }
  if (auto anchor = otherSide.objectAs<KWAnchor>())
    layer.removeAnchorWithName(anchor->name);
}

// `source` (an anchor of `sourceLayer`) copied into `layer`, or `otherSide`'s name removed from
// it when there is no source. Once the layer has every anchor of the source layer (the last of
// its anchor rows applied), it takes the source's order too: rows pair anchors by name, so an
// order that differs (two unrelated glyphs compared after a name was taken over) would stay
// behind where no row shows it.
void applyAnchor(const Value& layerValue, const Value& sourceLayer, const Value& source,
                 const Value& otherSide) {
  auto layer = layerValue.objectAs<KWLayer>();
  if (!layer)
    return;
  auto from = sourceLayer.objectAs<KWLayer>();
  applyAnchorRow(*layer, from.get(), source, otherSide);
  if (from && sameAnchors(*layer, *from))
    KWFollowAnchorOrder(*layer, *from);
}

} // namespace

void KWDifferenceAnchors::useLeft() {
  applyAnchor(rightObject(), leftObject(), leftValue(), rightValue());
}

void KWDifferenceAnchors::useRight() {
  applyAnchor(leftObject(), rightObject(), rightValue(), leftValue());
}

KWDifferenceList KWDifferenceAnchorsClass::differenceForKey(const std::optional<std::string>& key,
                                                            const Value& leftObject,
                                                            const Value& rightObject) const {
  if (!key)
    return {};
  const Value leftAnchors = kwValueForKey(leftObject, *key);
  const Value rightAnchors = kwValueForKey(rightObject, *key);
  const Value::Dictionary& leftTable = leftAnchors.dictionaryValue();
  const Value::Dictionary& rightTable = rightAnchors.dictionaryValue();
  const std::vector<std::string> leftNames = sortedNames(leftTable);
  const std::vector<std::string> rightNames = sortedNames(rightTable);

  const std::vector<KWDiffSection> sections = kwAlignNames(leftNames, rightNames);

  auto anchorAt = [](const Value::Dictionary& table, const std::vector<std::string>& names,
                     uint64_t index) { return table.at(names[index]); };

  KWDifferenceList nodes;
  uint64_t p = 0;
  uint64_t q = 0;
  for (const KWDiffSection& section : sections) {
    const uint64_t n = uint64_t(section.length);
    const uint64_t first = section.firstRange.location;
    const uint64_t second = section.secondRange.location;
    switch (section.type) {
    case KWDiffSection::Copy:
      for (uint64_t k = 0; k < n; ++k) {
        Value a = anchorAt(leftTable, leftNames, p + k);
        Value b = anchorAt(rightTable, rightNames, q + k);
        if (!kwIsEqual(a, b))
          nodes.push_back(makeNode(key, leftObject, rightObject, a, b, KWRange{first + k, 1},
                                   KWRange{second + k, 1}, KWChangeChange));
      }
      p += n;
      q += n;
      break;
    case KWDiffSection::Insert:
      for (uint64_t k = 0; k < n; ++k)
        nodes.push_back(makeNode(key, leftObject, rightObject, Value(),
                                 anchorAt(rightTable, rightNames, q + k), KWRange{first + k, 0},
                                 KWRange{second + k, 1}, KWChangeInsert));
      q += n;
      break;
    case KWDiffSection::Delete:
      for (uint64_t k = 0; k < n; ++k)
        nodes.push_back(makeNode(key, leftObject, rightObject,
                                 anchorAt(leftTable, leftNames, p + k), Value(),
                                 KWRange{first + k, 1}, KWRange{second + k, 0}, KWChangeDelete));
      p += n;
      break;
    case KWDiffSection::Change:
      // Differently named anchors facing each other are paired without comparing them.
      for (uint64_t k = 0; k < n; ++k)
        nodes.push_back(makeNode(key, leftObject, rightObject,
                                 anchorAt(leftTable, leftNames, p + k),
                                 anchorAt(rightTable, rightNames, q + k), KWRange{first + k, 1},
                                 KWRange{second + k, 1}, KWChangeChange));
      p += n;
      q += n;
      break;
    }
  }
  return nodes;
}

} // namespace kw
