#pragma once
// A glyph's own settings (name, Unicode values, kerning groups, metrics keys, colour ...); its
// layers are compared by the font comparison driver with KWDifferenceLayerClass.

#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceGlyph : public KWDifferenceObjects {
public:
  using KWDifferenceObjects::KWDifferenceObjects;

protected:
  KWDifferenceRef newInstance() const override;
};

class KWDifferenceGlyphClass : public KWDifferenceObjectsClass {
public:
  static const KWDifferenceGlyphClass& shared();

  const char* name() const override { return "KWDifferenceGlyph"; }
  std::shared_ptr<KWDifferenceObjects> newNode() const override;
  // The glyph key table, whatever the class.
  const KWKeyTable* classesForClass(const KWClassInfo* cls) const override;

protected:
  KWDifferenceGlyphClass() = default;
};

} // namespace kw
