/*
 * Searches a glyph's difference subtree depth-first, node before children, for the first node
 * whose left or right value is a layer, and answers that pair.
 */
#include "difference/KWChangedLayers.h"

#include "model/KWLayer.h"

namespace kw {

namespace {

bool findLayers(const KWDifferenceBase& node, KWLayerPair& found) {
  found = {node.leftValue().objectAs<KWLayer>(), node.rightValue().objectAs<KWLayer>()};
  if (found.left || found.right)
    return true;
  if (const auto& children = node.children())
    for (const KWDifferenceRef& child : *children)
      if (child && findLayers(*child, found))
        return true;
  return false;
}

} // namespace

KWLayerPair KWFirstChangedLayers(const KWDifferenceRef& glyph) {
  KWLayerPair found;
  // A null glyph, or no layer anywhere below it, gives both sides missing.
  if (!glyph || !findLayers(*glyph, found))
    return {};
  return found;
}

} // namespace kw
