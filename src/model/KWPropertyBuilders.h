#pragma once
// Building blocks for the static property tables of the model classes: conversions between typed
// members and Value, and ready-made properties for plain fields, read-only values and lists of
// owned objects. Setting an absent Value clears a field to its empty state.

#include "model/KWObject.h"

#include <optional>
#include <string>
#include <vector>

namespace kw {

template <class M>
struct KWValueTraits;

// Empty strings read as absent: the model makes no difference between "no text" and "".
template <>
struct KWValueTraits<std::string> {
  static Value get(const std::string& s) { return s.empty() ? Value() : Value(s); }
  static std::string set(const Value& v) {
    if (v.isString())
      return v.stringValue();
    return v.isAbsent() ? std::string() : v.description();
  }
};

template <>
struct KWValueTraits<bool> {
  static Value get(bool b) { return Value(b); }
  static bool set(const Value& v) { return v.boolValue(); }
};

template <>
struct KWValueTraits<int64_t> {
  static Value get(int64_t i) { return Value(static_cast<long long>(i)); }
  static int64_t set(const Value& v) { return v.integerValue(); }
};

template <>
struct KWValueTraits<double> {
  static Value get(double d) { return Value(d); }
  static double set(const Value& v) { return v.doubleValue(); }
};

template <>
struct KWValueTraits<KWPoint> {
  static Value get(KWPoint p) { return Value(p); }
  static KWPoint set(const Value& v) { return v.pointValue(); }
};

template <>
struct KWValueTraits<KWRect> {
  static Value get(KWRect r) { return Value(r); }
  static KWRect set(const Value& v) { return v.rectValue(); }
};

template <>
struct KWValueTraits<KWAffineTransform> {
  static Value get(const KWAffineTransform& t) { return Value(t); }
  static KWAffineTransform set(const Value& v) { return v.transformValue(); }
};

template <>
struct KWValueTraits<std::optional<KWDate>> {
  static Value get(const std::optional<KWDate>& d) { return d ? Value(*d) : Value(); }
  static std::optional<KWDate> set(const Value& v) {
    if (v.kind() == Value::Kind::Date)
      return v.dateValue();
    if (v.isNumber())
      return KWDate{v.doubleValue()};
    return std::nullopt;
  }
};

template <>
struct KWValueTraits<std::optional<KWColor>> {
  static Value get(const std::optional<KWColor>& c) { return c ? Value(*c) : Value(); }
  static std::optional<KWColor> set(const Value& v) {
    if (const KWColor* c = v.colorValue())
      return *c;
    return std::nullopt;
  }
};

// Free-form values (dictionaries, lists of plain values, any value).
template <>
struct KWValueTraits<Value> {
  static Value get(const Value& v) { return v; }
  static Value set(const Value& v) { return v; }
};

// Ordered sets of strings (a glyph's unicodes); empty reads as absent.
template <>
struct KWValueTraits<std::vector<std::string>> {
  static Value get(const std::vector<std::string>& strings) {
    if (strings.empty())
      return {};
    Value::List list(strings.begin(), strings.end());
    return Value::orderedSet(std::move(list));
  }
  static std::vector<std::string> set(const Value& v) {
    std::vector<std::string> result;
    if (v.isString())
      result.push_back(v.stringValue());
    for (const Value& e : v.listValue())
      if (e.isString())
        result.push_back(e.stringValue());
    return result;
  }
};

// Index paths (a hint's originIndex...); empty reads as absent.
template <>
struct KWValueTraits<std::vector<int64_t>> {
  static Value get(const std::vector<int64_t>& path) {
    if (path.empty())
      return {};
    Value::List list;
    list.reserve(path.size());
    for (int64_t i : path)
      list.emplace_back(static_cast<long long>(i));
    return Value(std::move(list));
  }
  static std::vector<int64_t> set(const Value& v) {
    std::vector<int64_t> result;
    for (const Value& e : v.listValue())
      result.push_back(e.integerValue());
    return result;
  }
};

template <class T>
struct KWValueTraits<std::shared_ptr<T>> {
  static Value get(const std::shared_ptr<T>& o) { return Value(o); }
  static std::shared_ptr<T> set(const Value& v) { return v.objectAs<T>(); }
};

// A plain field read and written through its member pointer.
template <class C, class M>
KWProperty kwField(M C::*member) {
  KWProperty p;
  p.get = [member](const KWObject& o) {
    return KWValueTraits<M>::get(static_cast<const C&>(o).*member);
  };
  p.set = [member](KWObject& o, const Value& v) {
    static_cast<C&>(o).*member = KWValueTraits<M>::set(v);
  };
  return p;
}

// A value computed from the object; read-only and out of the generic equality.
template <class C, class Get>
KWProperty kwDerived(Get get) {
  KWProperty p;
  p.get = [get](const KWObject& o) { return Value(get(static_cast<const C&>(o))); };
  p.partOfEquality = false;
  return p;
}

// A property with typed getter and setter functions (for fields with side effects).
template <class C, class Get, class Set>
KWProperty kwAccessor(Get get, Set set) {
  KWProperty p;
  p.get = [get](const KWObject& o) { return Value(get(static_cast<const C&>(o))); };
  p.set = [set](KWObject& o, const Value& v) { set(static_cast<C&>(o), v); };
  return p;
}

// A list of owned model objects stored as a typed vector. `attach(owner, child, attached)` sets
// or clears the child's parent link; elements that are not a T are ignored on writing.
template <class C, class T, class Attach>
KWProperty kwObjectList(std::vector<std::shared_ptr<T>> C::*member, Attach attach) {
  KWProperty p;
  p.get = [member](const KWObject& o) {
    const auto& items = static_cast<const C&>(o).*member;
    Value::List list(items.begin(), items.end());
    return Value(std::move(list));
  };
  p.set = [member, attach](KWObject& o, const Value& v) {
    C& owner = static_cast<C&>(o);
    auto& items = owner.*member;
    for (auto& item : items)
      attach(owner, *item, false);
    items.clear();
    for (const Value& e : v.listValue())
      if (auto item = e.template objectAs<T>()) {
        attach(owner, *item, true);
        items.push_back(std::move(item));
      }
  };
  p.count = [member](const KWObject& o) { return (static_cast<const C&>(o).*member).size(); };
  p.objectAt = [member](const KWObject& o, size_t i) {
    const auto& items = static_cast<const C&>(o).*member;
    return i < items.size() ? Value(items[i]) : Value();
  };
  p.insertAt = [member, attach](KWObject& o, const Value& v, size_t i) {
    C& owner = static_cast<C&>(o);
    auto& items = owner.*member;
    if (auto item = v.template objectAs<T>()) {
      attach(owner, *item, true);
      items.insert(items.begin() + std::min(i, items.size()), std::move(item));
    }
  };
  p.removeAt = [member, attach](KWObject& o, size_t i) {
    C& owner = static_cast<C&>(o);
    auto& items = owner.*member;
    if (i >= items.size())
      return;
    attach(owner, *items[i], false);
    items.erase(items.begin() + i);
  };
  p.replaceAt = [member, attach](KWObject& o, size_t i, const Value& v) {
    C& owner = static_cast<C&>(o);
    auto& items = owner.*member;
    auto item = v.template objectAs<T>();
    if (i >= items.size() || !item)
      return;
    attach(owner, *items[i], false);
    attach(owner, *item, true);
    items[i] = std::move(item);
  };
  return p;
}

// For lists whose elements need no parent link.
struct KWNoParent {
  template <class C, class T>
  void operator()(C&, T&, bool) const {}
};

// Deep copies of a list of owned objects.
template <class T>
std::vector<std::shared_ptr<T>> kwCopyObjects(const std::vector<std::shared_ptr<T>>& items) {
  std::vector<std::shared_ptr<T>> result;
  result.reserve(items.size());
  for (const auto& item : items)
    result.push_back(std::static_pointer_cast<T>(item->copy()));
  return result;
}

// The shared pointer that owns `self`, or null when the object is not owned by one.
template <class T>
std::shared_ptr<T> kwSelf(T* self) {
  return std::static_pointer_cast<T>(self->weak_from_this().lock());
}
template <class T>
std::shared_ptr<const T> kwSelf(const T* self) {
  return std::static_pointer_cast<const T>(self->weak_from_this().lock());
}

// Element-wise model equality of two object lists.
template <class T>
bool kwObjectsEqual(const std::vector<std::shared_ptr<T>>& a,
                    const std::vector<std::shared_ptr<T>>& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !a[i]->isEqual(*b[i]))
      return false;
  return true;
}

} // namespace kw
