/*
 * Compares two versions of a glyph layer and applies layer nodes. compareLayer builds a "Layer"
 * group from a width row, informational side-bearing lines and the key table's per-key
 * comparisons, then puts a background group inside that group or beside it. changesForClasses adds
 * a layerId row when layers were matched although their ids differ. compareOutlines sorts the
 * geometry into equal, moved, moved far or structurally different, first in place and then
 * relative to each layer's bounds origin. Applying a layer node copies or removes the whole layer
 * in the glyph held by the parent group, keeping its place among neighbour layers.
 */
#include "difference/KWDifferenceLayer.h"

#include "base/KWLocalization.h"
#include "difference/KWDifferenceAnchors.h"
#include "difference/KWDifferenceBackground.h"
#include "difference/KWDifferenceColor.h"
#include "difference/KWDifferenceDictionary.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceObject.h"
#include "difference/KWDifferenceShapes.h"
#include "difference/KWGroupTitles.h"
#include "difference/KWMasterPairing.h"
#include "difference/KWModelSemantics.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWComparePoint.h"
#include "model/KWComponent.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/KWNumberFormat.h"
#include "model/KWPath.h"
#include "model/KWTolerances.h"

#include <cmath>
#include <limits>

namespace kw {
namespace {

// A point whose offset is at most this is not counted as moved.
constexpr double KWPointMoveTolerance = 0.01;
// Transformable elements whose angles differ by more than this count as a structural change.
constexpr double KWAngleTolerance = 0.01;
// A summed move above this is far; for example, three points each moved by 1.0 give 3.0 > 2.0,
// which is KWOutlinesMovedFar.
constexpr double KWFarShift = 2.0;
// With no moved point, bounds origins at least this far apart still make the outlines moved.
constexpr double KWOriginTolerance = 0.0001;

// Euclidean distance with the square root in single precision, as the editor measures it.
double distance(double dx, double dy) {
  return double(std::sqrt(float(dx * dx + dy * dy)));
}

// The part of the compare string that describes structure; what follows "**" does not.
std::optional<std::string> structureOf(const KWLayer* layer) {
  if (!layer)
    return std::nullopt;
  std::string text = layer->compareString();
  // Everything from the first "**" is cut; for example, "abc**xyz" becomes "abc".
  size_t mark = text.find("**");
  if (mark != std::string::npos)
    text.resize(mark);
  // A null layer gives nullopt, which never equals a layer's text, so a layer on one side only
  // counts as a structural difference.
  return text;
}

std::optional<std::string> nameUIOf(const KWLayer* layer) {
  if (!layer)
    return std::nullopt;
  return layer->nameUI();
}

std::string twoDecimals(double value) {
  return KWFloatToStringWithPrecisionLocalized(value, 2);
}

Value layerValue(const std::shared_ptr<KWLayer>& layer) {
  return layer ? Value(layer) : Value();
}

// The two glyphs a layer node writes into: its parent group's values.
std::shared_ptr<KWGlyph> parentGlyph(const KWDifferenceBase& node, bool left) {
  // A node without a parent group yields null, and carryLayer then writes nothing.
  auto parent = std::dynamic_pointer_cast<KWDifferenceBase>(node.parent());
  if (!parent)
    return nullptr;
  // The parent group's left value is the left glyph and its right value is the right glyph.
  return (left ? parent->leftValue() : parent->rightValue()).objectAs<KWGlyph>();
}

// Stores `layer` in `glyph` before the layer `beforeId`, or at the end when it has none.
void insertLayer(KWGlyph& glyph, std::shared_ptr<KWLayer> layer, const std::string& beforeId) {
  // The layers from beforeId onward are taken out, the new layer is stored, and they are stored
  // again in their old order. If beforeId is empty or names no layer, `after` stays empty and the
  // layer goes to the end.
  std::vector<std::shared_ptr<KWLayer>> after;
  bool found = false;
  for (const std::shared_ptr<KWLayer>& existing : glyph.layers()) {
    // Once the id has been seen, every later layer joins `after` as well.
    found = found || existing->layerId == beforeId;
    if (found)
      after.push_back(existing);
  }
  for (const auto& existing : after)
    glyph.removeLayerForId(existing->layerId);
  // The id is copied before the layer is moved into setLayer, so the key does not depend on the
  // order in which the arguments are evaluated.
  const std::string id = layer->layerId;
  glyph.setLayer(std::move(layer), id);
  for (auto& existing : after) {
    // Same as above: the id is read before the move.
    const std::string existingId = existing->layerId;
    glyph.setLayer(std::move(existing), existingId);
  }
}

// Stores a copy of `source` (a layer of the master `sourceMasterId`) in `target` for the master
// `targetMasterId`, or, without a source, removes `existing` from `target`. A new layer goes
// before the first layer that follows it in its own glyph and exists in the target, so the
// layer order of both versions stays the same.
void carryLayer(const std::shared_ptr<KWLayer>& source, const std::shared_ptr<KWLayer>& existing,
                const std::shared_ptr<KWGlyph>& target, const Value& sourceMasterId,
                const Value& targetMasterId) {
  // No target glyph means the parent group holds no glyph on that side, so nothing changes.
  if (!target)
    return;
  // A missing source means the layer exists only on the side being written to, so applying the
  // node removes it there.
  if (!source) {
    if (existing)
      target->removeLayerForId(existing->layerId);
    return;
  }
  auto copy = source->copyThin(false, false);
  // The masters are taken from the node's objects; a source master id that is not a string becomes
  // "".
  const std::string from = sourceMasterId.isString() ? sourceMasterId.stringValue() : "";
  const std::string id = targetMasterId.stringValue();
  // A master layer is renamed after the target master: with source master "A" and target "B", a
  // layer whose id is "A" becomes "B". Other layers keep their ids.
  if (copy->layerId == copy->associatedMasterId || copy->layerId == from)
    copy->layerId = id;
  // A master's own layer may leave its master implicit.
  if (!copy->associatedMasterId.empty())
    copy->associatedMasterId = id;
  KWStoreLayerBesideNeighbours(*target, std::move(copy), *source, from, id);
}

} // namespace

// Takes a layer that is already prepared for the target (ids rewritten) and stores it either over
// an existing layer or beside the neighbours it has in the source glyph.
void KWStoreLayerBesideNeighbours(KWGlyph& target, std::shared_ptr<KWLayer> layer,
                                  const KWLayer& source, const std::string& sourceMasterId,
                                  const std::string& targetMasterId) {
  const std::string layerId = layer->layerId;
  // The id already exists in the target, so the layer is stored under it and no position has to be
  // found.
  if (target.layerForId(layerId)) {
    target.setLayer(std::move(layer), layerId);
    return;
  }
  // Master layers are named after their masters; the target's partner of a master may still
  // carry another id.
  std::shared_ptr<KWFont> sourceFont = source.glyph() ? source.glyph()->font() : nullptr;
  std::shared_ptr<KWFont> targetFont = target.font();
  // The source master id maps to the target master id. Other ids go through the pairing of the two
  // fonts' masters and keep their own value when unpaired or when either font is missing.
  auto mapped = [&](const std::string& id) {
    if (id == sourceMasterId)
      return targetMasterId;
    if (sourceFont && targetFont)
      return KWMasterPairing(*sourceFont, *targetFont).rightId(id).value_or(id);
    return id;
  };
  std::string before;
  if (std::shared_ptr<KWGlyph> own = source.glyph()) {
    // `passed` turns true only after the source layer itself has been checked, so only later
    // layers are candidates. For a source glyph ordered [m1, source, m2, m3], with only m3 in the
    // target, `before` is m3.
    bool passed = false;
    for (const std::shared_ptr<KWLayer>& other : own->layers()) {
      if (passed && target.layerForId(mapped(other->layerId))) {
        before = mapped(other->layerId);
        break;
      }
      passed = passed || other.get() == &source;
    }
  }
  // An empty `before` (no later neighbour exists in the target) appends the layer.
  insertLayer(target, std::move(layer), before);
}

// ---------------------------------------------------------------------------------------------
// Node

void KWDifferenceLayer::useLeft() {
  // A KWChangeCopy node writes nothing when applied.
  if (change() == KWChangeCopy)
    return;
  // The left layer goes into the right glyph, replacing or removing the right layer. leftObject
  // and rightObject carry the two master ids.
  carryLayer(leftValue().objectAs<KWLayer>(), rightValue().objectAs<KWLayer>(),
             parentGlyph(*this, false), leftObject(), rightObject());
}

void KWDifferenceLayer::useRight() {
  if (change() == KWChangeCopy)
    return;
  carryLayer(rightValue().objectAs<KWLayer>(), leftValue().objectAs<KWLayer>(),
             parentGlyph(*this, true), rightObject(), leftObject());
}

bool KWDifferenceLayer::removesWhenApplied(bool left) const {
  const bool leftLayer = bool(leftValue().objectAs<KWLayer>());
  const bool rightLayer = bool(rightValue().objectAs<KWLayer>());
  // True when using that side removes a layer from the other: for left, there is no left layer but
  // there is a right one, so useLeft removes it. A copy node never removes.
  return change() != KWChangeCopy && (left ? !leftLayer && rightLayer : leftLayer && !rightLayer);
}

// ---------------------------------------------------------------------------------------------
// Class object

const KWKeyTable* KWDifferenceLayerClass::classesForClass(const KWClassInfo*) const {
  // Width, LSB, RSB, background, layerId and associatedMasterId are marked null here; compareLayer
  // and changesForClasses report width, the bearings, the background and the id themselves.
  static const KWKeyTable keys = {
      {"anchors", KWKeyMarker::comparer(KWDifferenceAnchorsClass::shared())},
      {"annotations", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"attributes", KWKeyMarker::comparer(KWDifferenceDictionaryClass::shared())},
      {"backgroundImage", KWKeyMarker::comparer(KWDifferenceObjectClass::shared())},
      {"colorIndex", KWKeyMarker::kind("int")},
      {"color", KWKeyMarker::comparer(KWDifferenceColorClass::shared())},
      {"shapes", KWKeyMarker::comparer(KWDifferenceShapesClass::shared())},
      {"guides", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"hints", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"userData", KWKeyMarker::comparer(KWDifferenceDictionaryClass::shared())},
      {"partSelection", KWKeyMarker::comparer(KWDifferenceDictionaryClass::shared())},
      {"leftMetricsKey", KWKeyMarker::kind("string")},
      {"widthMetricsKey", KWKeyMarker::kind("string")},
      {"rightMetricsKey", KWKeyMarker::kind("string")},
      {"topMetricsKey", KWKeyMarker::kind("string")},
      {"vertWidthMetricsKey", KWKeyMarker::kind("string")},
      {"bottomMetricsKey", KWKeyMarker::kind("string")},
      {"vertWidth", KWKeyMarker::kind("float")},
      {"locked", KWKeyMarker::kind("bool")},
      {"LSB", KWKeyMarker::null()},
      {"RSB", KWKeyMarker::null()},
      {"width", KWKeyMarker::null()},
      {"background", KWKeyMarker::null()},
      {"layerId", KWKeyMarker::null()},
      {"associatedMasterId", KWKeyMarker::null()},
      {"name", KWKeyMarker::kind("string")},
  };
  return &keys;
}

KWDifferenceRef KWDifferenceLayerClass::changesForClasses(const KWKeyTable&,
                                                          const KWMatchedPair& pair) const {
  const Value& leftValue = pair.left.value;
  const Value& rightValue = pair.right.value;
  auto left = leftValue.objectAs<KWLayer>();
  auto right = rightValue.objectAs<KWLayer>();
  // compareLayer yields at most one node: the layer group, or a lone background group when only
  // the background differs.
  KWDifferenceList nodes = compareLayer(left, right);
  KWDifferenceRef first = nodes.empty() ? nullptr : nodes.front();
  // With matching ids, or a layer on one side only, no id row is needed.
  if (!left || !right || left->layerId == right->layerId)
    return first;
  // Layers matched by name whose ids differ: the id is a change of its own.
  auto id = std::make_shared<KWDifferenceKeyValue>(std::string("layerId"), leftValue, rightValue,
                                                   Value(left->layerId), Value(right->layerId),
                                                   KWChangeChange);
  id->setTitle(std::string("layerId"));
  id->setType(KWDifferenceTypeKeyValue);
  // The id row goes first in an existing layer group. A lone background group is not used as the
  // parent; it is wrapped with the id row in a new layer group instead.
  if (first && !std::dynamic_pointer_cast<KWDifferenceBackground>(first)) {
    // The children are copied, extended and set back rather than changed through the returned
    // pointer.
    KWDifferenceList children = *first->children();
    children.insert(children.begin(), std::move(id));
    first->setChildren(std::move(children));
    return first;
  }
  KWDifferenceList children{std::move(id)};
  if (first)
    children.push_back(std::move(first));
  auto group =
      KWDifferenceGroup::make(kwUppercaseLocalized("Layer") + " (" +
                                  kwPairLabel(nameUIOf(left.get()), nameUIOf(right.get())) + ")",
                              std::move(children));
  group->setLeftValue(leftValue);
  group->setRightValue(rightValue);
  return group;
}

namespace {

// The row of a layer's advance width, shown with two decimals.
KWDifferenceRef widthNode(const Value& leftLayer, const Value& rightLayer, double leftWidth,
                          double rightWidth) {
  auto width =
      std::make_shared<KWDifferenceKeyValue>(std::string("width"), leftLayer, rightLayer,
                                             Value(leftWidth), Value(rightWidth), KWChangeChange);
  width->setTitle(KWLocalizedString("Width"));
  width->setType(KWDifferenceTypeWidth);
  width->setLeftDisplay(twoDecimals(leftWidth));
  width->setRightDisplay(twoDecimals(rightWidth));
  return width;
}

} // namespace

KWDifferenceList KWDifferenceLayerClass::compareLayer(const std::shared_ptr<KWLayer>& left,
                                                      const std::shared_ptr<KWLayer>& right) {
  const Value leftLayer = layerValue(left);
  const Value rightLayer = layerValue(right);
  KWDifferenceList changes;
  // When whole layers compare equal, the width and bearing rows are skipped, but the keyed
  // comparisons and the background still run.
  if (!kwIsEqual(leftLayer, rightLayer)) {
    const unsigned outlines = compareOutlines(left.get(), right.get());
    const double leftWidth = left ? left->width : 0.0;
    const double rightWidth = right ? right->width : 0.0;
    // A missing layer counts as width 0, so a layer on one side only shows its full width as the
    // difference.
    const bool widthDiffers = std::fabs(leftWidth - rightWidth) > KWFineTolerance;
    if (widthDiffers) {
      changes.push_back(widthNode(leftLayer, rightLayer, leftWidth, rightWidth));
    }
    // Side bearings only explain an outline or width change; alone they are derived values.
    if (outlines != KWOutlinesEqual || widthDiffers) {
      // Adds a line only when the two values differ beyond KWFineTolerance; LSB 50 against 62.5
      // gives the title "50.00 LSB 62.50" in the user's number format.
      auto bearingLine = [&](double a, double b, const char* what) {
        if (!(std::fabs(a - b) > KWFineTolerance))
          return;
        auto line = std::make_shared<KWDifferenceBase>();
        line->setType(KWDifferenceTypeInformational);
        line->setTitle(twoDecimals(a) + " " + what + " " + twoDecimals(b));
        changes.push_back(std::move(line));
      };
      bearingLine(left ? left->LSB() : 0.0, right ? right->LSB() : 0.0, "LSB");
      bearingLine(left ? left->RSB() : 0.0, right ? right->RSB() : 0.0, "RSB");
    }
  }
  // The layer key table (the class argument is ignored) drives compareLeft for the foreground here
  // and for the background below.
  const KWDifferenceObjectsClass& layers = shared();
  const KWKeyTable& keys = *layers.classesForClass(nullptr);
  KWDifferenceList keyed =
      KWDifferenceObjectsClass::shared().compareLeft(leftLayer, rightLayer, keys);
  changes.insert(changes.end(), std::make_move_iterator(keyed.begin()),
                 std::make_move_iterator(keyed.end()));

  const std::string label = kwPairLabel(nameUIOf(left.get()), nameUIOf(right.get()));
  KWDifferenceList result;
  std::shared_ptr<KWDifferenceGroup> layerGroup;
  // No group is made when nothing differs, so equal layers yield an empty result unless their
  // backgrounds differ.
  if (!changes.empty()) {
    layerGroup = KWDifferenceGroup::make(kwUppercaseLocalized("Layer") + " (" + label + ")",
                                         std::move(changes));
    layerGroup->setLeftValue(leftLayer);
    layerGroup->setRightValue(rightLayer);
    result.push_back(layerGroup);
  }

  // A background has no background of its own to compare.
  if (!std::dynamic_pointer_cast<KWBackgroundLayer>(left)) {
    const Value leftBackground = left ? Value(left->background()) : Value();
    const Value rightBackground = right ? Value(right->background()) : Value();
    const auto leftBack = leftBackground.objectAs<KWLayer>();
    const auto rightBack = rightBackground.objectAs<KWLayer>();
    // Background widths are compared exactly, and only when both backgrounds exist.
    const bool widthsDiffer = leftBack && rightBack && leftBack->width != rightBack->width;
    if (widthsDiffer || !kwIsEqual(leftBackground, rightBackground)) {
      // A background on one side only is added or removed whole: comparing its keys with
      // nothing would list every value it has, and writing them would not remove it.
      KWDifferenceList background;
      // Exactly one side has a background: a single presence node replaces the keyed comparison.
      if (leftBackground.isAbsent() != rightBackground.isAbsent())
        background.push_back(std::make_shared<KWDifferenceBackgroundPresence>(
            leftLayer, rightLayer, leftBackground, rightBackground));
      else
        background = layers.compareLeft(leftBackground, rightBackground, keys);
      // The background's own width, which the key table leaves to the foreground's row.
      if (widthsDiffer) {
        // The background width row goes first among the background's children.
        background.insert(background.begin(), widthNode(leftBackground, rightBackground,
                                                        leftBack->width, rightBack->width));
      }
      if (!background.empty()) {
        // "Backgound" is the text the translations are keyed by.
        auto group = std::make_shared<KWDifferenceBackground>();
        group->setTitle(KWLocalizedString("Backgound") + " (" + label + ")");
        group->setLeftObject(leftLayer);
        group->setRightObject(rightLayer);
        group->setLeftValue(leftBackground);
        group->setRightValue(rightBackground);
        group->setKey(std::string("background"));
        group->setChildren(std::move(background));
        // Nested in the layer group when there is one; otherwise the group stands alone, which is
        // the case changesForClasses checks for.
        if (layerGroup) {
          KWDifferenceList children = *layerGroup->children();
          children.push_back(std::move(group));
          layerGroup->setChildren(std::move(children));
        } else {
          result.push_back(std::move(group));
        }
      }
    }
  }
  return result;
}

unsigned KWDifferenceLayerClass::compareOutlines(const KWLayer* left, const KWLayer* right,
                                                 double* averageShift) {
  // Different structure text gives the structural answer without looking at points. Two null
  // layers both give nullopt and go on to the point walk, which finds nothing and returns equal.
  if (structureOf(left) != structureOf(right))
    return KWOutlinesStructure;
  // First pass: absolute coordinates, both origins at zero.
  unsigned result = compareOutlines(KWPoint{0, 0}, KWPoint{0, 0}, left, right, averageShift);
  if (result == KWOutlinesEqual)
    return result;
  // Moved points may all be one move of the whole outline: measure against the bounds instead.
  KWPoint leftOrigin = left ? left->bounds().origin : KWPoint{0, 0};
  KWPoint rightOrigin = right ? right->bounds().origin : KWPoint{0, 0};
  // Second pass, relative to each bounds origin. For an outline shifted 10 to the right as a
  // whole, the first pass reports moved far; here no point moves, the origins are 10 apart, and
  // the answer is KWOutlinesMoved. averageShift then holds the second pass's total.
  return compareOutlines(leftOrigin, rightOrigin, left, right, averageShift);
}

unsigned KWDifferenceLayerClass::compareOutlines(KWPoint leftOrigin, KWPoint rightOrigin,
                                                 const KWLayer* left, const KWLayer* right,
                                                 double* averageShift) {
  size_t moved = 0;
  double total = 0.0;
  // Each point's offset from its own origin is compared; offsets within KWPointMoveTolerance are
  // ignored.
  auto addMove = [&](KWPoint a, KWPoint b) {
    double d = distance((a.x - leftOrigin.x) - (b.x - rightOrigin.x),
                        (a.y - leftOrigin.y) - (b.y - rightOrigin.y));
    if (d > KWPointMoveTolerance) {
      total += d;
      ++moved;
    }
  };
  // Only the left layer's shapes are walked, matched to the right by index.
  const size_t count = left ? left->countOfShapes() : 0;
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<KWShape> a = left->objectInShapesAtIndex(i);
    std::shared_ptr<KWShape> b = right ? right->objectInShapesAtIndex(i) : nullptr;
    // Equal compare strings promise equal structure; a model that breaks the promise gets the
    // structural answer rather than a walk off the end.
    if (!b || a->shapeType() != b->shapeType())
      return KWOutlinesStructure;
    if (a->shapeType() == KWShapeTypePath) {
      auto pa = std::static_pointer_cast<KWPath>(a);
      auto pb = std::static_pointer_cast<KWPath>(b);
      const size_t nodes = pa->countOfNodes();
      const size_t otherNodes = pb->countOfNodes();
      // An empty left path has nothing to compare and is skipped.
      if (nodes == 0)
        continue;
      if (otherNodes == 0)
        return KWOutlinesStructure;
      // Both paths are read from their leftmost (then uppermost) node, so a contour whose start
      // node alone changed still matches node for node.
      const size_t startA = size_t(findStartNode(*pa));
      const size_t startB = size_t(findStartNode(*pb));
      for (size_t k = 0; k < nodes; ++k) {
        // The modulo wraps each index within its own path; a right path with fewer nodes is also
        // wrapped by its own count.
        const KWNodeData& na = pa->nodes[(startA + k) % nodes];
        const KWNodeData& nb = pb->nodes[(startB + k) % otherNodes];
        addMove(KWPoint{na.x, na.y}, KWPoint{nb.x, nb.y});
      }
    } else {
      // Elements that are not paths: a scale or angle change is structural; otherwise only the
      // position is measured.
      auto ca = std::dynamic_pointer_cast<KWTransformableElement>(a);
      auto cb = std::dynamic_pointer_cast<KWTransformableElement>(b);
      if (ca && cb) {
        if (!KWComparePoint(ca->scale, cb->scale) ||
            std::fabs(ca->angle - cb->angle) > KWAngleTolerance)
          return KWOutlinesStructure;
      }
      addMove(a->position(), b->position());
    }
  }
  // The sum of the distances of moved points only, not divided by their count.
  if (averageShift)
    *averageShift = total;
  // For example, two points moved by 0.5 each give a total of 1.0, at most KWFarShift, so the
  // result is KWOutlinesMoved.
  if (moved != 0)
    return total > KWFarShift ? KWOutlinesMovedFar : KWOutlinesMoved;
  const double originShift = distance(leftOrigin.x - rightOrigin.x, leftOrigin.y - rightOrigin.y);
  // No point moved: outlines whose origins differ were shifted as a whole, otherwise they are
  // equal. In the first pass the origins coincide, so this gives equal.
  return originShift >= KWOriginTolerance ? KWOutlinesMoved : KWOutlinesEqual;
}

int64_t KWDifferenceLayerClass::findStartNode(const KWPath& path) {
  int64_t best = -1;
  // Any real x is smaller, so the first node always becomes the first candidate. An empty path
  // returns -1; compareOutlines calls this only for paths with nodes.
  double minX = 9223372036854775808.0; // 2^63: beyond any coordinate
  double bestY = 0.0;
  for (size_t i = 0; i < path.nodes.size(); ++i) {
    const KWNodeData& node = path.nodes[i];
    if (node.x < minX) {
      best = int64_t(i);
      minX = node.x;
      bestY = node.y;
    } else if (std::fabs(node.x - minX) <= 1e-5 && node.y > bestY) {
      // Upper of two nodes at (almost) the same x; the smallest x seen stays.
      best = int64_t(i);
      bestY = node.y;
    }
  }
  // The index of the leftmost node, the upper one on a tie, or -1 for a path without nodes.
  return best;
}

} // namespace kw
