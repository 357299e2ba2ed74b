/*
 * Compares a single property of two objects. differenceForKey reads the key from each side, or
 * takes the objects themselves when there is no key, and returns nothing when the two values are
 * equal. Otherwise it returns one node with change 3 that holds both objects and both values. The
 * node type comes from the virtual newNode, so a subclass's comparer yields its own nodes.
 */
#include "difference/KWDifferenceObject.h"

#include "difference/KWModelSemantics.h"

namespace kw {

KWDifferenceObject::KWDifferenceObject(std::optional<std::string> key, Value leftObject,
                                       Value rightObject, Value leftValue, Value rightValue,
                                       KWRange, KWRange, int16_t change)
    : KWDifferenceKeyValue(std::move(key), std::move(leftObject), std::move(rightObject),
                           std::move(leftValue), std::move(rightValue), change) {}

KWDifferenceRef KWDifferenceObject::newInstance() const {
  return std::make_shared<KWDifferenceObject>();
}

// A function-local static, built on the first call and returned by reference afterwards.
const KWDifferenceObjectClass& KWDifferenceObjectClass::shared() {
  static const KWDifferenceObjectClass instance;
  return instance;
}

std::shared_ptr<KWDifferenceObject> KWDifferenceObjectClass::newNode() const {
  return std::make_shared<KWDifferenceObject>();
}

KWDifferenceList KWDifferenceObjectClass::differenceForKey(const std::optional<std::string>& key,
                                                           const Value& leftObject,
                                                           const Value& rightObject) const {
  // Both ranges are given as not found, and the longer form ignores them.
  return differenceForKey(key, leftObject, rightObject, KWRange::notFound(), KWRange::notFound());
}

KWDifferenceList KWDifferenceObjectClass::differenceForKey(const std::optional<std::string>& key,
                                                           const Value& leftObject,
                                                           const Value& rightObject, KWRange,
                                                           KWRange) const {
  // Without a key, the whole objects are compared and become the node's values.
  Value a = key ? kwValueForKey(leftObject, *key) : leftObject;
  Value b = key ? kwValueForKey(rightObject, *key) : rightObject;
  if (kwIsEqual(a, b))
    return {};
  // newNode is virtual, so a subclass that overrides it gets nodes of its own class here.
  std::shared_ptr<KWDifferenceObject> node = newNode();
  node->setKey(key);
  node->setLeftObject(leftObject);
  node->setRightObject(rightObject);
  node->setLeftValue(std::move(a));
  node->setRightValue(std::move(b));
  node->setChange(KWChangeChange);
  return {node};
}

} // namespace kw
