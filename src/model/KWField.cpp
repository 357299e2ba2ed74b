/*
 * Works field by field over a class's record description. For `to`, kwCopyOwnedFields replaces
 * each Any value by a copy of itself and rebuilds record lists from copies of the elements of
 * `from`, leaving other fields untouched. kwFieldsEqual compares two objects of the same class
 * info field by field, falling back to isEqual when the class has no record.
 */
#include "model/KWField.h"

namespace kw {

void kwCopyOwnedFields(const KWObject& from, KWObject& to, std::string_view skip) {
  const KWRecordFields* record = to.classInfo().record;
  if (!record)
    return;
  for (const KWField& f : record->fields) {
    switch (f.type) {
    case KWFieldType::Any: {
      Value& v = f.value<Value>(to);
      v = v.copy();
      break;
    }
    case KWFieldType::Records:
    case KWFieldType::Record: {
      // The list is cleared before the skip check, so the skipped field ends up empty rather than
      // keeping what `to` held.
      f.clear(to);
      if (skip == f.name)
        break;
      for (size_t i = 0, n = f.count(from); i < n; ++i)
        if (const KWObject* element = f.at(from, i))
          f.add(to, element->copy());
      break;
    }
    default:
      break;
    }
  }
}

namespace {

// Two nulls count as the same and one null never; identical pointers skip isEqual.
bool sameObject(const KWObject* a, const KWObject* b) {
  if (!a || !b)
    return a == b;
  return a == b || a->isEqual(*b);
}

} // namespace

bool kwFieldsEqual(const KWObject& a, const KWObject& b) {
  // Objects of different classes are never equal, even with matching values; class info is
  // compared by address.
  if (&a.classInfo() != &b.classInfo())
    return false;
  const KWRecordFields* record = a.classInfo().record;
  if (!record)
    return a.isEqual(b);
  for (const KWField& f : record->fields) {
    bool same = true;
    switch (f.type) {
    case KWFieldType::String:
      same = f.value<std::string>(a) == f.value<std::string>(b);
      break;
    case KWFieldType::Number:
      // Numbers are compared exactly, with no tolerance, so 0.1 + 0.2 and 0.3 differ here.
      same = f.value<double>(a) == f.value<double>(b);
      break;
    case KWFieldType::Integer:
      same = f.value<int64_t>(a) == f.value<int64_t>(b);
      break;
    case KWFieldType::Flag:
      same = f.value<bool>(a) == f.value<bool>(b);
      break;
    case KWFieldType::Point:
      same = f.value<KWPoint>(a) == f.value<KWPoint>(b);
      break;
    case KWFieldType::Rect:
      same = f.value<KWRect>(a) == f.value<KWRect>(b);
      break;
    case KWFieldType::Color:
      same = f.value<std::optional<KWColor>>(a) == f.value<std::optional<KWColor>>(b);
      break;
    case KWFieldType::Date:
      same = f.value<std::optional<KWDate>>(a) == f.value<std::optional<KWDate>>(b);
      break;
    case KWFieldType::Indices:
      same = f.value<std::vector<int64_t>>(a) == f.value<std::vector<int64_t>>(b);
      break;
    case KWFieldType::Strings:
      same = f.value<std::vector<std::string>>(a) == f.value<std::vector<std::string>>(b);
      break;
    case KWFieldType::Any:
      same = f.value<Value>(a) == f.value<Value>(b);
      break;
    case KWFieldType::Records:
    case KWFieldType::Record: {
      size_t n = f.count(a);
      same = n == f.count(b);
      // Lists must match in length and element by element in order, so a reordered list compares
      // unequal.
      for (size_t i = 0; same && i < n; ++i)
        same = sameObject(f.at(a, i), f.at(b, i));
      break;
    }
    case KWFieldType::Custom:
      // A custom field's own equal function comes first; otherwise its property's values are
      // compared only when partOfEquality is set, and else the field counts as equal.
      if (f.equal)
        same = f.equal(a, b);
      else if (f.property && f.property->partOfEquality)
        same = f.property->get(a) == f.property->get(b);
      break;
    }
    if (!same)
      return false;
  }
  return true;
}

} // namespace kw
