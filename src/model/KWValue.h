#pragma once
// Value: "any value, may be absent". Lists and dictionaries are immutable and shared once built
// (like the platform's collections), so copying a Value is cheap; build a new one to change it.
// Model objects are held by reference; `copy()` gives an independent deep copy.

#include "model/KWGeometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kw {

class KWObject;
using KWObjectRef = std::shared_ptr<KWObject>;

// Colour with 2 components (grey, alpha) or 4 (red, green, blue, alpha), each 0...1.
struct KWColor {
  std::vector<double> components;
  bool operator==(const KWColor&) const = default;
};

// Seconds since 1970-01-01 UTC.
struct KWDate {
  double secondsSince1970 = 0;
  bool operator==(const KWDate&) const = default;
};

class Value {
public:
  enum class Kind : uint8_t {
    Absent,
    Bool,
    Integer,
    Double,
    String,
    Date,
    Point,
    Rect,
    Transform,
    Color,
    List,
    Dictionary,
    OrderedSet,
    Object
  };
  using List = std::vector<Value>;
  using Dictionary = std::map<std::string, Value>; // keys in ascending order

  Value() = default;
  Value(bool b) : kind_(Kind::Bool), data_(b) {}
  Value(int i) : kind_(Kind::Integer), data_(int64_t(i)) {}
  Value(long i) : kind_(Kind::Integer), data_(int64_t(i)) {}
  Value(long long i) : kind_(Kind::Integer), data_(int64_t(i)) {}
  Value(unsigned i) : kind_(Kind::Integer), data_(int64_t(i)) {}
  Value(unsigned long i) : kind_(Kind::Integer), data_(int64_t(i)) {}
  Value(unsigned long long i) : kind_(Kind::Integer), data_(int64_t(i)) {}
  Value(double d) : kind_(Kind::Double), data_(d) {}
  Value(float d) : kind_(Kind::Double), data_(double(d)) {}
  Value(std::string s) : kind_(Kind::String), data_(std::move(s)) {}
  Value(std::string_view s) : Value(std::string(s)) {}
  Value(const char* s) : Value(std::string(s)) {}
  Value(KWDate d) : kind_(Kind::Date), data_(d) {}
  Value(KWPoint p) : kind_(Kind::Point), data_(p) {}
  Value(KWRect r) : kind_(Kind::Rect), data_(r) {}
  Value(KWAffineTransform t) : kind_(Kind::Transform), data_(t) {}
  Value(KWColor c) : kind_(Kind::Color), data_(std::make_shared<const KWColor>(std::move(c))) {}
  Value(List l) : kind_(Kind::List), data_(std::make_shared<const List>(std::move(l))) {}
  Value(Dictionary d)
      : kind_(Kind::Dictionary), data_(std::make_shared<const Dictionary>(std::move(d))) {}
  Value(KWObjectRef o) : kind_(o ? Kind::Object : Kind::Absent), data_(std::move(o)) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<KWObject, T>>>
  Value(std::shared_ptr<T> o) : Value(KWObjectRef(std::move(o))) {}
  static Value orderedSet(List elements); // duplicates are dropped, first one kept

  Kind kind() const { return kind_; }
  bool isAbsent() const { return kind_ == Kind::Absent; }
  bool isPresent() const { return kind_ != Kind::Absent; }
  bool isNumber() const {
    return kind_ == Kind::Bool || kind_ == Kind::Integer || kind_ == Kind::Double;
  }
  bool isString() const { return kind_ == Kind::String; }
  // Lists and ordered sets both answer index access.
  bool isList() const { return kind_ == Kind::List || kind_ == Kind::OrderedSet; }
  bool isDictionary() const { return kind_ == Kind::Dictionary; }
  bool isObject() const { return kind_ == Kind::Object; }

  // Number conversions; absent and non-numbers give 0 (strings are parsed, as the platform does).
  bool boolValue() const;
  int64_t integerValue() const;
  double doubleValue() const;
  float floatValue() const { return float(doubleValue()); }

  // Empty string for a value that is not a string.
  const std::string& stringValue() const;
  KWDate dateValue() const;
  KWPoint pointValue() const;             // absent or not a point: (0, 0)
  KWRect rectValue() const;               // absent: the zero rectangle
  KWAffineTransform transformValue() const; // absent: identity
  const KWColor* colorValue() const;       // null when not a colour
  const List& listValue() const;           // empty for a non-list; an ordered set's elements
  const Dictionary& dictionaryValue() const; // empty for a non-dictionary
  const Value* valueForDictionaryKey(const std::string& key) const; // null when missing
  const KWObjectRef& objectValue() const;  // null for a non-object
  template <class T>
  std::shared_ptr<T> objectAs() const {
    return std::dynamic_pointer_cast<T>(objectValue());
  }
  size_t count() const; // list, set or dictionary size; string length in bytes; else 0

  // The model's own equality: numbers numerically (1 equals 1.0), collections element-wise,
  // objects by KWObject::isEqual. Two absent values are equal.
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

  // Independent deep copy: objects are copied with KWObject::copy, collections rebuilt.
  Value copy() const;

  // The platform-like description used as a display fallback: numbers in shortest form,
  // strings as they are, lists "(a, b)", dictionaries "{a = 1; b = 2;}", objects their description.
  std::string description() const;

private:
  using OrderedSetStorage = std::shared_ptr<const List>;
  Kind kind_ = Kind::Absent;
  std::variant<std::monostate, bool, int64_t, double, std::string, KWDate, KWPoint, KWRect,
               KWAffineTransform, std::shared_ptr<const KWColor>, std::shared_ptr<const List>,
               std::shared_ptr<const Dictionary>, KWObjectRef>
      data_;
};

} // namespace kw
