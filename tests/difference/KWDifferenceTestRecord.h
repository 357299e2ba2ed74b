/*
 * Supplies model pieces for the difference node tests. TestRecord publishes its three fields by
 * key through a property table of getter and setter lambdas, so generic code reads and writes them
 * by name, and its copy duplicates each value and the sub-record. TestListNode edits a record's
 * list through the list proxy returned for its key, at positions fixed before any node is applied.
 */
#pragma once
// A tiny model object for the node tests: a name, a list of items and a sub-record.

#include "difference/KWDifferenceKeyValue.h"
#include "model/KWObject.h"

#include <memory>
#include <string>

namespace kw::test {

class TestRecord : public KWObject {
public:
  Value name;
  Value::List items;
  KWObjectRef sub;

  static const KWClassInfo& info() {
    // The table is built once, on the first call to info(). Each setter replaces the whole field:
    // items takes the list held in v, and sub takes the object held in v.
    static const KWPropertyTable table = [] {
      KWPropertyTable t;
      t.add("name", {.get = [](const KWObject& o) { return self(o).name; },
                     .set = [](KWObject& o, const Value& v) { self(o).name = v; }});
      t.add("items", {.get = [](const KWObject& o) { return Value(self(o).items); },
                      .set = [](KWObject& o, const Value& v) { self(o).items = v.listValue(); }});
      t.add("sub", {.get = [](const KWObject& o) { return Value(self(o).sub); },
                    .set = [](KWObject& o, const Value& v) { self(o).sub = v.objectValue(); }});
      return t;
    }();
    static const KWClassInfo classInfo{"TestRecord", nullptr, &table};
    return classInfo;
  }
  const KWClassInfo& classInfo() const override { return info(); }
  KWObjectRef copy() const override {
    auto c = std::make_shared<TestRecord>();
    c->name = name.copy();
    for (const Value& item : items)
      c->items.push_back(item.copy());
    // A null sub-record is kept null instead of being copied.
    c->sub = sub ? sub->copy() : nullptr;
    return c;
  }

private:
  static TestRecord& self(KWObject& o) { return static_cast<TestRecord&>(o); }
  static const TestRecord& self(const KWObject& o) { return static_cast<const TestRecord&>(o); }
};

inline std::shared_ptr<TestRecord> makeRecord(Value name = {}, Value::List items = {}) {
  auto r = std::make_shared<TestRecord>();
  r->name = std::move(name);
  r->items = std::move(items);
  return r;
}

// A list element node with positions computed before anything is applied, as the list
// comparer makes them: applying one shifts the positions after it.
class TestListNode : public KWDifferenceKeyValue {
public:
  size_t leftLocation = 0, leftLength = 0, rightLocation = 0, rightLength = 0;

  // useLeft makes the right object's list take the left value at the right-side positions;
  // useRight is the mirror of this.
  void useLeft() override { apply(rightObject(), leftValue(), rightLocation, rightLength); }
  void useRight() override { apply(leftObject(), rightValue(), leftLocation, leftLength); }

protected:
  KWDifferenceRef newInstance() const override { return std::make_shared<TestListNode>(); }

private:
  // An absent value removes length elements at location. A zero length inserts a copy at location,
  // so location 2 with length 0 lands before the third element. Any other case replaces the
  // element at location.
  void apply(const Value& owner, const Value& value, size_t location, size_t length) {
    KWListProxy list = owner.objectValue()->mutableArrayValueForKey(*key());
    if (value.isAbsent())
      list.removeObjectsInRange(location, length);
    else if (length == 0)
      list.insertObjectAt(value.copy(), location);
    else
      list.replaceObjectAt(location, value.copy());
  }
};

inline Value::List itemsOf(const std::shared_ptr<TestRecord>& r) {
  return r->items;
}

} // namespace kw::test
