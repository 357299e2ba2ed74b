#pragma once
// An image placed behind a layer's outlines (a scan or a sketch).

#include "model/KWModelClass.h"
#include "model/KWTransformableElement.h"

#include <string>

namespace kw {

class KWBackgroundImage : public KWTransformableElement {
  KW_MODEL_CLASS()
public:
  int64_t shapeType() const override { return KWShapeTypeImage; }
  // Images draw nothing into the outline.
  void appendOutline(KWBezierPath&, KWBezierPath&, std::vector<const KWLayer*>&) const override {}

  std::string imagePath;
  int64_t alpha = 50; // percent
  KWRect crop;
};

} // namespace kw
