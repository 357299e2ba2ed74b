#pragma once
// The background drawing of a layer. It answers the glyph and the master of its foreground layer,
// and has no background of its own.

#include "model/KWLayer.h"
#include "model/KWModelClass.h"

namespace kw {

class KWBackgroundLayer : public KWLayer {
  KW_MODEL_CLASS()
public:
  std::shared_ptr<KWLayer> foreground() const { return foreground_.lock(); }
  void setForeground(const std::shared_ptr<KWLayer>& layer);

  std::string masterIdForComponents() const override;
  void setBackground(std::shared_ptr<KWBackgroundLayer>) override {}

private:
  KWParentLink<KWLayer> foreground_;
};

} // namespace kw
