#pragma once
// An outline contour: an ordered list of nodes, closed or open. Nodes are kept as plain
// KWNodeData; the `nodes` key reads KWNode objects made on demand and its list accessors write
// back into this storage.

#include "model/KWModelClass.h"
#include "model/KWNode.h"
#include "model/KWShape.h"

namespace kw {

class KWPath : public KWShape {
  KW_MODEL_CLASS()
public:
  int64_t shapeType() const override { return KWShapeTypePath; }
  // The origin of the path's bounds.
  KWPoint position() const override { return bounds().origin; }
  KWRect bounds() const;

  size_t countOfNodes() const { return nodes.size(); }
  // A KWNode snapshot linked to this path, or null out of range.
  std::shared_ptr<KWNode> objectInNodesAtIndex(size_t index) const;

  void appendOutline(KWBezierPath& closedOut, KWBezierPath& openOut,
                     std::vector<const KWLayer*>& resolving) const override;
  // The nodes as drawing elements. Closed paths start at their first on-curve node; a closed
  // contour of off-curve points only is a quadratic spline through the implied midpoints.
  void appendTo(KWBezierPath& out) const;

  std::string description() const override;

  std::vector<KWNodeData> nodes;
  bool closed = true;
};

} // namespace kw
