#pragma once
// A key table says, for one class of model object, which properties a comparison looks at and
// how: as a plain value of some kind ("string", "float", "point" ...), by handing the property to
// another comparison class, or not at all (the null marker: compared elsewhere).

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kw {

class KWComparisonClass;

// Value kinds a marker can name. Unknown is a marker text no comparison handles; it is kept so
// the mistake surfaces as KWNotHandledCompareType when the key is compared.
enum class KWValueKind : unsigned char {
  String,
  Float,
  Int,
  Bool,
  Ints,
  Dict,
  Date, // "NSDate"
  Set,
  Transform,
  Point,
  Scale,
  Color,
  Unknown,
};

class KWKeyMarker {
public:
  enum class Kind : unsigned char { Null, ValueKind, Comparison };

  // Not compared here.
  static KWKeyMarker null() { return KWKeyMarker(); }
  // A plain value of the named kind ("string", "float", "int", "bool", "ints", "dict", "NSDate",
  // "set", "transform", "point", "scale", "color").
  static KWKeyMarker kind(std::string_view name);
  // Handed to a comparison class (its differenceForKey).
  static KWKeyMarker comparer(const KWComparisonClass& comparisonClass);

  Kind markerKind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isValueKind() const { return kind_ == Kind::ValueKind; }
  bool isComparison() const { return kind_ == Kind::Comparison; }
  KWValueKind valueKind() const { return valueKind_; }
  // The marker's text as written in the table ("float"); empty for the other marker kinds.
  const std::string& valueKindName() const { return name_; }
  const KWComparisonClass* comparisonClass() const { return comparisonClass_; }

private:
  KWKeyMarker() = default;

  Kind kind_ = Kind::Null;
  KWValueKind valueKind_ = KWValueKind::Unknown;
  std::string name_;
  const KWComparisonClass* comparisonClass_ = nullptr;
};

// Property name -> marker.
using KWKeyTable = std::map<std::string, KWKeyMarker, std::less<>>;

// KWValueKind for a marker text; Unknown for any other text.
KWValueKind kwValueKindFromName(std::string_view name);

// A key table names a value kind the comparison does not know: the table is written wrongly.
class KWNotHandledCompareType : public std::logic_error {
public:
  explicit KWNotHandledCompareType(std::string marker)
      : std::logic_error(marker), marker_(std::move(marker)) {}
  static constexpr const char* name() { return "Not handled Compare Type"; }
  const std::string& marker() const { return marker_; }

private:
  std::string marker_;
};

} // namespace kw
