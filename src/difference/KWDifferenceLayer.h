#pragma once
// Layer comparison: one master's layer of a glyph against the other version's (width, side
// bearings, outlines, then the layer's keys and its background), and the extra layers of a
// master matched as a list.
//
// KWDifferenceLayer nodes stand for an extra layer added or removed: leftValue/rightValue are the
// layers (one may be absent) and leftObject/rightObject the left and right master ids, set by the
// font comparison driver. Applying one stores a copy of the layer in the other glyph, or removes
// it there; the two glyphs are the parent group's leftValue and rightValue.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObjects.h"

#include <memory>

namespace kw {

class KWGlyph;
class KWLayer;
class KWPath;

// Outline comparison results.
enum : unsigned {
  KWOutlinesEqual = 0,
  KWOutlinesMoved = 2,     // points moved, or the whole outline moved
  KWOutlinesMovedFar = 3,  // points moved by more than 2.0 units in total
  KWOutlinesStructure = 4, // different shapes, node counts, component scale or angle
};

class KWDifferenceLayer : public KWDifferenceNode<KWDifferenceLayer, KWDifferenceObjects> {
public:
  using KWDifferenceNode::KWDifferenceNode;

  // Context items (change 0) are never applied.
  void useLeft() override;
  void useRight() override;
  // A layer on one side only is removed by applying the side without it. Layers are stored
  // by id: an extra layer that moved to another master keeps its id, and the removal of the old
  // copy must not take the new one away.
  bool removesWhenApplied(bool left) const override;
};

class KWDifferenceLayerClass
    : public KWComparerClass<KWDifferenceLayerClass, KWDifferenceObjectsClass, KWDifferenceLayer> {
public:
  const char* name() const override { return "KWDifferenceLayer"; }
  // The layer key table, whatever the class (backgrounds use it too).
  const KWKeyTable* classesForClass(const KWClassInfo* cls) const override;
  // A matched pair of extra layers: the node compareLayer makes for them, or null.
  KWDifferenceRef changesForClasses(const KWKeyTable& keys,
                                    const KWMatchedPair& pair) const override;

  // At most one node: a "LAYER (label)" group of the width, side-bearing, outline-independent
  // key differences, with the background group inside, or the background group alone. Empty
  // when nothing differs. Either layer may be null.
  static KWDifferenceList compareLayer(const std::shared_ptr<KWLayer>& left,
                                       const std::shared_ptr<KWLayer>& right);
  // KWOutlinesEqual ... KWOutlinesStructure. `averageShift` receives the summed displacement of
  // the moved points of the last pass.
  static unsigned compareOutlines(const KWLayer* left, const KWLayer* right,
                                  double* averageShift = nullptr);
  // One pass of the point comparison, each side's coordinates taken relative to its origin.
  static unsigned compareOutlines(KWPoint leftOrigin, KWPoint rightOrigin, const KWLayer* left,
                                  const KWLayer* right, double* averageShift = nullptr);
  // The node a closed path's walk starts at: the leftmost, the upper one of equal x, the earlier
  // one of equal points; -1 for a path without nodes.
  static int64_t findStartNode(const KWPath& path);

protected:
  KWDifferenceLayerClass() = default;
};

// Stores `layer`, a copy of `source`, in `target`: in place of a layer of its id, else before the
// first layer that follows `source` in its glyph and exists in `target` (ids of the master
// `sourceMasterId` read as `targetMasterId` there), else at the end.
void KWStoreLayerBesideNeighbours(KWGlyph& target, std::shared_ptr<KWLayer> layer,
                                  const KWLayer& source, const std::string& sourceMasterId,
                                  const std::string& targetMasterId);

} // namespace kw
