/*
 * Implements the key-value leaf. It describes and displays its two values, stores its mark and
 * passes mark changes up to its parent, and applies a value by setting the key on the opposite
 * object. It compares itself with another node by the base equality plus both values. Display
 * strings come from kwDisplayStringOf, whose answers a thread-local provider installed by
 * KWScopedDisplayStrings can replace.
 */
#include "difference/KWDifferenceKeyValue.h"

#include "difference/KWModelSemantics.h"
#include "model/KWObject.h"

namespace kw {
namespace {

// Set only while a KWScopedDisplayStrings lives.
thread_local KWScopedDisplayStrings::Provider displayStringOverride = nullptr;

// A value in a debugging line: its display string when it has one.
std::string describeValue(const Value& value) {
  if (auto text = kwDisplayStringOf(value))
    return *text;
  return value.description();
}

void setProperty(const Value& object, const std::optional<std::string>& key, const Value& value) {
  // Without a key there is nothing to write; a value holding no model object is left alone as
  // well.
  if (!key)
    return;
  if (const KWObjectRef& target = object.objectValue())
    target->setValueForKey(value, *key);
}

} // namespace

// The provider in force at construction is saved and restored on destruction, so nested scopes
// unwind in reverse order, each bringing back the one it found.
KWScopedDisplayStrings::KWScopedDisplayStrings(Provider provider)
    : previous_(displayStringOverride) {
  displayStringOverride = provider;
}

KWScopedDisplayStrings::~KWScopedDisplayStrings() {
  displayStringOverride = previous_;
}

std::optional<std::string> kwDisplayStringOf(const Value& value) {
  // An absent value has no display string even under an override, so valueDisplayString shows
  // KWValueNotSet for it.
  if (value.isAbsent())
    return std::nullopt;
  // The override answers for every present value, lists and dictionaries included.
  if (displayStringOverride)
    return displayStringOverride(value);
  // The tree's value cells keep their own list and dictionary forms.
  if (value.isList() || value.isDictionary())
    return std::nullopt;
  return kwDisplayString(value);
}

bool kwValuesEqual(const Value& left, const Value& right) {
  return kwIsEqual(left, right);
}

KWDifferenceKeyValue::KWDifferenceKeyValue(std::optional<std::string> key, Value leftObject,
                                           Value rightObject, Value leftValue, Value rightValue,
                                           int16_t change)
    : change_(change), leftObject_(std::move(leftObject)), rightObject_(std::move(rightObject)) {
  setKey(std::move(key));
  setLeftValue(std::move(leftValue));
  setRightValue(std::move(rightValue));
}

KWDifferenceRef KWDifferenceKeyValue::newInstance() const {
  return std::make_shared<KWDifferenceKeyValue>();
}

std::string KWDifferenceKeyValue::description() const {
  return KWDifferenceBase::description() + " " + std::to_string(change_) + " (" +
         KWDescriptionOrNull(key()) + " = " + describeValue(leftValue()) + " | " +
         describeValue(rightValue()) + ")";
}

int64_t KWDifferenceKeyValue::markedState() const {
  return KWDifferenceBase::markedState();
}

void KWDifferenceKeyValue::setMarkedState(int64_t state) {
  KWDifferenceBase::setMarkedState(state);
  // Runs after the mark is stored, so the parent can update its own mark from the new state.
  if (auto p = parent())
    p->updateMarkedState();
}

std::optional<std::string> KWDifferenceKeyValue::leftValueDisplayString() const {
  // An empty override counts as none: after setLeftDisplay(""), the text falls back to
  // valueDisplayString(leftValue).
  if (leftDisplay_ && !leftDisplay_->empty())
    return leftDisplay_;
  return valueDisplayString(leftValue());
}

std::optional<std::string> KWDifferenceKeyValue::rightValueDisplayString() const {
  if (rightDisplay_ && !rightDisplay_->empty())
    return rightDisplay_;
  return valueDisplayString(rightValue());
}

std::string KWDifferenceKeyValue::valueDisplayString(const Value& value) const {
  if (value.isAbsent())
    return std::string(KWValueNotSet);
  if (auto text = kwDisplayStringOf(value))
    return *text;
  // List elements are joined with ", " by their plain descriptions, not passed through
  // valueDisplayString.
  if (value.isList()) {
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
  if (value.isDictionary()) {
    std::string text;
    bool first = true;
    for (const auto& [key, element] : value.dictionaryValue()) {
      if (!first)
        text += ", ";
      first = false;
      // Dictionary entries do recurse, so a nested absent value shows KWValueNotSet and a nested
      // empty string shows "[empty]".
      text += key + " : " + valueDisplayString(element);
    }
    return text;
  }
  // An empty string gets a visible marker rather than an empty cell.
  if (value.isString() && value.stringValue().empty())
    return "[empty]";
  return value.description();
}

void KWDifferenceKeyValue::useLeft() {
  // Only the right object is written; the node's stored left and right values stay as they were.
  setProperty(rightObject_, key(), leftValue());
}

void KWDifferenceKeyValue::useRight() {
  setProperty(leftObject_, key(), rightValue());
}

bool KWDifferenceKeyValue::applyMarkedStateOfDifference(const KWDifferenceBase& other) {
  // Only an equal node's mark is taken over; false tells the caller that nothing was applied.
  if (!isEqualToDifference(other))
    return false;
  // Goes through the override, so the parent is told as well.
  setMarkedState(other.markedState());
  return true;
}

bool KWDifferenceKeyValue::isEqualToDifference(const KWDifferenceBase& other) const {
  return KWDifferenceBase::isEqualToDifference(other) &&
         kwValuesEqual(leftValue(), other.leftValue()) &&
         kwValuesEqual(rightValue(), other.rightValue());
}

} // namespace kw
