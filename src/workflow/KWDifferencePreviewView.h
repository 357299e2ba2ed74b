#pragma once
// The preview pane above the detail outline, as the difference view controller drives it: a
// glyph's two layers, a font's kerning, or nothing (the pane collapses).

#include "difference/KWDifferenceBase.h"

#include <memory>

namespace kw {

class KWFont;
class KWFontMaster;
class KWLayer;

class KWDifferencePreviewView {
public:
  virtual ~KWDifferencePreviewView() = default;
  // The nodes the preview is about: the file outline's selection, or the detail outline's.
  virtual void setDifferenceObjects(const KWDifferenceList& nodes) = 0;
  // Either layer may be missing (the glyph has none for the first master on that side).
  virtual void showGlyph(std::shared_ptr<KWLayer> leftLayer,
                         std::shared_ptr<KWLayer> rightLayer) = 0;
  virtual void showKerning(std::shared_ptr<KWFont> leftFont, std::shared_ptr<KWFont> rightFont,
                           std::shared_ptr<KWFontMaster> leftMaster,
                           std::shared_ptr<KWFontMaster> rightMaster) = 0;
  virtual void setPreviewCollapsed(bool collapsed) = 0;
};

} // namespace kw
