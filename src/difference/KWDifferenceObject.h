#pragma once
// The simplest comparison class: one key, one value per side. A difference is one node with
// change 3 (also when one side is absent); applying it sets the property, as any key/value node.
//
// A comparer built on it (a colour, say) subclasses both halves through the templates of
// KWComparerClass.h, which write newInstance(), shared() and newNode():
//
//   class KWDifferenceColor : public KWDifferenceNode<KWDifferenceColor, KWDifferenceObject> {...};
//   class KWDifferenceColorClass
//       : public KWComparerClass<KWDifferenceColorClass, KWDifferenceObjectClass,
//                                KWDifferenceColor> {
//   public:
//     const char* name() const override { return "KWDifferenceColor"; }
//   };

#include "difference/KWComparisonClass.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWGeometry.h"

namespace kw {

class KWDifferenceObject : public KWDifferenceKeyValue {
public:
  KWDifferenceObject() = default;
  // The ranges are accepted for symmetry with list nodes and ignored.
  KWDifferenceObject(std::optional<std::string> key, Value leftObject, Value rightObject,
                     Value leftValue, Value rightValue, KWRange leftRange, KWRange rightRange,
                     int16_t change);

protected:
  KWDifferenceRef newInstance() const override;
};

class KWDifferenceObjectClass : public KWComparisonClass {
public:
  static const KWDifferenceObjectClass& shared();

  const char* name() const override { return "KWDifferenceObject"; }
  // An empty node of this comparer's node class.
  virtual std::shared_ptr<KWDifferenceObject> newNode() const;

  // Both ranges not found.
  KWDifferenceList differenceForKey(const std::optional<std::string>& key, const Value& leftObject,
                                    const Value& rightObject) const override;
  // Empty when the two values of `key` are equal (both absent counts as equal), else one node.
  KWDifferenceList differenceForKey(const std::optional<std::string>& key, const Value& leftObject,
                                    const Value& rightObject, KWRange leftRange,
                                    KWRange rightRange) const;

protected:
  KWDifferenceObjectClass() = default;
};

} // namespace kw
