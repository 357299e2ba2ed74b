#pragma once
// A glyph's own settings (name, Unicode values, kerning groups, metrics keys, colour ...); its
// layers are compared by the font comparison driver with KWDifferenceLayerClass.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceObjects.h"

namespace kw {

class KWDifferenceGlyph : public KWDifferenceNode<KWDifferenceGlyph, KWDifferenceObjects> {
public:
  using KWDifferenceNode::KWDifferenceNode;
};

class KWDifferenceGlyphClass
    : public KWComparerClass<KWDifferenceGlyphClass, KWDifferenceObjectsClass, KWDifferenceGlyph> {
public:
  const char* name() const override { return "KWDifferenceGlyph"; }
  // The glyph key table, whatever the class.
  const KWKeyTable* classesForClass(const KWClassInfo* cls) const override;

protected:
  KWDifferenceGlyphClass() = default;
};

} // namespace kw
