#pragma once
// A reference to another glyph's outline, placed by a transform. It resolves through its layer's
// font: the named glyph's layer for the same master.

#include "model/KWModelClass.h"
#include "model/KWTransformableElement.h"

#include <string>

namespace kw {

class KWComponent : public KWTransformableElement {
  KW_MODEL_CLASS()
public:
  int64_t shapeType() const override { return KWShapeTypeComponent; }

  // The referenced glyph's layer for this component's master, or null when it cannot be resolved
  // (no layer, font, glyph of that name, or layer for the master).
  std::shared_ptr<KWLayer> componentLayer() const;

  void appendOutline(KWBezierPath& closed, KWBezierPath& open,
                     std::vector<const KWLayer*>& resolving) const override;
  // Bounds of the transformed outline of the referenced layer; zero when unresolved.
  KWRect bounds() const;

  std::string description() const override;

  std::string componentName;
  int64_t alignment = 0; // -1 disabled, 0 default, 1 force, 2 aligned, 3 horizontal
  std::string anchor;
  Value pieceSettings; // dictionary or absent
};

} // namespace kw
