#include "difference/KWDifferenceDictionary.h"

#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWModelSemantics.h"
#include "difference/KWSequenceAlignment.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWObject.h"

#include <vector>

namespace kw {
namespace {

std::vector<std::string> keysOf(const Value& dictionary) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : dictionary.dictionaryValue()) // ascending already
    keys.push_back(key);
  return keys;
}

Value entryOf(const Value& dictionary, const Value& entryKey) {
  if (!entryKey.isString())
    return Value();
  const Value* entry = dictionary.valueForDictionaryKey(entryKey.stringValue());
  return entry ? *entry : Value();
}

std::string displayEntry(const std::optional<std::string>& key, const Value& object,
                         const Value& entryKey) {
  if (entryKey.isAbsent())
    return std::string(KWValueNotSet);
  Value entry = key ? entryOf(kwValueForKey(object, *key), entryKey) : Value();
  std::string text = kwDisplayString(entry).value_or(entry.description());
  std::string label = entryKey.isString() ? entryKey.stringValue() : entryKey.description();
  // Interpolation weights are keyed by master id; the master's name says more.
  if (key && *key == "instanceInterpolations") {
    if (auto font = kwValueForKey(object, "font").objectAs<KWFont>())
      if (auto master = font->fontMasterForId(label))
        label = master->nameUI();
  }
  return label + ": " + text;
}

// Writes `source`'s entry under `sourceKey` into `target`'s dictionary `key`, or removes the
// entry `targetKey` names when the source has none.
void applyEntry(const std::optional<std::string>& key, const Value& sourceObject,
                const Value& targetObject, const Value& sourceKey, const Value& targetKey) {
  const KWObjectRef& target = targetObject.objectValue();
  if (!key || !target)
    return;
  const Value sourceDictionary = kwValueForKey(sourceObject, *key);
  const Value targetDictionary = target->valueForKey(*key);
  // Dictionaries are immutable values: edit a copy and set it as the property.
  Value::Dictionary entries = targetDictionary.dictionaryValue();
  Value entry = entryOf(sourceDictionary, sourceKey);
  if (entry.isPresent())
    entries[sourceKey.stringValue()] = entry.copy();
  else if (sourceKey.isString())
    entries.erase(sourceKey.stringValue());
  else if (targetKey.isString())
    entries.erase(targetKey.stringValue());
  // A side without a dictionary: once its last entry is gone the other side has none either.
  // Only the entry the node names is touched, so unticked entries survive.
  if (entries.empty() && sourceDictionary.isAbsent())
    target->setValueForKey(Value(), *key);
  else
    target->setValueForKey(Value(std::move(entries)), *key);
}

} // namespace

std::optional<std::string> KWDifferenceDictionary::leftValueDisplayString() const {
  return displayEntry(key(), leftObject(), leftValue());
}

std::optional<std::string> KWDifferenceDictionary::rightValueDisplayString() const {
  return displayEntry(key(), rightObject(), rightValue());
}

void KWDifferenceDictionary::useLeft() {
  applyEntry(key(), leftObject(), rightObject(), leftValue(), rightValue());
}

void KWDifferenceDictionary::useRight() {
  applyEntry(key(), rightObject(), leftObject(), rightValue(), leftValue());
}

KWDifferenceList
KWDifferenceDictionaryClass::differenceForKey(const std::optional<std::string>& key,
                                              const Value& leftObject,
                                              const Value& rightObject) const {
  if (!key)
    return {};
  const Value left = kwValueForKey(leftObject, *key);
  const Value right = kwValueForKey(rightObject, *key);
  const std::vector<std::string> leftKeys = keysOf(left);
  const std::vector<std::string> rightKeys = keysOf(right);

  const std::vector<KWDiffSection> sections = kwAlignNames(leftKeys, rightKeys);

  KWDifferenceList nodes;
  uint64_t p = 0;
  uint64_t q = 0;
  auto add = [&](Value leftKey, Value rightKey, KWRange leftRange, KWRange rightRange,
                 int16_t change) {
    nodes.push_back(makeNode(key, leftObject, rightObject, std::move(leftKey), std::move(rightKey),
                             leftRange, rightRange, change));
  };
  for (const KWDiffSection& section : sections) {
    const uint64_t n = uint64_t(section.length);
    switch (section.type) {
    case KWDiffSection::Copy:
      for (uint64_t u = 0; u < n; ++u) {
        const std::string& kl = leftKeys[p + u];
        const std::string& kr = rightKeys[q + u];
        if (!kwIsEqual(*left.valueForDictionaryKey(kl), *right.valueForDictionaryKey(kr)))
          add(kl, kr, KWRange{p + u, 1}, KWRange{q + u, 1}, KWChangeChange);
      }
      p += n;
      q += n;
      break;
    case KWDiffSection::Insert:
      for (uint64_t u = 0; u < n; ++u, ++q)
        add(Value(), rightKeys[q], KWRange{p, 0}, KWRange{q, 1}, KWChangeInsert);
      break;
    case KWDiffSection::Delete:
      for (uint64_t u = 0; u < n; ++u, ++p)
        add(leftKeys[p], Value(), KWRange{p, 1}, KWRange{q, 0}, KWChangeDelete);
      break;
    case KWDiffSection::Change:
      // Different keys facing each other are two entries, not one edited entry: paired, a
      // commit would write one key and keep the other, so the sides would never become equal.
      for (uint64_t u = 0; u < n; ++u, ++p, ++q) {
        auto removed = [&] {
          add(leftKeys[p], Value(), KWRange{p, 1}, KWRange{q, 0}, KWChangeDelete);
        };
        auto inserted = [&] {
          add(Value(), rightKeys[q], KWRange{p, 0}, KWRange{q, 1}, KWChangeInsert);
        };
        // Rows stay in ascending key order.
        if (leftKeys[p] < rightKeys[q]) {
          removed();
          inserted();
        } else {
          inserted();
          removed();
        }
      }
      break;
    }
  }
  // An empty dictionary facing none: no entry differs, yet the files do. The whole value is the
  // row, so applying it writes (or takes away) the empty dictionary.
  if (nodes.empty() && left.isPresent() != right.isPresent()) {
    auto node = std::make_shared<KWDifferenceKeyValue>(key, leftObject, rightObject, left, right,
                                                       KWChangeChange);
    node->setTitle(*key);
    if (left.isPresent())
      node->setLeftDisplay(std::string("[empty]"));
    else
      node->setRightDisplay(std::string("[empty]"));
    nodes.push_back(std::move(node));
  }
  return nodes;
}

} // namespace kw
