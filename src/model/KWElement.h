#pragma once
// Base of everything a layer holds (shapes, nodes, anchors, hints, guides, annotations): the
// non-owning link to that layer, set when the element is inserted.

#include "model/KWField.h"

namespace kw {

class KWLayer;

class KWElement : public KWObject {
public:
  static const KWClassInfo& staticClassInfo();

  std::shared_ptr<KWLayer> layer() const { return layer_.lock(); }
  void setLayer(const std::shared_ptr<KWLayer>& layer) { layer_ = layer; }

protected:
  KWElement() = default;

private:
  KWParentLink<KWLayer> layer_;
};

} // namespace kw
