/*
 * Decides which preview the first selected difference gets. It is the glyph preview when a row is
 * selected and both sides hold glyphs, the kerning preview when the node is the kerning root, and
 * none otherwise. Nodes after the first are ignored.
 */
#include "preview/KWPreviewChoice.h"

#include "difference/KWChangedLayers.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"

namespace kw {

namespace {

std::shared_ptr<KWFontMaster> first(const std::vector<std::shared_ptr<KWFontMaster>>& masters) {
  return masters.empty() ? nullptr : masters.front();
}

std::shared_ptr<KWLayer> layerFor(const KWGlyph& glyph, const std::shared_ptr<KWFontMaster>& m) {
  return m ? glyph.layerForId(m->id) : nullptr;
}

} // namespace

KWPreviewChoice
KWChoosePreview(const KWDifferenceList& selection, bool hasSelectionPath,
                const std::shared_ptr<KWFont>& workingCopyFont,
                const std::shared_ptr<KWFont>& repositoryFont,
                const std::vector<std::shared_ptr<KWFontMaster>>& workingCopyMasters,
                const std::vector<std::shared_ptr<KWFontMaster>>& repositoryMasters) {
  KWPreviewChoice choice;
  const KWDifferenceRef node = selection.empty() ? nullptr : selection.front();
  if (!node)
    return choice;
  auto leftGlyph = node->leftValue().objectAs<KWGlyph>();
  auto rightGlyph = node->rightValue().objectAs<KWGlyph>();
  if (hasSelectionPath && leftGlyph && rightGlyph) {
    choice.kind = KWPreviewChoice::Glyph;
    auto [left, right] = KWFirstChangedLayers(node);
    // The first master's layers are used only when neither side has a changed layer. If one side
    // has one, the other side stays as KWFirstChangedLayers returned it, possibly null.
    if (!left && !right) {
      left = layerFor(*leftGlyph, first(workingCopyMasters));
      right = layerFor(*rightGlyph, first(repositoryMasters));
    }
    choice.leftLayer = left;
    choice.rightLayer = right;
  } else if (node->rowKind() == KWRowKind::kerningRoot) {
    choice.kind = KWPreviewChoice::Kerning;
    choice.leftFont = workingCopyFont;
    choice.rightFont = repositoryFont;
    choice.leftMaster = first(workingCopyMasters);
    choice.rightMaster = first(repositoryMasters);
  }
  return choice;
}

} // namespace kw
