#pragma once
// Differences of the font's features, feature prefixes and OpenType classes: matched as lists,
// a matched pair compared key by key ("code" rows are shown as a text comparison).

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceFeatures : public KWDifferenceNode<KWDifferenceFeatures, KWDifferenceObjects> {
public:
  using KWDifferenceNode::KWDifferenceNode;
};

class KWDifferenceFeaturesClass
    : public KWComparerClass<KWDifferenceFeaturesClass, KWDifferenceObjectsClass,
                             KWDifferenceFeatures> {
public:
  const char* name() const override { return "KWDifferenceFeatures"; }
  // The feature table for exactly KWFeature; the class/prefix table for any other class.
  const KWKeyTable* classesForClass(const KWClassInfo* cls) const override;

protected:
  KWDifferenceFeaturesClass() = default;
};

} // namespace kw
