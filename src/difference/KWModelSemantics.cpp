/*
 * Decides equality, similarity, display text and group titles for model values by looking up each
 * object's class. resolve walks a class's superclass chain once, picking for each operation the
 * nearest class table entry that defines it, and caches the result per class address in a static
 * map that every function here shares. kwIsEqual for objects tries, in order, the resolved class
 * equality, then a property-by-property walk, then the model's own isEqual. Value equality and
 * display recurse into lists and dictionaries element by element.
 */
#include "difference/KWModelSemantics.h"

#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWModelClassSemantics.h"
#include "model/KWObject.h"

#include <cmath>
#include <unordered_map>

namespace kw {
namespace {

// The operations one class answers, each inherited from the nearest superclass that defines it.
struct ResolvedSemantics {
  const KWClassSemantics* equal = nullptr;
  const KWClassSemantics* similar = nullptr;
  const KWClassSemantics* display = nullptr;
  const KWClassSemantics* groupTitle = nullptr;
  bool walksProperties = false; // no equality of its own and holds objects that may have one
};

// The first entry met from the class upward wins for each operation separately. For example, if
// subclass B defines only display and its superclass A defines equal, B resolves to B's display
// and A's equal.
const ResolvedSemantics& resolve(const KWClassInfo& cls) {
  // Main-thread only, like the whole engine.
  static std::unordered_map<const KWClassInfo*, ResolvedSemantics> cache;
  auto found = cache.find(&cls);
  if (found != cache.end())
    return found->second;
  ResolvedSemantics resolved;
  for (const KWClassInfo* c = &cls; c; c = c->superclass) {
    const KWClassSemantics* entry = kwClassSemanticsFor(*c);
    if (!entry)
      continue;
    if (!resolved.equal && entry->equal)
      resolved.equal = entry;
    if (!resolved.similar && entry->similar)
      resolved.similar = entry;
    if (!resolved.display && entry->display)
      resolved.display = entry;
    if (!resolved.groupTitle && entry->groupTitle)
      resolved.groupTitle = entry;
  }
  // A class with an equality anywhere in its chain never walks properties, even if it holds
  // compared objects.
  resolved.walksProperties = !resolved.equal && kwClassHoldsComparedObjects(cls);
  // The returned reference stays valid as the cache grows, because unordered_map does not move its
  // elements on rehash.
  return cache.emplace(&cls, resolved).first->second;
}

// By default the receiver must be a kind of the other's class; reversed, the other must be a kind
// of the receiver's. With receiver of subclass S and other of its superclass B, the default test
// passes and the reversed one fails.
bool kindTest(const KWObject& receiver, const KWObject& other, bool reversed) {
  return reversed ? other.isKindOfClass(receiver.classInfo())
                  : receiver.isKindOfClass(other.classInfo());
}

// The model's generic equality, with the engine's equality for every property value.
bool equalByProperties(const KWObject& left, const KWObject& right) {
  // The classes must match exactly; a subclass instance is never equal here to an instance of its
  // superclass.
  if (&left.classInfo() != &right.classInfo())
    return false;
  // Properties declared on superclasses count too, but only those marked partOfEquality are
  // compared.
  for (const KWClassInfo* c = &left.classInfo(); c; c = c->superclass) {
    if (!c->properties)
      continue;
    for (const std::string& key : c->properties->names())
      if (c->properties->find(key)->partOfEquality &&
          !kwIsEqual(left.valueForKey(key), right.valueForKey(key)))
        return false;
  }
  return true;
}

// An element inside a list or table text.
std::string elementText(const Value& value) {
  if (auto text = kwDisplayString(value))
    return *text;
  return value.description();
}

long colorComponent(double component) {
  // For example, 0.5 gives 127.5, which rounds to 128.
  return std::lround(component * 255.0); // halves away from zero
}

} // namespace

bool kwIsEqual(const KWObject& left, const KWObject& right) {
  if (&left == &right)
    return true;
  const ResolvedSemantics& semantics = resolve(left.classInfo());
  // The kind-test flag comes from the entry that supplied the equality, which may belong to a
  // superclass.
  if (semantics.equal) {
    if (!kindTest(left, right, semantics.equal->reversedKindTest))
      return false;
    return semantics.equal->equal(left, right);
  }
  if (semantics.walksProperties)
    return equalByProperties(left, right);
  return left.isEqual(right);
}

bool kwIsEqual(const Value& left, const Value& right) {
  if (left.isAbsent() || right.isAbsent())
    return left.isAbsent() && right.isAbsent();
  if (left.isObject() && right.isObject())
    return kwIsEqual(*left.objectValue(), *right.objectValue());
  if (left.isList() && right.isList()) {
    // The kinds must match as well as the contents.
    if (left.kind() != right.kind())
      return false;
    const Value::List& a = left.listValue();
    const Value::List& b = right.listValue();
    if (a.size() != b.size())
      return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!kwIsEqual(a[i], b[i]))
        return false;
    return true;
  }
  if (left.isDictionary() && right.isDictionary()) {
    const Value::Dictionary& a = left.dictionaryValue();
    const Value::Dictionary& b = right.dictionaryValue();
    if (a.size() != b.size())
      return false;
    // Pairs are compared in iteration order, so equal contents must also iterate in the same key
    // order in both dictionaries.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i->first != j->first || !kwIsEqual(i->second, j->second))
        return false;
    return true;
  }
  return left == right;
}

bool kwHasSimilarityTest(const Value& value) {
  const KWObjectRef& object = value.objectValue();
  return object && resolve(object->classInfo()).similar;
}

// Only the left value's class decides. A missing right object, or one that fails the kind test,
// gives false before the class test runs.
bool kwIsSimilar(const Value& left, const Value& right) {
  const KWObjectRef& a = left.objectValue();
  const KWObjectRef& b = right.objectValue();
  if (!a)
    return false;
  const KWClassSemantics* entry = resolve(a->classInfo()).similar;
  if (!entry || !b || !kindTest(*a, *b, entry->reversedKindTest))
    return false;
  return entry->similar(*a, *b);
}

std::optional<std::string> kwDisplayString(const Value& value) {
  switch (value.kind()) {
  case Value::Kind::Object: {
    const KWObject& object = *value.objectValue();
    if (const KWClassSemantics* entry = resolve(object.classInfo()).display)
      return entry->display(object);
    return std::nullopt;
  }
  case Value::Kind::Color: {
    // Every component is shown: colours compare by this text, so a component left out
    // would hide a change.
    const std::vector<double>& c = value.colorValue()->components;
    // The component count chooses the label: one or two give White, three or four give RGB, more
    // give CMYK. Components {1, 0, 0, 1} give "RGB(255, 0, 0, 255)", and no components give
    // "White()".
    const char* model = c.size() <= 2 ? "White" : c.size() <= 4 ? "RGB" : "CMYK";
    std::string text = std::string(model) + "(";
    for (size_t i = 0; i < c.size(); ++i)
      text += (i ? ", " : "") + std::to_string(colorComponent(c[i]));
    return text + ")";
  }
  case Value::Kind::List:
  case Value::Kind::OrderedSet: {
    std::string text = "[";
    bool first = true;
    for (const Value& element : value.listValue()) {
      if (!first)
        text += ", ";
      first = false;
      text += elementText(element);
    }
    // Line feeds are replaced after joining, so elements with multi-line text still yield one
    // line.
    return kwReplaceLineFeeds(text + "]");
  }
  case Value::Kind::Dictionary: {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, element] : value.dictionaryValue()) {
      if (!first)
        text += ", ";
      first = false;
      // Each pair is written as key, colon and element text, with no space after the colon.
      text += key + ":" + elementText(element);
    }
    return kwReplaceLineFeeds(text + "}");
  }
  default:
    return std::nullopt;
  }
}

std::optional<std::string> kwGroupTitle(const Value& value) {
  const KWObjectRef& object = value.objectValue();
  if (!object)
    return std::nullopt;
  if (const KWClassSemantics* entry = resolve(object->classInfo()).groupTitle)
    return entry->groupTitle(*object);
  return std::nullopt;
}

bool kwHasValueList(const Value& value) {
  const KWObjectRef& object = value.objectValue();
  return object && kwObjectHasValueList(*object);
}

std::string kwObjectTitle(const Value& value) {
  const KWObjectRef& object = value.objectValue();
  if (!object)
    return value.description();
  // A present name that is not a string still wins, shown through its description; an absent name
  // falls through to the group title.
  if (object->hasKey("name")) {
    Value name = object->valueForKey("name");
    if (name.isPresent())
      return name.isString() ? name.stringValue() : name.description();
  }
  if (auto title = kwGroupTitle(value))
    return *title;
  return object->className();
}

std::string kwReplaceLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The arrow takes several bytes in UTF-8, so the result can grow past the reserved size.
    if (c == '\n')
      out += "\u21B5";
    else
      out += c;
  }
  return out;
}

} // namespace kw
