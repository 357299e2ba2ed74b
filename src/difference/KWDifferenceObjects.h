#pragma once
// The object comparison framework: keyed comparison of two model objects through a key table,
// and alignment of two lists of them, turned into difference nodes.
//
// Two halves:
// - KWDifferenceObjects, the node: a list element, a matched element pair or an unchanged
//   context item, with its positions in both lists so it can later write one side's element
//   into the other side's list.
// - KWDifferenceObjectsClass, the class object: the generic algorithms (compareLeft,
//   differenceListForKey, differencesForKey, ...) are non-virtual and call the virtual class
//   operations on the class object they were invoked on. A comparer that overrides one
//   operation therefore has it called from the inherited algorithms, and list nodes are created
//   by its newNode(), so they are instances of its node class.
//
// Writing a comparer (a sketch; the names are the comparer's own):
//
//   // KWDifferenceShapes.h
//   // The node class; KWDifferenceNode gives it newInstance(), so copy() keeps the class.
//   class KWDifferenceShapes : public KWDifferenceNode<KWDifferenceShapes, KWDifferenceObjects> {
//   public:
//     using KWDifferenceNode::KWDifferenceNode;
//   };
//
//   // The class object; KWComparerClass gives it shared() and newNode().
//   class KWDifferenceShapesClass : public KWComparerClass<KWDifferenceShapesClass,
//                                                          KWDifferenceObjectsClass,
//                                                          KWDifferenceShapes> {
//   public:
//     const char* name() const override { return "KWDifferenceShapes"; }
//     const KWKeyTable* classesForClass(const KWClassInfo* cls) const override {
//       static const KWKeyTable pathKeys = {
//           {"closed", KWKeyMarker::kind("bool")},
//           {"nodes", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
//           {"attributes", KWKeyMarker::null()},
//       };
//       return &pathKeys;
//     }
//     std::optional<std::string> displayForValue(const Value& value, std::string_view key,
//                                                std::string_view type) const override {
//       if (key == "closed") ...;
//       return KWDifferenceObjectsClass::displayForValue(value, key, type); // the inherited one
//     }
//   };
//
//   // Referenced from another comparer's key table, and invoked:
//   {"shapes", KWKeyMarker::comparer(KWDifferenceShapesClass::shared())}
//   KWDifferenceList nodes = KWDifferenceShapesClass::shared().compareLeft(left, right, keys);
//
// Overriding differenceForKey / changesForClasses / changeSimpleForKey works the same way; the
// node class overrides useLeft/useRight when applying it differs.
//
// Lists compared without a key. A custom parameter whose value is a list (kwHasValueList) is
// compared under the key "value" of the parameter objects, so its nodes write through the
// parameter's list property. Nodes whose left and right objects are themselves lists (a direct
// differenceForKey with an absent key on two list values) describe the difference but cannot
// be applied: Values' lists are immutable, so applying them changes nothing.

#include "difference/KWComparisonClass.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWKeyTable.h"
#include "model/KWGeometry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

struct KWClassInfo;

class KWDifferenceObjects : public KWDifferenceKeyValue {
public:
  KWDifferenceObjects() = default;
  KWDifferenceObjects(std::optional<std::string> key, Value leftObject, Value rightObject,
                      Value leftValue, Value rightValue, KWRange leftRange, KWRange rightRange,
                      int16_t change);

  // Fills a node made by a class object's newNode().
  void initWith(std::optional<std::string> key, Value leftObject, Value rightObject,
                Value leftValue, Value rightValue, KWRange leftRange, KWRange rightRange,
                int16_t change);

  // Positions of the element in the left / right list; a not-found location: none on that side.
  KWRange leftRange() const { return leftRange_; }
  void setLeftRange(KWRange range) { leftRange_ = range; }
  KWRange rightRange() const { return rightRange_; }
  void setRightRange(KWRange range) { rightRange_ = range; }

  // Set on nodes of the index-by-index comparison of single (non-list) values: applying them
  // writes the whole property, as a key/value node does, since there is no list to edit.
  bool appliesWholeValue() const { return wholeValue_; }
  void setAppliesWholeValue(bool whole) { wholeValue_ = whole; }

  // The key/value description, then "{location, length} | {location, length}".
  std::string description() const override;
  // Writes the left element into the right object's list at the position computed when the
  // lists were compared: an absent element removes, length 0 inserts (appends past the end),
  // length 1 replaces. Nodes without positions (context items) change nothing.
  void useLeft() override;
  // The mirror image: the right element into the left list, positioned by leftRange.
  void useRight() override;

protected:
  KWDifferenceRef newInstance() const override;

private:
  void apply(const Value& targetObject, const Value& sourceValue, KWRange range);

  KWRange leftRange_ = KWRange::notFound();
  KWRange rightRange_ = KWRange::notFound();
  bool wholeValue_ = false;
};

// One element of a matched pair: the object whose list holds it, the element, its position.
struct KWPairSide {
  const Value& object;
  const Value& value;
  uint64_t index = 0;
};

// A matched pair of elements under `key`. The sides are named, so the working copy's element
// and HEAD's cannot trade places by argument position.
struct KWMatchedPair {
  const std::optional<std::string>& key;
  KWPairSide left;
  KWPairSide right;
};

class KWDifferenceObjectsClass : public KWComparisonClass {
public:
  static const KWDifferenceObjectsClass& shared();

  const char* name() const override { return "KWDifferenceObjects"; }

  // ---- Class operations a comparer overrides

  // An empty node of this comparer's node class.
  virtual std::shared_ptr<KWDifferenceObjects> newNode() const;
  // The key table for objects of that class (null for values that are not model objects);
  // null or empty: matched pairs are compared whole (changeSimpleForKey).
  virtual const KWKeyTable* classesForClass(const KWClassInfo* cls) const;
  // Entry point for a key whose marker is this class: lists are aligned, other values
  // compared index by index.
  KWDifferenceList differenceForKey(const std::optional<std::string>& key, const Value& leftObject,
                                    const Value& rightObject) const override;
  // A matched pair compared through a key table: a group of the key-by-key differences, or null.
  virtual KWDifferenceRef changesForClasses(const KWKeyTable& keys,
                                            const KWMatchedPair& pair) const;
  // A matched pair without a key table: one change node at (left index, 1) / (right index, 1).
  virtual KWDifferenceRef changeSimpleForKey(const KWMatchedPair& pair) const;
  // The text of a simple value of kind `type` ("bool", "point", ...); absent for no text.
  virtual std::optional<std::string> displayForValue(const Value& value, std::string_view key,
                                                     std::string_view type) const;

  // ---- Generic algorithms (not overridden; they call the operations above on *this)

  // Keyed comparison of two objects: value kinds first, then the others, each part by key.
  // Throws KWNotHandledCompareType for a value kind no comparison knows.
  KWDifferenceList compareLeft(const Value& left, const Value& right, const KWKeyTable& keys) const;
  // Index-by-index comparison of two values that are not lists.
  KWDifferenceList differenceKeysForKey(const std::optional<std::string>& key,
                                        const Value& leftObject, const Value& rightObject) const;
  // The two lists under `key` (the objects themselves when absent), aligned.
  KWDifferenceList differenceListForKey(const std::optional<std::string>& key,
                                        const Value& leftObject, const Value& rightObject) const;
  // Aligns the two lists and makes the nodes: changes, and up to two unchanged elements on each
  // side of a change as context with "skipped %d" lines for the hidden ones (none under "shapes"
  // or keys ending in "Values").
  KWDifferenceList differencesForKey(const std::optional<std::string>& key, const Value& leftObject,
                                     const Value& rightObject, const Value::List& leftValues,
                                     const Value::List& rightValues) const;
  // A matched, unequal pair: through the key table of the left element's class when there is
  // one, else as one change node.
  KWDifferenceRef changesForKey(const KWMatchedPair& pair) const;
  // A new node of this comparer's class, filled.
  std::shared_ptr<KWDifferenceObjects> makeNode(const std::optional<std::string>& key,
                                                const Value& leftObject, const Value& rightObject,
                                                const Value& leftValue, const Value& rightValue,
                                                KWRange leftRange, KWRange rightRange,
                                                int16_t change) const;

protected:
  KWDifferenceObjectsClass() = default;
};

// "(x, y)" with up to 3 decimals, and "(x%, y%)" of a scale with up to 1: the value cells' texts.
std::string kwPointDisplay(KWPoint point);
std::string kwScaleDisplay(KWPoint scale);

// The title of a keyed group: the key's translation, or the capitalized key when there is none.
std::string kwKeyTitle(std::string_view key);

} // namespace kw
