#pragma once
// Differences of the font's features, feature prefixes and OpenType classes: matched as lists,
// a matched pair compared key by key ("code" rows are shown as a text comparison).

#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceFeatures : public KWDifferenceObjects {
public:
  using KWDifferenceObjects::KWDifferenceObjects;

protected:
  KWDifferenceRef newInstance() const override;
};

class KWDifferenceFeaturesClass : public KWDifferenceObjectsClass {
public:
  static const KWDifferenceFeaturesClass& shared();

  const char* name() const override { return "KWDifferenceFeatures"; }
  std::shared_ptr<KWDifferenceObjects> newNode() const override;
  // The feature table for exactly KWFeature; the class/prefix table for any other class.
  const KWKeyTable* classesForClass(const KWClassInfo* cls) const override;

protected:
  KWDifferenceFeaturesClass() = default;
};

} // namespace kw
