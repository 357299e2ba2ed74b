#pragma once
// Which preview a selection of the file outline shows: a glyph's first changed layers (else its
// layers for the first master of each side), the kerning preview for the left-to-right kerning
// root, or none (the preview pane collapses). The window asks it; so do the tests.

#include "difference/KWDifferenceBase.h"

#include <memory>
#include <vector>

namespace kw {

class KWFont;
class KWFontMaster;
class KWLayer;

struct KWPreviewChoice {
  enum Kind { None, Glyph, Kerning };
  Kind kind = None;
  std::shared_ptr<KWLayer> leftLayer, rightLayer; // Glyph; either may be null
  std::shared_ptr<KWFont> leftFont, rightFont;    // Kerning
  std::shared_ptr<KWFontMaster> leftMaster, rightMaster;
};

// `selection`: the nodes of the file-outline selection; `hasSelectionPath`: whether a row is
// selected there. Left is the working copy, right HEAD.
KWPreviewChoice
KWChoosePreview(const KWDifferenceList& selection, bool hasSelectionPath,
                const std::shared_ptr<KWFont>& workingCopyFont,
                const std::shared_ptr<KWFont>& repositoryFont,
                const std::vector<std::shared_ptr<KWFontMaster>>& workingCopyMasters,
                const std::vector<std::shared_ptr<KWFontMaster>>& repositoryMasters);

} // namespace kw
