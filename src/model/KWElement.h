#pragma once
// Base of everything a layer holds (shapes, nodes, anchors, hints, guides, annotations): the
// non-owning link to that layer, set when the element is inserted.

#include "model/KWObject.h"

namespace kw {

class KWLayer;

class KWElement : public KWObject {
public:
  static const KWClassInfo& staticClassInfo();

  std::shared_ptr<KWLayer> layer() const { return layer_.lock(); }
  void setLayer(const std::shared_ptr<KWLayer>& layer) { layer_ = layer; }

protected:
  KWElement() = default;
  KWElement(const KWElement&) : KWObject() {} // copies start without a layer
  KWElement& operator=(const KWElement&) { return *this; }

private:
  std::weak_ptr<KWLayer> layer_;
};

} // namespace kw
