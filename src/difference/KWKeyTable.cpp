/*
 * Turns the texts of a key table into markers: a fixed list maps each text to a KWValueKind, and
 * two factories build the value-kind and comparer forms of KWKeyMarker.
 */
#include "difference/KWKeyTable.h"

#include <utility>

namespace kw {

KWValueKind kwValueKindFromName(std::string_view name) {
  // The match is exact and case-sensitive, so "Float" or "date" give Unknown; the text for
  // KWValueKind::Date is "NSDate".
  static const std::pair<std::string_view, KWValueKind> names[] = {
      {"string", KWValueKind::String},
      {"float", KWValueKind::Float},
      {"int", KWValueKind::Int},
      {"bool", KWValueKind::Bool},
      {"ints", KWValueKind::Ints},
      {"dict", KWValueKind::Dict},
      {"NSDate", KWValueKind::Date},
      {"set", KWValueKind::Set},
      {"transform", KWValueKind::Transform},
      {"point", KWValueKind::Point},
      {"scale", KWValueKind::Scale},
      {"color", KWValueKind::Color},
  };
  for (const auto& [text, kind] : names)
    if (text == name)
      return kind;
  return KWValueKind::Unknown;
}

KWKeyMarker KWKeyMarker::kind(std::string_view name) {
  KWKeyMarker marker;
  marker.kind_ = Kind::ValueKind;
  marker.valueKind_ = kwValueKindFromName(name);
  // The text is kept even when it maps to Unknown, so KWNotHandledCompareType can report what the
  // table said.
  marker.name_ = std::string(name);
  return marker;
}

KWKeyMarker KWKeyMarker::comparer(const KWComparisonClass& comparisonClass) {
  KWKeyMarker marker;
  marker.kind_ = Kind::Comparison;
  // Only a pointer is stored, so the comparison class must outlive every marker made from it.
  marker.comparisonClass_ = &comparisonClass;
  return marker;
}

} // namespace kw
