#pragma once
// The one declaration of a record's stored fields. Each model class that is stored in a file
// lists its fields once, in the order they are written: name, member, how it is written. That
// list builds the class's key-access properties, drives the file reader (which refuses any other
// key) and writer (which leaves out a field at its default), and the deep copy. The default of a
// field is its member initialiser, read from one default-constructed object of the class.

#include "model/KWPropertyBuilders.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace kw {

enum class KWFieldType : uint8_t {
  String,  // std::string
  Number,  // double
  Integer, // int64_t
  Flag,    // bool
  Point,   // KWPoint
  Rect,    // KWRect
  Color,   // std::optional<KWColor>
  Date,    // std::optional<KWDate>
  Indices, // std::vector<int64_t>
  Strings, // std::vector<std::string>
  Any,     // Value (free-form)
  Records, // an owned list of records, each written with its own class's fields
  Record,  // one owned record, or none
  Custom,  // a structure the file format reads and writes itself (nodes, kerning, ...)
};

enum : uint8_t {
  // Written even at the default (identity keys, the nodes of a path).
  KWFieldAlways = 1,
  // Records: the first field of an element (its name or id) must not repeat in the list.
  KWFieldUnique = 2,
  // Records of several classes: an element whose keys fit all of them is of the first class.
  KWFieldFirstClassByDefault = 4,
  // Clearing by key (an absent value) restores the default rather than the empty value: for
  // defaults that mean "none" or "unchanged" (no colour index, a scale of 1).
  KWFieldClearsToDefault = 8,
};

template <class M>
struct KWFieldTypeOf;
template <>
struct KWFieldTypeOf<std::string> {
  static constexpr KWFieldType value = KWFieldType::String;
};
template <>
struct KWFieldTypeOf<double> {
  static constexpr KWFieldType value = KWFieldType::Number;
};
template <>
struct KWFieldTypeOf<int64_t> {
  static constexpr KWFieldType value = KWFieldType::Integer;
};
template <>
struct KWFieldTypeOf<bool> {
  static constexpr KWFieldType value = KWFieldType::Flag;
};
template <>
struct KWFieldTypeOf<KWPoint> {
  static constexpr KWFieldType value = KWFieldType::Point;
};
template <>
struct KWFieldTypeOf<KWRect> {
  static constexpr KWFieldType value = KWFieldType::Rect;
};
template <>
struct KWFieldTypeOf<std::optional<KWColor>> {
  static constexpr KWFieldType value = KWFieldType::Color;
};
template <>
struct KWFieldTypeOf<std::optional<KWDate>> {
  static constexpr KWFieldType value = KWFieldType::Date;
};
template <>
struct KWFieldTypeOf<std::vector<int64_t>> {
  static constexpr KWFieldType value = KWFieldType::Indices;
};
template <>
struct KWFieldTypeOf<std::vector<std::string>> {
  static constexpr KWFieldType value = KWFieldType::Strings;
};
template <>
struct KWFieldTypeOf<Value> {
  static constexpr KWFieldType value = KWFieldType::Any;
};

struct KWField {
  const char* name = "";
  KWFieldType type = KWFieldType::Custom;
  uint8_t flags = 0;
  // Plain values: the member, of the C++ type `type` names.
  void* (*member)(KWObject&) = nullptr;
  // Called after the reader or a key-access write changed the member (indexes, normal forms).
  void (*didSet)(KWObject&) = nullptr;
  // Builds the key-access property of a plain value; `prototype` holds the defaults.
  KWProperty (*plainProperty)(const KWField&, const KWObject& prototype) = nullptr;
  // Records and Record: the element classes, the elements, and adding one (which links it to
  // its owner); `clear` empties the list without unlinking (used on a fresh shallow copy).
  std::vector<const KWClassInfo& (*)()> elementClasses;
  size_t (*count)(const KWObject&) = nullptr;
  const KWObject* (*at)(const KWObject&, size_t) = nullptr;
  void (*add)(KWObject&, KWObjectRef) = nullptr;
  void (*clear)(KWObject&) = nullptr;
  // Key access for lists, single records and custom structures; absent: none (plain values
  // build theirs from the member).
  std::optional<KWProperty> property;
  // Custom structures: the model equality of the field (else compared through `property`).
  bool (*equal)(const KWObject&, const KWObject&) = nullptr;

  bool always() const { return flags & KWFieldAlways; }
  bool isPlain() const { return type < KWFieldType::Records; }
  template <class M>
  M& value(KWObject& o) const {
    return *static_cast<M*>(member(o));
  }
  template <class M>
  const M& value(const KWObject& o) const {
    return *static_cast<const M*>(member(const_cast<KWObject&>(o)));
  }
};

// The stored fields of one class, in written order.
struct KWRecordFields {
  const char* what = ""; // the record's name in messages ("guide", "font master")
  bool oneLine = false;  // a small record written on one line
  std::vector<KWField> fields;
  KWObjectRef prototype;           // a default-constructed object: the defaults of the fields
  KWObjectRef (*make)() = nullptr; // a new default object of the class
  KWPropertyTable properties;

  std::vector<std::string_view> names; // of the fields, for a quick lookup

  const KWField* find(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name)
        return &fields[i];
    return nullptr;
  }
};

enum class KWRecordLayout : bool { Block, OneLine };

namespace detail {
template <class>
struct KWMemberOf;
template <class C, class M>
struct KWMemberOf<M C::*> {
  using Class = C;
  using Type = M;
};
template <class>
struct KWElementOf;
template <class T>
struct KWElementOf<std::vector<std::shared_ptr<T>>> {
  using Type = T;
};
template <class T>
struct KWElementOf<std::shared_ptr<T>> {
  using Type = T;
};
} // namespace detail

// A plain value. `didSet` runs after every write of the member by the reader or key access.
template <auto Member>
KWField kwValue(const char* name, uint8_t flags = 0, void (*didSet)(KWObject&) = nullptr) {
  using C = typename detail::KWMemberOf<decltype(Member)>::Class;
  using M = typename detail::KWMemberOf<decltype(Member)>::Type;
  KWField f;
  f.name = name;
  f.type = KWFieldTypeOf<M>::value;
  f.flags = flags;
  f.didSet = didSet;
  f.member = [](KWObject& o) -> void* { return &(static_cast<C&>(o).*Member); };
  f.plainProperty = [](const KWField& field, const KWObject& prototype) {
    KWProperty p;
    auto didSet = field.didSet;
    const M* fallback = field.flags & KWFieldClearsToDefault
                            ? &(static_cast<const C&>(prototype).*Member)
                            : nullptr;
    p.get = [](const KWObject& o) {
      return KWValueTraits<M>::get(static_cast<const C&>(o).*Member);
    };
    // An absent value clears the field.
    p.set = [didSet, fallback](KWObject& o, const Value& v) {
      static_cast<C&>(o).*Member = v.isAbsent() && fallback ? *fallback : KWValueTraits<M>::set(v);
      if (didSet)
        didSet(o);
    };
    return p;
  };
  return f;
}

// An owned list (`std::vector<std::shared_ptr<T>>`) or single record (`std::shared_ptr<T>`).
// `Add` inserts one element and links it (a member function of the owner taking the element);
// without it elements are appended. The elements are of class T unless `classes` names several.
template <auto Member, auto Add = nullptr>
KWField kwRecords(const char* name, std::optional<KWProperty> property = std::nullopt,
                  uint8_t flags = 0, std::initializer_list<const KWClassInfo& (*)()> classes = {}) {
  using C = typename detail::KWMemberOf<decltype(Member)>::Class;
  using M = typename detail::KWMemberOf<decltype(Member)>::Type;
  using T = typename detail::KWElementOf<M>::Type;
  constexpr bool single = std::is_same_v<M, std::shared_ptr<T>>;
  KWField f;
  f.name = name;
  f.type = single ? KWFieldType::Record : KWFieldType::Records;
  f.flags = flags;
  f.property = std::move(property);
  if (classes.size())
    f.elementClasses.assign(classes.begin(), classes.end());
  else if constexpr (requires { T::staticClassInfo(); })
    f.elementClasses.push_back(&T::staticClassInfo);
  f.count = [](const KWObject& o) -> size_t {
    const M& m = static_cast<const C&>(o).*Member;
    if constexpr (single)
      return m ? 1 : 0;
    else
      return m.size();
  };
  f.at = [](const KWObject& o, size_t i) -> const KWObject* {
    const M& m = static_cast<const C&>(o).*Member;
    if constexpr (single)
      return m.get();
    else
      return m[i].get();
  };
  f.add = [](KWObject& o, KWObjectRef element) {
    C& owner = static_cast<C&>(o);
    auto typed = std::static_pointer_cast<T>(std::move(element));
    if constexpr (!std::is_same_v<decltype(Add), std::nullptr_t>)
      (owner.*Add)(std::move(typed));
    else if constexpr (single)
      owner.*Member = std::move(typed);
    else
      (owner.*Member).push_back(std::move(typed));
  };
  f.clear = [](KWObject& o) {
    M& m = static_cast<C&>(o).*Member;
    if constexpr (single)
      m.reset();
    else
      m.clear();
  };
  return f;
}

// A structure the file format handles by name; `property` gives its key access.
inline KWField kwCustom(const char* name, std::optional<KWProperty> property = std::nullopt,
                        uint8_t flags = 0) {
  KWField f;
  f.name = name;
  f.type = KWFieldType::Custom;
  f.flags = flags;
  f.property = std::move(property);
  return f;
}

// The record of class C: its fields, their properties (plain values from the members, the others
// as declared) and its defaults.
template <class C>
KWRecordFields kwRecord(const char* what, KWRecordLayout layout, std::vector<KWField> fields) {
  KWRecordFields r;
  r.what = what;
  r.oneLine = layout == KWRecordLayout::OneLine;
  r.fields = std::move(fields);
  for (const KWField& f : r.fields)
    r.names.emplace_back(f.name);
  r.prototype = std::make_shared<C>();
  r.make = []() -> KWObjectRef { return std::make_shared<C>(); };
  for (const KWField& f : r.fields) {
    if (f.plainProperty)
      r.properties.add(f.name, f.plainProperty(f, *r.prototype));
    else if (f.property)
      r.properties.add(f.name, *f.property);
  }
  return r;
}

// Deep-copies what `to` (a copy-constructed `from`) shares with `from`: free-form values and
// owned records, which are copied and linked to `to`. `skip` names a list left empty.
void kwCopyOwnedFields(const KWObject& from, KWObject& to, std::string_view skip = {});

// A copy made by the copy constructor, then made independent by kwCopyOwnedFields. Parent links
// are KWParentLink members, which a copy starts without.
template <class C>
std::shared_ptr<C> kwCopy(const C& object) {
  auto c = std::make_shared<C>(object);
  kwCopyOwnedFields(object, *c);
  return c;
}

// Model equality of two objects of one class by their fields (plain values and records).
bool kwFieldsEqual(const KWObject& a, const KWObject& b);

// A non-owning link to a parent. Copies start unlinked: a copied child belongs to no one until
// it is added somewhere.
template <class T>
class KWParentLink {
public:
  KWParentLink() = default;
  KWParentLink(const KWParentLink&) {}
  KWParentLink& operator=(const KWParentLink&) { return *this; }
  KWParentLink& operator=(const std::shared_ptr<T>& parent) {
    link_ = parent;
    return *this;
  }
  std::shared_ptr<T> lock() const { return link_.lock(); }

private:
  std::weak_ptr<T> link_;
};

} // namespace kw
