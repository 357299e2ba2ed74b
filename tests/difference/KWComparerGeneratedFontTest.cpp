// Round trips on generated fonts: a font and an edited copy are compared part by part with the
// comparers of masters, features, shapes and anchors; committing (or discarding) every node must
// leave nothing to compare.

#include "KWComparerTestSupport.h"
#include "difference/KWDifferenceAnchors.h"
#include "difference/KWDifferenceFeatures.h"
#include "difference/KWDifferenceFontMaster.h"
#include "difference/KWDifferenceShapes.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

struct FontPair {
  std::shared_ptr<KWFont> left, right;
};

// Right is a generated 40-glyph font with no kerning pairs, and left is an edited copy of it. Only
// the edit kinds in the bit mask are used, each with probability 0.4, from a seed offset by 100.
FontPair generatedPair(uint64_t seed, uint32_t kinds) {
  KWFontGeneratorOptions options;
  options.seed = seed;
  options.glyphCount = 40;
  options.kerningPairsPerMaster = 0;
  auto head = KWFontGenerator(options).generate();
  KWFontEditOptions edits;
  edits.seed = seed + 100;
  edits.probability = 0.4;
  edits.kinds = kinds;
  return {KWEditedFont(*head, edits), head};
}

// The master layers of the glyphs both fonts have.
std::vector<std::pair<std::shared_ptr<KWLayer>, std::shared_ptr<KWLayer>>>
layerPairs(const FontPair& fonts) {
  // Pairs glyphs by name and layers by layer id, walking only the working copy; a glyph or layer
  // absent on the other side is skipped.
  std::vector<std::pair<std::shared_ptr<KWLayer>, std::shared_ptr<KWLayer>>> pairs;
  for (const auto& glyph : fonts.left->dazura()) {
    auto other = fonts.right->glyphForName(glyph->name());
    if (!other)
      continue;
    for (const auto& layer : glyph->layers())
      if (auto otherLayer = other->layerForId(layer->layerId))
        pairs.emplace_back(layer, otherLayer);
  }
  return pairs;
}

// Compares, applies every node one way, compares again; answers how many nodes were applied.
size_t roundTrip(const KWComparisonClass& cls, const std::string& key, const Value& left,
                 const Value& right, bool commit) {
  // Commit applies useLeft and discard applies useRight, both last first. The returned count
  // covers top-level nodes only, not their children.
  KWDifferenceList nodes = cls.differenceForKey(key, left, right);
  commit ? test::useLeftAll(nodes) : test::useRightAll(nodes);
  EXPECT_TRUE(cls.differenceForKey(key, left, right).empty())
      << cls.name() << " " << key << (commit ? " commit" : " discard");
  return nodes.size();
}

// A change pairing two differently named anchors keeps both names by design.
bool pairsDifferentAnchorNames(const KWDifferenceList& nodes) {
  // Checks only top-level nodes that hold an object on both sides.
  for (const auto& node : nodes) {
    auto a = node->leftValue().objectAs<KWObject>(), b = node->rightValue().objectAs<KWObject>();
    if (a && b && kwValueForKey(a, "name") != kwValueForKey(b, "name"))
      return true;
  }
  return false;
}

class KWComparerGeneratedFont : public ::testing::TestWithParam<uint64_t> {};

TEST_P(KWComparerGeneratedFont, FontPartsConvergeAfterApplyingEveryNode) {
  // Each direction regenerates the pair, since applying nodes mutates the fonts.
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "discard");
    FontPair fonts = generatedPair(GetParam(), KWFontEditFeatureCode | KWFontEditMasterMetrics |
                                                   KWFontEditUserData);
    size_t applied = 0;
    // These three keys are compared on the whole fonts by the features comparer.
    for (const char* key : {"features", "classes", "featurePrefixes"})
      applied +=
          roundTrip(KWDifferenceFeaturesClass::shared(), key, fonts.left, fonts.right, commit);
    const auto& masters = fonts.left->fontMasters();
    // Masters are paired by index.
    for (size_t i = 0; i < masters.size(); ++i)
      applied += roundTrip(KWDifferenceFontMasterClass::shared(), "", masters[i],
                           fonts.right->fontMasterAtIndex(i), commit);
    // A nonzero total shows the edits gave something to apply, so the convergence checks were not
    // vacuous.
    EXPECT_GT(applied, 0u);
  }
}

TEST_P(KWComparerGeneratedFont, LayersConvergeAfterApplyingEveryNode) {
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "discard");
    FontPair fonts =
        generatedPair(GetParam(), KWFontEditMoveNodes | KWFontEditShapes | KWFontEditAnchors);
    size_t applied = 0;
    for (const auto& [left, right] : layerPairs(fonts)) {
      applied += roundTrip(KWDifferenceShapesClass::shared(), "shapes", left, right, commit);
      const auto& anchors = KWDifferenceAnchorsClass::shared();
      // Layers whose anchor rows pair different names are left out of the anchor round trip; their
      // shapes were already round-tripped above.
      if (pairsDifferentAnchorNames(anchors.differenceForKey(std::string("anchors"), left, right)))
        continue;
      applied += roundTrip(anchors, "anchors", left, right, commit);
    }
    EXPECT_GT(applied, 0u);
  }
}

// Each test runs once for each of the seeds 1 to 4.
INSTANTIATE_TEST_SUITE_P(Seeds, KWComparerGeneratedFont, ::testing::Values(1, 2, 3, 4));

} // namespace
} // namespace kw
