#pragma once
// Order (and values no row shows) that travels with a commit or discard. A glyph's layers and a
// layer's anchors are stored in the file in the order they are kept, but compared by id and name:
// when an applied row pairs parts of two versions (a master's layer with another master's after a
// master was added or moved), the side written into takes the order of the side copied from, so
// applying every row gives the same bytes and no change nobody can see is left behind.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWGlyph;
class KWLayer;

// The order in which a list's items follow their partners in a reference list: `positions[i]` is
// the position of item i's partner there, none when it has no partner; an item without one keeps
// following its predecessor. The item indices in their new order.
std::vector<size_t> KWOrderByPartners(const std::vector<std::optional<int64_t>>& positions);

// The layers of `target` that `source` also has (a source layer id, through `mappedId`, equals
// a target layer id) take the source's order among the places they hold; the others stay where
// they are.
void KWFollowLayerOrder(KWGlyph& target, const KWGlyph& source,
                        const std::function<std::string(const std::string&)>& mappedId);

// The same for the anchors of two layers, by name.
void KWFollowAnchorOrder(KWLayer& target, const KWLayer& source);

// Each hint of `target` equal to the source's hint at its place takes the source's values in
// the fields its type does not use: equality leaves them out, so no row ever carries them.
void KWFollowHintFields(KWLayer& target, const KWLayer& source);

} // namespace kw
