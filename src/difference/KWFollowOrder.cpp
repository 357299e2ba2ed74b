/*
 * Reorders the parts of one version to match another. followed is the shared core: it picks out
 * the items whose key the rank map knows, sorts only those by rank and writes them back into the
 * same slots, leaving the rest in place. The layer and anchor functions rank the source, run
 * followed on a copy of the target's list, and rebuild the target only when its order changed.
 * KWOrderByPartners orders items by their partners' positions, and KWFollowHintFields copies
 * fields between equal hints at the same index.
 */
#include "difference/KWFollowOrder.h"

#include "difference/KWModelSemantics.h"
#include "model/KWAnchor.h"
#include "model/KWGlyph.h"
#include "model/KWHint.h"
#include "model/KWLayer.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace kw {
namespace {

// `items` with those whose key `rank` knows put in rank order among the places they hold; false
// when that is already their order.
template <class T, class KeyOf>
bool followed(std::vector<T>& items, const std::unordered_map<std::string, size_t>& rank,
              KeyOf keyOf) {
  // Example: items [a, x, b] with ranks b=0, a=1 give places [0, 2] and ranked [a, b]; sorted to
  // [b, a], the items become [b, x, a].
  std::vector<size_t> places;
  std::vector<T> ranked;
  for (size_t i = 0; i < items.size(); ++i)
    if (rank.count(keyOf(items[i]))) {
      places.push_back(i);
      ranked.push_back(items[i]);
    }
  // ranked holds only items whose key rank contains, so at finds every key.
  auto byRank = [&](const T& a, const T& b) { return rank.at(keyOf(a)) < rank.at(keyOf(b)); };
  // Already in order: items stay untouched and the caller skips the rebuild.
  if (std::is_sorted(ranked.begin(), ranked.end(), byRank))
    return false;
  std::stable_sort(ranked.begin(), ranked.end(), byRank);
  for (size_t i = 0; i < places.size(); ++i)
    items[places[i]] = ranked[i];
  return true;
}

} // namespace

// Each item gets the position of the nearest partnered item at or before it and a count of how far
// behind that item it stands; items before the first partner take position -1 and sort first.
// Example: positions [2, none, 0] give entries (2,1), (2,2), (0,1), hence order [2, 0, 1].
std::vector<size_t> KWOrderByPartners(const std::vector<std::optional<int64_t>>& positions) {
  struct Entry {
    int64_t position;
    size_t behind;
    size_t item;
  };
  std::vector<Entry> entries;
  entries.reserve(positions.size());
  int64_t previous = -1;
  size_t behind = 0;
  for (size_t i = 0; i < positions.size(); ++i) {
    if (positions[i]) {
      previous = *positions[i];
      behind = 0;
    }
    entries.push_back({previous, ++behind, i});
  }
  // Stable, so items with equal position and distance keep their list order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.position != b.position ? a.position < b.position : a.behind < b.behind;
  });
  std::vector<size_t> order;
  order.reserve(entries.size());
  for (const Entry& entry : entries)
    order.push_back(entry.item);
  return order;
}

void KWFollowLayerOrder(KWGlyph& target, const KWGlyph& source,
                        const std::function<std::string(const std::string&)>& mappedId) {
  std::unordered_map<std::string, size_t> rank;
  for (const std::shared_ptr<KWLayer>& layer : source.layers())
    rank.emplace(mappedId(layer->layerId), rank.size());
  std::vector<std::shared_ptr<KWLayer>> layers = target.layers();
  if (!followed(layers, rank, [](const std::shared_ptr<KWLayer>& l) { return l->layerId; }))
    return;
  // Every layer is removed and set again in the new order, which is how the order is rewritten.
  for (const std::shared_ptr<KWLayer>& layer : layers)
    target.removeLayerForId(layer->layerId);
  for (std::shared_ptr<KWLayer>& layer : layers) {
    // The id is copied first because the layer is moved in the same call, and argument order is
    // unspecified.
    const std::string id = layer->layerId;
    target.setLayer(std::move(layer), id);
  }
}

void KWFollowAnchorOrder(KWLayer& target, const KWLayer& source) {
  std::unordered_map<std::string, size_t> rank;
  for (const std::shared_ptr<KWAnchor>& anchor : source.anchors())
    rank.emplace(anchor->name, rank.size());
  std::vector<std::shared_ptr<KWAnchor>> anchors = target.anchors();
  if (!followed(anchors, rank, [](const std::shared_ptr<KWAnchor>& a) { return a->name; }))
    return;
  // As with layers, every anchor is removed and added again in the new order.
  for (const std::shared_ptr<KWAnchor>& anchor : anchors)
    target.removeAnchorWithName(anchor->name);
  for (std::shared_ptr<KWAnchor>& anchor : anchors)
    target.addAnchor(std::move(anchor));
}

void KWFollowHintFields(KWLayer& target, const KWLayer& source) {
  const auto& hints = target.hints();
  const auto& sourceHints = source.hints();
  // Hints are paired by index only, up to the shorter list; a hint unequal to the one at its own
  // index is left as it is, even when an equal hint sits elsewhere.
  for (size_t i = 0; i < hints.size() && i < sourceHints.size(); ++i) {
    KWHint& hint = *hints[i];
    const KWHint& from = *sourceHints[i];
    if (!kwIsEqual(hint, from))
      continue;
    hint.originIndex = from.originIndex;
    hint.targetIndex = from.targetIndex;
    hint.otherIndex1 = from.otherIndex1;
    hint.otherIndex2 = from.otherIndex2;
    hint.origin = from.origin;
    hint.width = from.width;
    hint.stem = from.stem;
    hint.options = from.options;
    hint.settings = from.settings;
    hint.scale = from.scale;
    hint.name = from.name;
  }
}

} // namespace kw
