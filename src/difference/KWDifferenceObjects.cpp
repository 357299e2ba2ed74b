/*
 * Compares two model objects key by key through a key table, and two lists of their elements
 * through a sequence alignment, and turns the result into difference nodes. differenceForKey picks
 * the path: list values go through differenceListForKey and differencesForKey, which align the
 * lists and turn Copy, Insert, Delete and Change sections into nodes that carry positions. Other
 * values go through differenceKeysForKey. Matched but unequal pairs go through changesForKey,
 * which either recurses into compareLeft with the class's key table or makes one change node.
 * Nodes are built by makeNode through the virtual newNode, and useLeft/useRight later edit the
 * target object's list at the stored ranges.
 */
#include "difference/KWDifferenceObjects.h"

#include "base/KWLocalization.h"
#include "base/KWLog.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWModelSemantics.h"
#include "difference/KWSequenceAlignment.h"
#include "model/KWComparePoint.h"
#include "model/KWNumberFormat.h"
#include "model/KWObject.h"
#include "model/KWTolerances.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <vector>

namespace kw {
namespace {

// Formats a range for description(); for example, location 3 and length 1 give "{3, 1}".
std::string rangeText(KWRange range) {
  return "{" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}";
}

// The size check comes first so the substr start cannot underflow; "pointValues" matches the
// suffix "Values".
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The elements of a compared value: a list's, one for any other present value, none when absent.
Value::List elementsOf(const Value& value) {
  if (value.isList())
    return value.listValue();
  if (value.isPresent())
    return {value};
  return {};
}

// Gives null for values that hold no object, so classesForClass receives null for plain values.
const KWClassInfo* classOf(const Value& value) {
  const KWObjectRef& object = value.objectValue();
  return object ? &object->classInfo() : nullptr;
}

// The lists of both sides compared by position through the engine's equality and similarity.
class KWValueListCorrespondence : public KWSequenceCorrespondence {
public:
  // Holds only references, so both lists must outlive the object; in differencesForKey it lives
  // just for the kwAlign call.
  KWValueListCorrespondence(const Value::List& left, const Value::List& right)
      : left_(left), right_(right) {}
  // Indexes are used unchecked: i must stay below the left list's size and j below the right's.
  bool equal(int32_t i, int32_t j) const override { return kwIsEqual(left_[i], right_[j]); }
  bool leftHasSimilarityTest(int32_t i) const override { return kwHasSimilarityTest(left_[i]); }
  bool rightHasSimilarityTest(int32_t j) const override { return kwHasSimilarityTest(right_[j]); }
  bool similar(int32_t i, int32_t j) const override { return kwIsSimilar(left_[i], right_[j]); }
  // True when either side holds two elements that test as similar to each other. Both orders are
  // tried, because kwIsSimilar is not assumed to be symmetric.
  bool pairsEqualFirst() const override {
    return hasSimilarElements(left_) || hasSimilarElements(right_);
  }

private:
  // Whether two elements of the list are similar to each other, say two features with one tag.
  // Only elements with a similarity test are paired up: long lists of points and nodes have none.
  static bool hasSimilarElements(const Value::List& list) {
    // Stores pointers rather than copies, and the pairwise scan is quadratic only in the number of
    // testable elements.
    std::vector<const Value*> testable;
    for (const Value& element : list)
      if (kwHasSimilarityTest(element))
        testable.push_back(&element);
    for (size_t i = 0; i < testable.size(); ++i)
      for (size_t k = i + 1; k < testable.size(); ++k)
        if (kwIsSimilar(*testable[i], *testable[k]) || kwIsSimilar(*testable[k], *testable[i]))
          return true;
    return false;
  }

  const Value::List& left_;
  const Value::List& right_;
};

// Uses a long date style and a medium time style. When ICU cannot create a formatter or fails to
// format, it falls back to the value's own description.
std::string dateText(KWDate date) {
  UErrorCode status = U_ZERO_ERROR;
  // The user's locale and time zone (ICU's defaults).
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kLong, icu::DateFormat::kMedium, icu::Locale::getDefault()));
  if (!format)
    return Value(date).description();
  icu::UnicodeString text;
  // UDate counts milliseconds since 1970, hence the factor of 1000: 1.5 seconds becomes 1500.
  format->format(UDate(date.secondsSince1970 * 1000.0), text, status);
  if (U_FAILURE(status))
    return Value(date).description();
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

enum class Side { Left, Right };

} // namespace

std::string kwPointDisplay(KWPoint point) {
  return "(" + KWFloatToStringWithPrecisionMin(point.x, 3, 0) + ", " +
         KWFloatToStringWithPrecisionMin(point.y, 3, 0) + ")";
}

// Scale factors are multiplied by 100 before formatting, so a factor of 0.5 is shown as 50%.
std::string kwScaleDisplay(KWPoint scale) {
  return "(" + KWFloatToStringWithPrecisionMin(scale.x * 100, 1, 0) + "%, " +
         KWFloatToStringWithPrecisionMin(scale.y * 100, 1, 0) + "%)";
}

// A localized string equal to the key itself is taken as "no translation", and the key is
// capitalized instead.
std::string kwKeyTitle(std::string_view key) {
  std::string localized = KWLocalizedString(key);
  if (localized == key)
    return KWCapitalizedKey(key);
  return localized;
}

// ---------------------------------------------------------------------------------------------
// Node

KWDifferenceObjects::KWDifferenceObjects(std::optional<std::string> key, Value leftObject,
                                         Value rightObject, Value leftValue, Value rightValue,
                                         KWRange leftRange, KWRange rightRange, int16_t change)
    : KWDifferenceKeyValue(std::move(key), std::move(leftObject), std::move(rightObject),
                           std::move(leftValue), std::move(rightValue), change),
      leftRange_(leftRange), rightRange_(rightRange) {}

// Sets every inherited field through its setter, plus both ranges. wholeValue_ is left untouched,
// so a fresh node from newNode keeps false until setAppliesWholeValue is called.
void KWDifferenceObjects::initWith(std::optional<std::string> key, Value leftObject,
                                   Value rightObject, Value leftValue, Value rightValue,
                                   KWRange leftRange, KWRange rightRange, int16_t change) {
  setKey(std::move(key));
  setLeftObject(std::move(leftObject));
  setRightObject(std::move(rightObject));
  setLeftValue(std::move(leftValue));
  setRightValue(std::move(rightValue));
  setChange(change);
  leftRange_ = leftRange;
  rightRange_ = rightRange;
}

// Returns an empty node of exactly this class, so a copy keeps the node class.
KWDifferenceRef KWDifferenceObjects::newInstance() const {
  return std::make_shared<KWDifferenceObjects>();
}

std::string KWDifferenceObjects::description() const {
  return KWDifferenceKeyValue::description() + " " + rangeText(leftRange_) + " | " +
         rangeText(rightRange_);
}

namespace {

// A list emptied by an apply goes altogether when the other version has no list there: an
// absent list and an empty one are written differently.
void dropEmptiedList(const std::optional<std::string>& key, const Value& target,
                     const Value& source) {
  const KWObjectRef& owner = target.objectValue();
  const KWObjectRef& other = source.objectValue();
  // Does nothing without a key or without an object on both sides. It also does nothing when the
  // other version holds any value under the key, since then an empty list is the right copy.
  if (!key || !owner || !other || !other->valueForKey(*key).isAbsent())
    return;
  const Value list = owner->valueForKey(*key);
  if (list.isList() && list.listValue().empty())
    owner->setValueForKey(Value(), *key);
}

} // namespace

// Context nodes carry not-found ranges on both sides and change nothing. Otherwise the left value
// is written into the right object at rightRange, and an emptied list is then dropped if the left
// object has nothing under the key.
void KWDifferenceObjects::useLeft() {
  if (leftRange_.isNotFound() && rightRange_.isNotFound())
    return;
  apply(rightObject(), leftValue(), rightRange_);
  dropEmptiedList(key(), rightObject(), leftObject());
}

// The mirror of useLeft: the right value goes into the left object at leftRange, and the cleanup
// is checked against the right object.
void KWDifferenceObjects::useRight() {
  if (leftRange_.isNotFound() && rightRange_.isNotFound())
    return;
  apply(leftObject(), rightValue(), leftRange_);
  dropEmptiedList(key(), leftObject(), rightObject());
}

// Traced cases: an absent value with range {2, 1} on a 4-element list removes element 2. A value
// with {5, 0} on a 3-element list is appended, because 5 is past the end. A value with {1, 1}
// replaces element 1. A present value with a not-found range is appended.
void KWDifferenceObjects::apply(const Value& targetObject, const Value& sourceValue,
                                KWRange range) {
  const KWObjectRef& owner = targetObject.objectValue();
  if (!key() || !owner) {
    // Lists held directly by the node are immutable values; there is nothing to write into.
    KWLog("-[KWDifferenceObjects apply]", "No list to write into for " + description());
    return;
  }
  Value value = sourceValue.copy();
  // Nodes from the index-by-index comparison replace the property outright instead of editing a
  // list.
  if (wholeValue_) {
    owner->setValueForKey(value, *key());
    return;
  }
  // An absent list is first created empty so that an insert has a list to go into; dropEmptiedList
  // may remove it again if it stays empty.
  if (owner->valueForKey(*key()).isAbsent())
    owner->setValueForKey(Value(Value::List{}), *key());
  KWListProxy list = owner->mutableArrayValueForKey(*key());
  // Stops quietly when the property cannot be edited as a list.
  if (!list.isValid())
    return;
  size_t count = list.count();
  if (value.isAbsent()) {
    // Positions come from the comparison; a list changed since then must not be overrun.
    if (range.location < count)
      list.removeObjectsInRange(range.location,
                                std::min<uint64_t>(range.length, count - range.location));
  } else if (!range.isNotFound()) {
    // Length 0 marks an insertion point recorded at comparison time.
    if (range.length == 0) {
      if (count > range.location)
        list.insertObjectAt(value, range.location);
      else
        list.addObject(value);
    } else if (range.length == 1 && range.location < count) {
      // A replacement at or past the current end is skipped; it is not turned into an append.
      list.replaceObjectAt(range.location, value);
    }
  } else {
    list.addObject(value);
  }
}

// ---------------------------------------------------------------------------------------------
// Class object

const KWDifferenceObjectsClass& KWDifferenceObjectsClass::shared() {
  // A function-local static, so there is one instance, built on first use.
  static const KWDifferenceObjectsClass instance;
  return instance;
}

std::shared_ptr<KWDifferenceObjects> KWDifferenceObjectsClass::newNode() const {
  return std::make_shared<KWDifferenceObjects>();
}

// The base class has no key tables. Its matched pairs therefore go to changeSimpleForKey, and
// differenceKeysForKey drops unequal object pairs.
const KWKeyTable* KWDifferenceObjectsClass::classesForClass(const KWClassInfo*) const {
  return nullptr;
}

std::shared_ptr<KWDifferenceObjects>
KWDifferenceObjectsClass::makeNode(const std::optional<std::string>& key, const Value& leftObject,
                                   const Value& rightObject, const Value& leftValue,
                                   const Value& rightValue, KWRange leftRange, KWRange rightRange,
                                   int16_t change) const {
  // Goes through the virtual newNode so that a derived comparer's nodes are instances of its own
  // node class.
  std::shared_ptr<KWDifferenceObjects> node = newNode();
  node->initWith(key, leftObject, rightObject, leftValue, rightValue, leftRange, rightRange,
                 change);
  return node;
}

// compareKey handles one table entry. A comparison marker hands the key to another class object
// and wraps a non-empty result in a group titled by kwKeyTitle. A value-kind marker reads both
// values and tests them by kind. Keys that are absent on both sides, or equal, produce no node.
KWDifferenceList KWDifferenceObjectsClass::compareLeft(const Value& left, const Value& right,
                                                       const KWKeyTable& keys) const {
  KWDifferenceList nodes;
  auto compareKey = [&](const std::string& key, const KWKeyMarker& marker) {
    if (marker.isComparison()) {
      KWDifferenceList children = marker.comparisonClass()->differenceForKey(key, left, right);
      if (children.empty())
        return;
      auto group = KWDifferenceGroup::make(kwKeyTitle(key), std::move(children));
      group->setLeftObject(left);
      group->setRightObject(right);
      group->setKey(key);
      nodes.push_back(std::move(group));
      return;
    }
    Value a = kwValueForKey(left, key);
    Value b = kwValueForKey(right, key);
    if (a.isAbsent() && b.isAbsent())
      return;
    bool different = false;
    switch (marker.valueKind()) {
    case KWValueKind::String:
    case KWValueKind::Ints:
    case KWValueKind::Dict:
    case KWValueKind::Date:
    case KWValueKind::Set:
      different = !kwIsEqual(a, b);
      break;
    case KWValueKind::Float:
      // Floats count as different only when they are at least KWFineTolerance apart; smaller gaps
      // count as equal.
      different = std::fabs(double(a.floatValue()) - double(b.floatValue())) >= KWFineTolerance;
      break;
    case KWValueKind::Int:
    case KWValueKind::Bool: {
      int64_t x = a.integerValue();
      int64_t y = b.integerValue();
      different = x != y;
      // Once the two differ, a stored KWNotFound is treated as absent, so the node below becomes
      // an insert or a delete instead of a change.
      if (different) {
        if (x == KWNotFound)
          a = Value();
        if (y == KWNotFound)
          b = Value();
      }
      break;
    }
    case KWValueKind::Transform:
      different = !KWCompareTransformStruct(a.transformValue(), b.transformValue());
      break;
    case KWValueKind::Point:
    case KWValueKind::Scale:
      different = !KWComparePoint(a.pointValue(), b.pointValue());
      break;
    case KWValueKind::Color:
      // Colors are compared by their display strings, so two colors with the same text count as
      // equal.
      different = kwDisplayString(a) != kwDisplayString(b);
      break;
    case KWValueKind::Unknown:
      // An unknown kind aborts the whole comparison with an exception; it is not skipped.
      throw KWNotHandledCompareType(marker.valueKindName());
    }
    if (!different)
      return;
    // Left absent gives KWChangeInsert, right absent gives KWChangeDelete, and both present gives
    // KWChangeChange.
    int16_t change = a.isAbsent() ? KWChangeInsert : b.isAbsent() ? KWChangeDelete : KWChangeChange;
    auto node = std::make_shared<KWDifferenceKeyValue>(key, left, right, a, b, change);
    node->setTitle(key);
    node->setType(KWDifferenceTypeKeyValue);
    // The display texts go through the virtual displayForValue with the marker's kind name, so a
    // derived comparer can format its own keys.
    node->setLeftDisplay(displayForValue(a, key, marker.valueKindName()));
    node->setRightDisplay(displayForValue(b, key, marker.valueKindName()));
    nodes.push_back(std::move(node));
  };
  // Plain values first, then the keys handed to other comparers; std::map keeps each part in
  // plain string order.
  for (const auto& [key, marker] : keys)
    if (marker.isValueKind())
      compareKey(key, marker);
  for (const auto& [key, marker] : keys)
    if (marker.isComparison())
      compareKey(key, marker);
  return nodes;
}

KWDifferenceList KWDifferenceObjectsClass::differenceForKey(const std::optional<std::string>& key,
                                                            const Value& leftObject,
                                                            const Value& rightObject) const {
  // Two list values without a key are aligned as lists. With a key, both objects must exist and
  // the left must be of the right's class; a list on either side under the key then selects
  // alignment. Everything else is compared index by index.
  bool isList = leftObject.isList() && rightObject.isList();
  if (key) {
    const KWObjectRef& left = leftObject.objectValue();
    const KWObjectRef& right = rightObject.objectValue();
    if (!left || !right || !left->isKindOfClass(right->classInfo()))
      return {};
    if (left->valueForKey(*key).isList() || right->valueForKey(*key).isList())
      isList = true;
  }
  if (isList)
    return differenceListForKey(key, leftObject, rightObject);
  return differenceKeysForKey(key, leftObject, rightObject);
}

KWDifferenceList
KWDifferenceObjectsClass::differenceListForKey(const std::optional<std::string>& key,
                                               const Value& leftObject,
                                               const Value& rightObject) const {
  Value leftValues = key ? kwValueForKey(leftObject, *key) : leftObject;
  Value rightValues = key ? kwValueForKey(rightObject, *key) : rightObject;
  return differencesForKey(key, leftObject, rightObject, leftValues.listValue(),
                           rightValues.listValue());
}

KWDifferenceList KWDifferenceObjectsClass::differencesForKey(const std::optional<std::string>& key,
                                                             const Value& leftObject,
                                                             const Value& rightObject,
                                                             const Value::List& leftValues,
                                                             const Value::List& rightValues) const {
  // The correspondence borrows leftValues and rightValues, which stay alive for the whole call.
  KWValueListCorrespondence correspondence(leftValues, rightValues);
  std::vector<KWDiffSection> sections =
      kwAlign(correspondence, int32_t(leftValues.size()), int32_t(rightValues.size()));

  // Context appears only when the alignment has more than one section, since a lone section has no
  // neighbouring change to surround. Keys named "shapes" or ending in "Values" never get context.
  const bool showsContext =
      sections.size() != 1 && !(key && (*key == "shapes" || endsWith(*key, "Values")));
  const KWRange none = KWRange::notFound();
  KWDifferenceList nodes;
  // p and q are the current positions in the left and right lists. Each section advances the side
  // or sides it consumes.
  uint64_t p = 0;
  uint64_t q = 0;
  // Counts hidden copy elements that no "skipped N" line has reported yet; the line is pushed only
  // just before the next shown element.
  int32_t skipped = 0;
  for (size_t s = 0; s < sections.size(); ++s) {
    const KWDiffSection& section = sections[s];
    const uint64_t n = uint64_t(section.length);
    switch (section.type) {
    case KWDiffSection::Copy:
      if (showsContext) {
        const bool last = s + 1 == sections.size();
        for (uint64_t u = 0; u < n; ++u) {
          // Signed: a short run has no "middle" (n - 2 may be negative).
          const int64_t iu = int64_t(u), in = int64_t(n);
          // Keeps two elements next to each change. A leading run of 5 shows u = 3 and 4. A
          // trailing run shows u = 0 and 1. A middle run of 6 hides u = 2 and 3, and a middle run
          // of 3 hides nothing.
          bool hidden = (p == 0 && iu < in - 2) || (last && iu >= 2) || (iu >= 2 && iu < in - 2);
          if (hidden) {
            ++skipped;
            continue;
          }
          if (skipped > 0) {
            auto marker = std::make_shared<KWDifferenceBase>();
            marker->setType(KWDifferenceTypeInformational);
            char title[32];
            std::snprintf(title, sizeof title, "skipped %d", skipped);
            marker->setTitle(std::string(title));
            nodes.push_back(std::move(marker));
            skipped = 0;
          }
          // Context nodes get not-found ranges, so useLeft and useRight leave them alone.
          nodes.push_back(makeNode(key, leftObject, rightObject, leftValues[p + u],
                                   rightValues[q + u], none, none, KWChangeCopy));
        }
      }
      p += n;
      q += n;
      break;
    case KWDiffSection::Insert:
      // Left range {p, 0} is the insertion point used by useRight, and right range {q + u, 1} is
      // the element that useLeft removes. For example, after 3 left elements, an insert at right
      // index 4 gets {3, 0} and {4, 1}.
      for (uint64_t u = 0; u < n; ++u)
        nodes.push_back(makeNode(key, leftObject, rightObject, Value(), rightValues[q + u],
                                 KWRange{p, 0}, KWRange{q + u, 1}, KWChangeInsert));
      q += n;
      break;
    case KWDiffSection::Delete:
      // Mirror of the insert case: {p + u, 1} is the element on the left, and {q, 0} is the
      // insertion point on the right.
      for (uint64_t u = 0; u < n; ++u)
        nodes.push_back(makeNode(key, leftObject, rightObject, leftValues[p + u], Value(),
                                 KWRange{p + u, 1}, KWRange{q, 0}, KWChangeDelete));
      p += n;
      break;
    case KWDiffSection::Change:
      for (uint64_t u = 0; u < n; ++u) {
        const Value& a = leftValues[p + u];
        const Value& b = rightValues[q + u];
        // When both elements carry value lists, their inner lists are aligned recursively instead
        // of the pair becoming one change node. The group gets the outer key and a title only.
        if (kwHasValueList(a) && kwHasValueList(b)) {
          // Compared under the parameters' "value" key so the nodes can write into the list.
          KWDifferenceList children = differenceListForKey(std::string("value"), a, b);
          if (!children.empty()) {
            auto group = KWDifferenceGroup::make(kwObjectTitle(a), std::move(children));
            group->setKey(key);
            nodes.push_back(std::move(group));
          }
        } else if (KWDifferenceRef node = changesForKey(
                       {.key = key,
                        .left = {.object = leftObject, .value = a, .index = p + u},
                        .right = {.object = rightObject, .value = b, .index = q + u}})) {
          // changesForKey may return null when a key-table comparison finds nothing, and then no
          // node is added.
          nodes.push_back(std::move(node));
        }
      }
      p += n;
      q += n;
      break;
    }
  }
  return nodes;
}

KWDifferenceRef KWDifferenceObjectsClass::changesForKey(const KWMatchedPair& pair) const {
  // Only the left element's class selects the key table.
  const KWKeyTable* keys = classesForClass(classOf(pair.left.value));
  if (!keys || keys->empty())
    return changeSimpleForKey(pair);
  return changesForClasses(*keys, pair);
}

KWDifferenceRef KWDifferenceObjectsClass::changesForClasses(const KWKeyTable& keys,
                                                            const KWMatchedPair& pair) const {
  KWDifferenceList children = compareLeft(pair.left.value, pair.right.value, keys);
  if (children.empty())
    return nullptr;
  auto group = KWDifferenceGroup::make(kwObjectTitle(pair.left.value), std::move(children));
  group->setLeftObject(pair.left.object);
  group->setRightObject(pair.right.object);
  group->setLeftValue(pair.left.value);
  group->setRightValue(pair.right.value);
  group->setKey(pair.key);
  return group;
}

KWDifferenceRef KWDifferenceObjectsClass::changeSimpleForKey(const KWMatchedPair& pair) const {
  return makeNode(pair.key, pair.left.object, pair.right.object, pair.left.value, pair.right.value,
                  KWRange{pair.left.index, 1}, KWRange{pair.right.index, 1}, KWChangeChange);
}

KWDifferenceList
KWDifferenceObjectsClass::differenceKeysForKey(const std::optional<std::string>& key,
                                               const Value& leftObject,
                                               const Value& rightObject) const {
  // Each side becomes its list's elements, or one element, or none, and the sides are compared by
  // index up to the longer count. Example: left present and right absent give count 1 and one
  // delete node with ranges {0, 1} and {0, 0}, marked to write the whole property.
  Value::List leftValues = elementsOf(key ? kwValueForKey(leftObject, *key) : leftObject);
  Value::List rightValues = elementsOf(key ? kwValueForKey(rightObject, *key) : rightObject);
  const size_t count = std::max(leftValues.size(), rightValues.size());
  KWDifferenceList nodes;
  for (size_t i = 0; i < count; ++i) {
    Value x = i < leftValues.size() ? leftValues[i] : Value();
    Value y = i < rightValues.size() ? rightValues[i] : Value();
    if (kwIsEqual(x, y))
      continue;
    if (x.isAbsent() || y.isAbsent()) {
      auto node =
          makeNode(key, leftObject, rightObject, x, y, KWRange{0, leftValues.size()},
                   KWRange{0, rightValues.size()}, y.isAbsent() ? KWChangeDelete : KWChangeInsert);
      node->setAppliesWholeValue(true);
      nodes.push_back(std::move(node));
      continue;
    }
    // Unequal objects are broken down only when their class has a key table; otherwise they yield
    // no node at all.
    const KWKeyTable* keys = classesForClass(classOf(x));
    if (!keys)
      continue;
    for (KWDifferenceRef& node : compareLeft(x, y, *keys))
      nodes.push_back(std::move(node));
  }
  return nodes;
}

std::optional<std::string> KWDifferenceObjectsClass::displayForValue(const Value& value,
                                                                     std::string_view,
                                                                     std::string_view type) const {
  // bool, point and scale are formatted before the absence check, so even an absent value gets
  // text; the other kinds give no text when absent.
  if (type == "bool")
    return std::string(value.boolValue() ? "☑️" : "⬜️");
  if (type == "point")
    return kwPointDisplay(value.pointValue());
  if (type == "scale")
    return kwScaleDisplay(value.pointValue());
  if (value.isAbsent())
    return std::nullopt;
  // Set elements are joined with ", " using their descriptions, in list order.
  if (type == "set") {
    std::string text;
    bool first = true;
    for (const Value& element : value.listValue()) {
      if (!first)
        text += ", ";
      first = false;
      text += element.description();
    }
    return text;
  }
  // Dates are formatted by dateText; anything else tries kwDisplayString and then falls back to
  // description().
  if (value.kind() == Value::Kind::Date)
    return dateText(value.dateValue());
  if (auto text = kwDisplayString(value))
    return text;
  return value.description();
}

} // namespace kw
