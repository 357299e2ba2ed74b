/*
 * Picks what the pictures drawn outside the window show from a difference tree and two fonts, then
 * draws them. A depth-first walker visits nodes in tree order and descends only where the visitor
 * returns true; the searches use that to stop at a glyph node, skip unchanged context, or collect
 * kerning pair nodes without entering them. Glyph pictures resolve their layers (a changed layer
 * pair or a master's), collect the glyph's changed elements as fresh marker nodes, draw with
 * KWGlyphPreview and add metric lines. Kerning pictures find or build a pair node and draw it with
 * KWKerningPreview on each font's first master.
 */
#include "preview/KWPreviewSubjects.h"

#include "difference/KWChangedLayers.h"
#include "difference/KWDifferenceKerning.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWElement.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWKerning.h"
#include "model/KWLayer.h"
#include "preview/KWGlyphPreview.h"
#include "preview/KWKerningPreview.h"
#include "preview/KWPreviewMetricLines.h"

#include <functional>
#include <set>

namespace kw {

namespace {

// Null entries are skipped; a node's children are visited only when the visitor returns true for
// it and it has a child list.
void forEachNode(const KWDifferenceList& nodes,
                 const std::function<bool(const KWDifferenceRef&)>& visit) {
  for (const KWDifferenceRef& node : nodes) {
    if (!node)
      continue;
    if (visit(node) && node->children())
      forEachNode(*node->children(), visit);
  }
}

std::shared_ptr<KWGlyph> glyphValue(const Value& value) {
  return value.objectAs<KWGlyph>();
}

bool isUnchangedContext(const KWDifferenceBase& node) {
  auto* keyValue = dynamic_cast<const KWDifferenceKeyValue*>(&node);
  return keyValue && keyValue->change() == KWChangeCopy;
}

// Finds the first node in tree order whose left or right value is a glyph of that name, so added
// and removed glyphs are found too. Once `found` is set every later visit returns false, so
// nothing more is entered. Returns the address of the caller's `found`, or null.
const KWDifferenceRef* glyphNode(const KWDifferenceList& roots, const std::string& name,
                                 KWDifferenceRef& found) {
  forEachNode(roots, [&](const KWDifferenceRef& node) {
    if (found)
      return false;
    auto left = glyphValue(node->leftValue()), right = glyphValue(node->rightValue());
    if ((left && left->name() == name) || (right && right->name() == name)) {
      found = node;
      return false;
    }
    return true;
  });
  return found ? &found : nullptr;
}

std::shared_ptr<KWElement> elementOn(const Value& value, const std::shared_ptr<KWLayer>& layer) {
  auto element = value.objectAs<KWElement>();
  if (!element || !layer || element->layer() != layer)
    return nullptr;
  return element;
}

// A "@" name becomes a group key with the prefix for its position, so "@O" as the first member
// gives KWFirstGroupPrefix followed by "O"; a glyph name becomes that glyph's id in this font.
std::optional<std::string> keyForName(const std::string& name, const KWFont& font, bool first) {
  if (name.starts_with("@"))
    return std::string(first ? KWFirstGroupPrefix : KWSecondGroupPrefix) + name.substr(1);
  // A name the font lacks stays as it is: it resolves to no glyph and shows the empty sign.
  if (auto glyph = font.glyphForName(name))
    return glyph->id();
  return name;
}

std::shared_ptr<KWFontMaster> firstMaster(const std::shared_ptr<KWFont>& font) {
  // Null when the font is null or has no masters.
  return font && !font->fontMasters().empty() ? font->fontMasters().front() : nullptr;
}

} // namespace

std::shared_ptr<KWLayer> KWPreviewLayerForGlyph(const KWFont& font, const std::string& name,
                                                const std::string& master) {
  // An empty `master` means the first master; otherwise the first master in order whose id or name
  // matches is used, and no match gives null.
  auto glyph = font.glyphForName(name);
  if (!glyph || font.fontMasters().empty())
    return nullptr;
  if (master.empty())
    return glyph->layerForId(font.fontMasters().front()->id);
  for (const auto& m : font.fontMasters())
    if (m && (m->id == master || m->name == master))
      return glyph->layerForId(m->id);
  return nullptr;
}

KWGlyphPreviewLayers KWPreviewLayersForGlyph(const KWFont& leftFont, const KWFont& rightFont,
                                             const std::string& glyphName,
                                             const KWDifferenceList& roots,
                                             const std::string& master) {
  // The tree is consulted only when no master is named; with no glyph node, or no changed layer on
  // either side, the first masters' layers are used.
  if (master.empty()) {
    KWDifferenceRef glyph;
    if (glyphNode(roots, glyphName, glyph))
      if (auto [left, right] = KWFirstChangedLayers(glyph); left || right)
        return {left, right};
  }
  return {KWPreviewLayerForGlyph(leftFont, glyphName, master),
          KWPreviewLayerForGlyph(rightFont, glyphName, master)};
}

KWDifferenceList KWChangedElementsOfGlyph(const KWDifferenceList& roots,
                                          const std::string& glyphName,
                                          const std::shared_ptr<KWLayer>& leftLayer,
                                          const std::shared_ptr<KWLayer>& rightLayer) {
  KWDifferenceRef glyph;
  KWDifferenceList marked;
  if (!glyphNode(roots, glyphName, glyph))
    return marked;
  // Walks the glyph node and all its descendants, pruning unchanged context. Each mark is a new
  // plain node holding only the side values that lie on the shown layers, not the original node's
  // type or children; descent continues after a mark, so nested elements are marked too.
  forEachNode({glyph}, [&](const KWDifferenceRef& node) {
    if (isUnchangedContext(*node))
      return false;
    auto left = elementOn(node->leftValue(), leftLayer);
    auto right = elementOn(node->rightValue(), rightLayer);
    if (left || right) {
      auto mark = std::make_shared<KWDifferenceBase>();
      mark->setLeftValue(left ? Value(left) : Value());
      mark->setRightValue(right ? Value(right) : Value());
      marked.push_back(std::move(mark));
    }
    return true;
  });
  return marked;
}

std::vector<std::string> KWChangedGlyphNames(const KWDifferenceList& roots) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  // Descent stops at the first glyph-valued node on each branch, so glyphs below it are not
  // listed. The name comes from the left side when both exist; `seen` drops repeats while `names`
  // keeps first-seen order.
  forEachNode(roots, [&](const KWDifferenceRef& node) {
    auto left = glyphValue(node->leftValue()), right = glyphValue(node->rightValue());
    if (!left && !right)
      return true;
    const std::string& name = left ? left->name() : right->name();
    if (seen.insert(name).second)
      names.push_back(name);
    return false;
  });
  return names;
}

std::vector<std::shared_ptr<KWDifferenceKerning>>
KWChangedKerningPairs(const KWDifferenceList& roots) {
  std::vector<std::shared_ptr<KWDifferenceKerning>> pairs;
  forEachNode(roots, [&](const KWDifferenceRef& node) {
    if (auto pair = std::dynamic_pointer_cast<KWDifferenceKerning>(node)) {
      pairs.push_back(std::move(pair));
      return false;
    }
    return true;
  });
  return pairs;
}

std::shared_ptr<KWDifferenceKerning>
KWKerningPairForNames(const KWDifferenceList& roots, const std::string& first,
                      const std::string& second, const KWFont& leftFont, const KWFont& rightFont) {
  // Preference order: a matching pair whose left object is the left font's first master, else the
  // first matching pair in tree order, else a new node.
  const auto leftMaster = leftFont.fontMasters().empty() ? nullptr : leftFont.fontMasters()[0];
  std::shared_ptr<KWDifferenceKerning> any;
  for (auto& pair : KWChangedKerningPairs(roots)) {
    if (pair->firstName() != first || pair->secondName() != second)
      continue;
    if (leftMaster && pair->leftObject().objectValue() == leftMaster)
      return pair;
    if (!any)
      any = pair;
  }
  if (any)
    return any;
  // The new node's keys are resolved separately in each font, so a glyph present on one side only
  // gets its id there and stays a bare name on the other.
  auto pair = std::make_shared<KWDifferenceKerning>();
  pair->setFirstName(first);
  pair->setSecondName(second);
  pair->setLeftFirstKey(keyForName(first, leftFont, true));
  pair->setLeftSecondKey(keyForName(second, leftFont, false));
  pair->setRightFirstKey(keyForName(first, rightFont, true));
  pair->setRightSecondKey(keyForName(second, rightFont, false));
  return pair;
}

KWPreviewPicture KWLayersPreviewPicture(const std::shared_ptr<KWLayer>& left,
                                        const std::shared_ptr<KWLayer>& right,
                                        const KWDifferenceList& roots, const std::string& glyphName,
                                        KWSize size) {
  // The difference objects are computed for the same layers the preview is given, and metric lines
  // are added only after draw, since they are spliced into the drawn picture.
  KWGlyphPreview preview;
  preview.setLeftLayer(left);
  preview.setRightLayer(right);
  preview.setDifferenceObjects(KWChangedElementsOfGlyph(roots, glyphName, left, right));
  KWPreviewPicture picture = preview.draw({{0, 0}, size});
  KWPreviewAddMetricLines(preview, picture);
  return picture;
}

KWPreviewPicture KWKerningPreviewPicture(const std::shared_ptr<KWFont>& leftFont,
                                         const std::shared_ptr<KWFont>& rightFont,
                                         const std::shared_ptr<KWDifferenceKerning>& pair,
                                         KWSize size) {
  KWKerningPreview preview;
  preview.setFonts(leftFont, rightFont);
  // The preview draws a pair of the comparison with its own masters.
  preview.setMasters(firstMaster(leftFont), firstMaster(rightFont));
  // With a null pair the preview is drawn with no difference objects.
  if (pair)
    preview.setDifferenceObjects({pair});
  return preview.draw({{0, 0}, size});
}

} // namespace kw
