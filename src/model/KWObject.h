#pragma once
// Base of every font model object: key access through a static property table per class,
// a class-information record for the kind-of test, deep copy and the model's own equality.

#include "model/KWValue.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kw {

class KWObject;
struct KWRecordFields;

// One named property. `get` is required; `set` is absent for read-only properties. The list
// accessors are optional: without them a list proxy reads the list, edits a copy and writes it
// back through `set`.
struct KWProperty {
  std::function<Value(const KWObject&)> get;
  std::function<void(KWObject&, const Value&)> set; // an absent value clears
  std::function<size_t(const KWObject&)> count;
  std::function<Value(const KWObject&, size_t)> objectAt;
  std::function<void(KWObject&, const Value&, size_t)> insertAt;
  std::function<void(KWObject&, size_t)> removeAt;
  std::function<void(KWObject&, size_t, const Value&)> replaceAt;
  // Parent links and derived values stay out of the generic equality (and out of files).
  bool partOfEquality = true;
};

class KWPropertyTable {
public:
  KWPropertyTable& add(std::string name, KWProperty property);
  const KWProperty* find(std::string_view name) const;
  // Property names of this table only (not the superclass's), ascending.
  std::vector<std::string> names() const;

private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, KWProperty, Hash, std::equal_to<>> properties_;
};

// What a class is: its name, its superclass and its own properties.
struct KWClassInfo {
  const char* name;
  const KWClassInfo* superclass;
  const KWPropertyTable* properties; // may be null
  // The stored fields of a class written to files (model/KWField.h); null for the others.
  const KWRecordFields* record = nullptr;

  bool isSubclassOf(const KWClassInfo& other) const;          // true for the class itself
  const KWProperty* findProperty(std::string_view key) const; // walks up to the root
};

// A mutable view of one list property of one object (the platform's mutableArrayValueForKey:).
class KWListProxy {
public:
  KWListProxy() = default;
  KWListProxy(KWObject* owner, const KWProperty* property) : owner_(owner), property_(property) {}

  bool isValid() const { return owner_ && property_; }
  size_t count() const;
  Value objectAt(size_t index) const;
  void insertObjectAt(const Value& value, size_t index); // index == count appends
  void replaceObjectAt(size_t index, const Value& value);
  void removeObjectsInRange(size_t location, size_t length);
  void addObject(const Value& value) { insertObjectAt(value, count()); }

private:
  Value::List read() const;
  void write(Value::List list);

  KWObject* owner_ = nullptr;
  const KWProperty* property_ = nullptr;
};

class KWObject : public std::enable_shared_from_this<KWObject> {
public:
  virtual ~KWObject() = default;

  virtual const KWClassInfo& classInfo() const = 0;
  const char* className() const { return classInfo().name; }
  bool isKindOfClass(const KWClassInfo& cls) const { return classInfo().isSubclassOf(cls); }
  bool hasKey(std::string_view key) const { return classInfo().findProperty(key) != nullptr; }

  // Unknown keys read as absent.
  Value valueForKey(std::string_view key) const;
  // Unknown or read-only keys are ignored (answer false). An absent value goes through
  // setNilValueForKey, whose default clears the property.
  bool setValueForKey(const Value& value, std::string_view key);
  virtual void setNilValueForKey(std::string_view key);
  // An invalid proxy for unknown keys.
  KWListProxy mutableArrayValueForKey(std::string_view key);

  // Independent deep copy; parent links of the copy are unset.
  virtual KWObjectRef copy() const = 0;
  // The model's own equality: same class and every stored field (else every property) equal.
  virtual bool isEqual(const KWObject& other) const;
  // "<KWPath 0x55d0c8a0>" unless a class says more.
  virtual std::string description() const;
};

template <class T>
std::shared_ptr<T> kwCast(const KWObjectRef& object) {
  return std::dynamic_pointer_cast<T>(object);
}

} // namespace kw
