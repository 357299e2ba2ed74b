// Skipping glyph pairs that are exactly the same must not change the difference tree: on
// generated font pairs, each kind of edit alone and all together, the tree with the shortcut is
// the tree of the full walk, text for text. A pair that differs only in something the shortcut
// must notice is a difference in both.

#include "difference/KWIdenticalGlyphs.h"

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWModelSemantics.h"
#include "model/KWAnchor.h"
#include "model/KWComponent.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWHint.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <regex>

namespace kw {
namespace {

std::string treeText(KWFont& left, KWFont& right, bool skips) {
  KWCompareFonts::setSkipsIdenticalGlyphs(skips);
  KWDifferenceList roots =
      KWCompareFonts::compareFont(left, right, left.fontMasters(), right.fontMasters(), nullptr);
  KWCompareFonts::setSkipsIdenticalGlyphs(true);
  std::string text;
  for (const auto& root : roots) {
    auto group = std::dynamic_pointer_cast<KWDifferenceGroup>(root);
    text += group ? group->descriptionIndent(0) : root->description();
    text += "\n";
  }
  // Node descriptions carry their addresses, which differ from run to run.
  return std::regex_replace(text, std::regex("0x[0-9a-f]+"), "0x");
}

struct EditKind {
  const char* name;
  uint32_t kinds;
};

TEST(KWIdenticalGlyphs, ShortcutGivesTheTreeOfTheFullWalk) {
  const EditKind kinds[] = {
      {"move nodes", KWFontEditMoveNodes},
      {"widths", KWFontEditWidths},
      {"metrics keys", KWFontEditMetricsKeys},
      {"anchors", KWFontEditAnchors},
      {"shapes", KWFontEditShapes},
      {"glyphs", KWFontEditGlyphs},
      {"user data", KWFontEditUserData},
      {"all", KWFontEditAll},
  };
  for (const EditKind& kind : kinds) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(kind.name) + " seed " + std::to_string(seed));
      KWFontGeneratorOptions options;
      options.seed = seed;
      options.glyphCount = 80;
      auto font = KWFontGenerator(options).generate();
      KWFontEditOptions edits;
      edits.seed = seed * 7;
      edits.probability = 0.2;
      edits.kinds = kind.kinds;
      auto edited = KWEditedFont(*font, edits);
      const std::string full = treeText(*edited, *font, false);
      EXPECT_FALSE(full.empty());
      EXPECT_EQ(treeText(*edited, *font, true), full);
      EXPECT_EQ(treeText(*font, *edited, true), treeText(*font, *edited, false));
    }
  }
}

// One property changed on a copy of a drawn glyph: the shortcut must see it and leave the glyph
// to the full comparison, which reports it.
TEST(KWIdenticalGlyphs, NoticesEachChangedProperty) {
  KWFontGeneratorOptions options;
  options.glyphCount = 40;
  auto font = KWFontGenerator(options).generate();
  std::shared_ptr<KWGlyph> original;
  for (size_t i = 0; i < font->countOfDazura() && !original; ++i) {
    auto glyph = font->glyphAtIndex(i);
    auto layer = glyph->layers().front();
    if (layer->countOfPaths() > 0 && !layer->anchors().empty() && !layer->hints().empty())
      original = glyph;
  }
  ASSERT_TRUE(original);
  auto firstPath = [](KWLayer& layer) {
    for (const auto& shape : layer.shapes())
      if (auto path = std::dynamic_pointer_cast<KWPath>(shape))
        return path;
    return std::shared_ptr<KWPath>();
  };
  const std::pair<const char*, std::function<void(KWGlyph&)>> edits[] = {
      {"note", [](KWGlyph& g) { g.note = "changed"; }},
      {"kerning group", [](KWGlyph& g) { g.leftKerningGroup += "x"; }},
      {"user data",
       [](KWGlyph& g) {
         g.userData = Value(Value::Dictionary{{"k", Value(1)}});
       }},
      {"layer width", [](KWGlyph& g) { g.layers().front()->width += 5; }},
      {"layer metrics key", [](KWGlyph& g) { g.layers().front()->leftMetricsKey = "=H"; }},
      {"node", [&](KWGlyph& g) { firstPath(*g.layers().front())->nodes[0].x += 3; }},
      {"path closed",
       [&](KWGlyph& g) {
         auto path = firstPath(*g.layers().front());
         path->closed = !path->closed;
       }},
      {"anchor", [](KWGlyph& g) { g.layers().front()->anchors().front()->position.y += 4; }},
      {"hint", [](KWGlyph& g) { g.layers().front()->hints().front()->width += 2; }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    auto copy = std::static_pointer_cast<KWGlyph>(original->copy());
    EXPECT_TRUE(kwGlyphsIdentical(*original, *copy));
    edit(*copy);
    EXPECT_FALSE(kwGlyphsIdentical(*original, *copy));
  }
  auto copy = std::static_pointer_cast<KWGlyph>(original->copy());
  copy->layers().front()->width = std::nan("");
  auto same = std::static_pointer_cast<KWGlyph>(copy->copy());
  EXPECT_FALSE(kwGlyphsIdentical(*copy, *same)) << "NaN is left to the full comparison";
}

} // namespace
} // namespace kw
