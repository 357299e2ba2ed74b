/*
 * Implements Value's typed readers, equality, deep copy and text form. Each reader returns its own
 * kind's payload or a neutral default, so reading the wrong kind never fails. Empty strings, lists
 * and dictionaries come from file-level statics so that returned references stay valid, and a
 * non-object reads as a null reference. Numbers convert freely among bool, integer, double and
 * numeric string, and copy recurses through lists, dictionaries and objects.
 */
#include "model/KWValue.h"

#include "model/KWNumberFormat.h"
#include "model/KWObject.h"

#include <cstdlib>

namespace kw {
namespace {

const std::string kEmptyString;
const Value::List kEmptyList;
const Value::Dictionary kEmptyDictionary;
const KWObjectRef kNullObject;

} // namespace

Value Value::orderedSet(List elements) {
  List unique;
  unique.reserve(elements.size());
  for (auto& e : elements) {
    bool seen = false;
    for (const auto& u : unique)
      if (u == e) {
        seen = true;
        break;
      }
    if (!seen)
      unique.push_back(std::move(e));
  }
  Value v(std::move(unique));
  // The List constructor sets the list kind, so the kind is switched to OrderedSet after
  // construction.
  v.kind_ = Kind::OrderedSet;
  return v;
}

// Checks both readers, so the double 0.5 counts as true even though it reads as integer 0; a
// string is true when it parses to a nonzero number.
bool Value::boolValue() const { return integerValue() != 0 || doubleValue() != 0.0; }

int64_t Value::integerValue() const {
  switch (kind_) {
  case Kind::Bool:
    return std::get<bool>(data_) ? 1 : 0;
  case Kind::Integer:
    return std::get<int64_t>(data_);
  case Kind::Double: {
    double d = std::get<double>(data_);
    // Doubles at or past the int64 range clamp to its ends. Inside the range the cast truncates
    // toward zero, so -2.7 gives -2.
    if (d >= 9.2233720368547758e18)
      return INT64_MAX;
    if (d <= -9.2233720368547758e18)
      return INT64_MIN;
    return int64_t(d);
  }
  case Kind::String:
    // Parses a leading base-10 integer: "12abc" gives 12, and text with no leading digits gives 0.
    return std::strtoll(std::get<std::string>(data_).c_str(), nullptr, 10);
  default:
    return 0;
  }
}

double Value::doubleValue() const {
  switch (kind_) {
  case Kind::Bool:
    return std::get<bool>(data_) ? 1.0 : 0.0;
  case Kind::Integer:
    return double(std::get<int64_t>(data_));
  case Kind::Double:
    return std::get<double>(data_);
  case Kind::String:
    return std::strtod(std::get<std::string>(data_).c_str(), nullptr);
  default:
    return 0.0;
  }
}

const std::string& Value::stringValue() const {
  return kind_ == Kind::String ? std::get<std::string>(data_) : kEmptyString;
}

KWDate Value::dateValue() const { return kind_ == Kind::Date ? std::get<KWDate>(data_) : KWDate{}; }

KWPoint Value::pointValue() const {
  return kind_ == Kind::Point ? std::get<KWPoint>(data_) : KWPoint{};
}

KWRect Value::rectValue() const { return kind_ == Kind::Rect ? std::get<KWRect>(data_) : KWRect{}; }

KWAffineTransform Value::transformValue() const {
  return kind_ == Kind::Transform ? std::get<KWAffineTransform>(data_) : KWAffineTransform{};
}

const KWColor* Value::colorValue() const {
  // Returns null, not a default colour, for other kinds, so callers must check before
  // dereferencing.
  return kind_ == Kind::Color ? std::get<std::shared_ptr<const KWColor>>(data_).get() : nullptr;
}

const Value::List& Value::listValue() const {
  return isList() ? *std::get<std::shared_ptr<const List>>(data_) : kEmptyList;
}

const Value::Dictionary& Value::dictionaryValue() const {
  return kind_ == Kind::Dictionary ? *std::get<std::shared_ptr<const Dictionary>>(data_)
                                   : kEmptyDictionary;
}

const Value* Value::valueForDictionaryKey(const std::string& key) const {
  const Dictionary& d = dictionaryValue();
  auto it = d.find(key);
  // Gives null both for a missing key and when this value is not a dictionary, since
  // dictionaryValue then yields the empty one.
  return it == d.end() ? nullptr : &it->second;
}

const KWObjectRef& Value::objectValue() const {
  return kind_ == Kind::Object ? std::get<KWObjectRef>(data_) : kNullObject;
}

// Counts list or set elements, dictionary entries, or string bytes (std::string size, not
// characters); every other kind counts 0.
size_t Value::count() const {
  if (isList())
    return listValue().size();
  if (kind_ == Kind::Dictionary)
    return dictionaryValue().size();
  if (kind_ == Kind::String)
    return stringValue().size();
  return 0;
}

bool Value::operator==(const Value& other) const {
  if (isNumber() && other.isNumber()) {
    // When neither side is a double, both compare exactly as int64, so large integers keep their
    // precision. Once either side is a double both go through doubleValue, so integer 2 equals
    // double 2.0.
    if (kind_ != Kind::Double && other.kind_ != Kind::Double)
      return integerValue() == other.integerValue();
    return doubleValue() == other.doubleValue();
  }
  // A list never equals an ordered set with the same elements, because the kinds must also match.
  if (isList() && other.isList())
    return kind_ == other.kind_ && listValue() == other.listValue();
  if (kind_ != other.kind_)
    return false;
  switch (kind_) {
  case Kind::Absent:
    return true;
  case Kind::String:
    return stringValue() == other.stringValue();
  case Kind::Date:
    return dateValue() == other.dateValue();
  case Kind::Point:
    return pointValue() == other.pointValue();
  case Kind::Rect:
    return rectValue() == other.rectValue();
  case Kind::Transform:
    return transformValue() == other.transformValue();
  case Kind::Color:
    return *colorValue() == *other.colorValue();
  case Kind::Dictionary:
    return dictionaryValue() == other.dictionaryValue();
  case Kind::Object: {
    const auto& a = objectValue();
    const auto& b = other.objectValue();
    // The same reference short-circuits; otherwise the objects' own isEqual decides.
    return a == b || a->isEqual(*b);
  }
  default:
    return false;
  }
}

Value Value::copy() const {
  switch (kind_) {
  case Kind::List:
  case Kind::OrderedSet: {
    List elements;
    elements.reserve(count());
    for (const auto& e : listValue())
      elements.push_back(e.copy());
    Value v(std::move(elements));
    // Restores the original kind, so copying an ordered set yields an ordered set rather than a
    // plain list.
    v.kind_ = kind_;
    return v;
  }
  case Kind::Dictionary: {
    Dictionary d;
    for (const auto& [k, e] : dictionaryValue())
      d.emplace(k, e.copy());
    return Value(std::move(d));
  }
  case Kind::Object:
    return Value(objectValue()->copy());
  default:
    // Scalars, strings, dates and colours are returned as they are; a colour payload stays shared
    // through its pointer.
    return *this;
  }
}

std::string Value::description() const {
  switch (kind_) {
  case Kind::Absent:
    return "(null)";
  case Kind::Bool:
  case Kind::Integer:
    // Bools print as 1 or 0, not as words.
    return std::to_string(integerValue());
  case Kind::Double:
    return KWNumberToShortestString(doubleValue());
  case Kind::String:
    return stringValue();
  case Kind::Date:
    // Dates print as their seconds since 1970.
    return KWNumberToShortestString(dateValue().secondsSince1970);
  case Kind::Point:
    return "{" + KWNumberToShortestString(pointValue().x) + ", " + KWNumberToShortestString(pointValue().y) + "}";
  case Kind::Rect: {
    KWRect r = rectValue();
    return "{{" + KWNumberToShortestString(r.origin.x) + ", " + KWNumberToShortestString(r.origin.y) + "}, {" +
           KWNumberToShortestString(r.size.width) + ", " + KWNumberToShortestString(r.size.height) + "}}";
  }
  case Kind::Transform: {
    KWAffineTransform t = transformValue();
    return "{" + KWNumberToShortestString(t.m11) + ", " + KWNumberToShortestString(t.m12) + ", " +
           KWNumberToShortestString(t.m21) + ", " + KWNumberToShortestString(t.m22) + ", " +
           KWNumberToShortestString(t.tX) + ", " + KWNumberToShortestString(t.tY) + "}";
  }
  case Kind::Color: {
    std::string s = "Color(";
    const auto& c = colorValue()->components;
    for (size_t i = 0; i < c.size(); ++i)
      s += (i ? ", " : "") + KWNumberToShortestString(c[i]);
    return s + ")";
  }
  case Kind::List:
  case Kind::OrderedSet: {
    std::string s = "(";
    bool first = true;
    for (const auto& e : listValue()) {
      s += first ? "" : ", ";
      s += e.description();
      first = false;
    }
    return s + ")";
  }
  case Kind::Dictionary: {
    std::string s = "{";
    for (const auto& [k, e] : dictionaryValue())
      s += k + " = " + e.description() + "; ";
    // Drops the space after the last "; ", so one entry prints as {a = 1;} and an empty dictionary
    // as {}.
    if (s.size() > 1)
      s.pop_back();
    return s + "}";
  }
  case Kind::Object:
    return objectValue()->description();
  }
  // Reached only for a kind outside the switch, which prints as an empty string.
  return {};
}

} // namespace kw
