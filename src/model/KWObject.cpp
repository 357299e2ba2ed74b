/*
 * Implements key access on model objects. A class's properties are found by walking from its
 * KWClassInfo up the superclass chain, and valueForKey, setValueForKey and the list proxy all go
 * through the KWProperty found there. The proxy uses a property's own list accessors when it has
 * them; otherwise it reads the whole list, edits the copy and writes it back with set. Equality
 * uses the stored-field record when a class has one, and otherwise compares every property marked
 * as part of equality.
 */
#include "model/KWObject.h"

#include "model/KWField.h"

#include <algorithm>
#include <cstdio>

namespace kw {

KWPropertyTable& KWPropertyTable::add(std::string name, KWProperty property) {
  // Adding a name a second time replaces the earlier property.
  properties_[std::move(name)] = std::move(property);
  return *this;
}

const KWProperty* KWPropertyTable::find(std::string_view name) const {
  auto it = properties_.find(name);
  return it == properties_.end() ? nullptr : &it->second;
}

std::vector<std::string> KWPropertyTable::names() const {
  std::vector<std::string> result;
  result.reserve(properties_.size());
  for (const auto& entry : properties_)
    result.push_back(entry.first);
  // Sorted because the hash map's order is unspecified.
  std::sort(result.begin(), result.end());
  return result;
}

bool KWClassInfo::isSubclassOf(const KWClassInfo& other) const {
  for (const KWClassInfo* c = this; c; c = c->superclass)
    if (c == &other)
      return true;
  return false;
}

// A subclass's property hides a superclass property of the same name, since the walk starts at the
// object's own class.
const KWProperty* KWClassInfo::findProperty(std::string_view key) const {
  for (const KWClassInfo* c = this; c; c = c->superclass)
    if (c->properties)
      if (const KWProperty* p = c->properties->find(key))
        return p;
  return nullptr;
}

size_t KWListProxy::count() const {
  if (!isValid())
    return 0;
  // Uses the count accessor when there is one; otherwise the whole list is read just to size it.
  if (property_->count)
    return property_->count(*owner_);
  return read().size();
}

Value KWListProxy::objectAt(size_t index) const {
  if (!isValid())
    return {};
  if (property_->objectAt)
    return property_->objectAt(*owner_, index);
  Value::List list = read();
  return index < list.size() ? list[index] : Value();
}

void KWListProxy::insertObjectAt(const Value& value, size_t index) {
  if (!isValid())
    return;
  if (property_->insertAt) {
    // The index is clamped to the count, so an index past the end appends.
    property_->insertAt(*owner_, value, std::min(index, count()));
    return;
  }
  Value::List list = read();
  list.insert(list.begin() + std::min(index, list.size()), value);
  write(std::move(list));
}

void KWListProxy::replaceObjectAt(size_t index, const Value& value) {
  if (!isValid())
    return;
  if (property_->replaceAt) {
    if (index < count())
      property_->replaceAt(*owner_, index, value);
    return;
  }
  Value::List list = read();
  if (index >= list.size())
    return;
  list[index] = value;
  write(std::move(list));
}

void KWListProxy::removeObjectsInRange(size_t location, size_t length) {
  if (!isValid())
    return;
  if (property_->removeAt) {
    size_t n = count();
    if (location >= n)
      return;
    size_t end = std::min(n, location + length);
    // Removes backwards from the end of the range so the indices still to remove stay valid:
    // location 2 and length 3 on five items removes 4, then 3, then 2.
    for (size_t i = end; i > location; --i)
      property_->removeAt(*owner_, i - 1);
    return;
  }
  Value::List list = read();
  if (location >= list.size())
    return;
  size_t end = std::min(list.size(), location + length);
  list.erase(list.begin() + location, list.begin() + end);
  write(std::move(list));
}

Value::List KWListProxy::read() const {
  return property_->get(*owner_).listValue();
}

// Without a setter the edited list is dropped and the property stays as it was.
void KWListProxy::write(Value::List list) {
  if (property_->set)
    property_->set(*owner_, Value(std::move(list)));
}

Value KWObject::valueForKey(std::string_view key) const {
  const KWProperty* p = classInfo().findProperty(key);
  return p ? p->get(*this) : Value();
}

bool KWObject::setValueForKey(const Value& value, std::string_view key) {
  const KWProperty* p = classInfo().findProperty(key);
  if (!p || !p->set)
    return false;
  if (value.isAbsent())
    setNilValueForKey(key);
  else
    p->set(*this, value);
  return true;
}

void KWObject::setNilValueForKey(std::string_view key) {
  const KWProperty* p = classInfo().findProperty(key);
  if (p && p->set)
    p->set(*this, Value());
}

KWListProxy KWObject::mutableArrayValueForKey(std::string_view key) {
  const KWProperty* p = classInfo().findProperty(key);
  return p ? KWListProxy(this, p) : KWListProxy();
}

bool KWObject::isEqual(const KWObject& other) const {
  if (&classInfo() != &other.classInfo())
    return false;
  if (classInfo().record)
    return kwFieldsEqual(*this, other);
  // Goes through each class level's own table, from the object's class up to the root, and
  // compares by valueForKey; properties with partOfEquality false are skipped.
  for (const KWClassInfo* c = &classInfo(); c; c = c->superclass) {
    if (!c->properties)
      continue;
    for (const std::string& key : c->properties->names())
      if (c->properties->find(key)->partOfEquality && valueForKey(key) != other.valueForKey(key))
        return false;
  }
  return true;
}

std::string KWObject::description() const {
  char buffer[64];
  // The object's address, so two objects of the same class get different texts.
  std::snprintf(buffer, sizeof buffer, " %p>", static_cast<const void*>(this));
  return std::string("<") + className() + buffer;
}

} // namespace kw
