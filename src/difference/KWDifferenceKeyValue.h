#pragma once
// A leaf for one key on a pair of objects: `leftObject`'s `key` holds `leftValue`, `rightObject`'s
// holds `rightValue`. The comparers' node classes derive from it.

#include "difference/KWDifferenceBase.h"

namespace kw {

// The display text a value has of its own in a value cell: the model's display text for
// objects, colours and the like; absent for lists and dictionaries, which keep the cells' own
// forms, and for everything without one.
std::optional<std::string> kwDisplayStringOf(const Value& value);

// The engine's equality of two values (nil-safe, the left value's rules decide).
bool kwValuesEqual(const Value& left, const Value& right);

// Replaces kwDisplayStringOf's answers on this thread while it lives, for values of a test's own
// classes; the model's texts come back when it goes.
class KWScopedDisplayStrings {
public:
  using Provider = std::optional<std::string> (*)(const Value&);
  explicit KWScopedDisplayStrings(Provider provider);
  ~KWScopedDisplayStrings();
  KWScopedDisplayStrings(const KWScopedDisplayStrings&) = delete;
  KWScopedDisplayStrings& operator=(const KWScopedDisplayStrings&) = delete;

private:
  Provider previous_;
};

class KWDifferenceKeyValue : public KWDifferenceBase {
public:
  KWDifferenceKeyValue() = default;
  KWDifferenceKeyValue(std::optional<std::string> key, Value leftObject, Value rightObject,
                       Value leftValue, Value rightValue, int16_t change);

  std::string description() const override;
  int64_t markedState() const override;
  // Stores the mark, then tells the parent.
  void setMarkedState(int64_t state) override;
  // `leftDisplay` when present and not empty, else valueDisplayString(leftValue).
  std::optional<std::string> leftValueDisplayString() const override;
  std::optional<std::string> rightValueDisplayString() const override;
  // Sets `key` of rightObject to leftValue (an absent value clears it).
  void useLeft() override;
  // Sets `key` of leftObject to rightValue.
  void useRight() override;
  bool applyMarkedStateOfDifference(const KWDifferenceBase& other) override;
  // Also equal left values and equal right values.
  bool isEqualToDifference(const KWDifferenceBase& other) const override;

  // KWValueNotSet, a display string, a list's element descriptions, "key : value" pairs of a
  // dictionary, "[empty]", or the value's description.
  virtual std::string valueDisplayString(const Value& value) const;

  int16_t change() const { return change_; }
  void setChange(int16_t change) { change_ = change; }
  // Model objects, or the lists themselves for list nodes without a key.
  const Value& leftObject() const { return leftObject_; }
  void setLeftObject(Value object) { leftObject_ = std::move(object); }
  const Value& rightObject() const { return rightObject_; }
  void setRightObject(Value object) { rightObject_ = std::move(object); }
  const std::optional<std::string>& leftDisplay() const { return leftDisplay_; }
  void setLeftDisplay(std::optional<std::string> text) { leftDisplay_ = std::move(text); }
  const std::optional<std::string>& rightDisplay() const { return rightDisplay_; }
  void setRightDisplay(std::optional<std::string> text) { rightDisplay_ = std::move(text); }

protected:
  KWDifferenceRef newInstance() const override;

private:
  int16_t change_ = 0;
  Value leftObject_;
  Value rightObject_;
  std::optional<std::string> leftDisplay_;
  std::optional<std::string> rightDisplay_;
};

} // namespace kw
