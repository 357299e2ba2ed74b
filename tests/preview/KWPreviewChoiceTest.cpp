// Which preview a file-outline selection shows.

#include "preview/KWPreviewChoice.h"

#include "KWPreviewTestSupport.h"
#include "difference/KWDifferenceGroup.h"

#include <gtest/gtest.h>

using namespace kw;
using namespace kw::test;

// Checks which preview `KWChoosePreview` picks for a selection: a glyph preview only when the
// first selected node holds the glyph on both sides and a selection path exists, a kerning preview
// for the kerning root group, and none otherwise. The table of cases runs against one pair of
// fonts. The right font has an extra master "m2", so the test can see that the right layer comes
// from the first master. A last step removes the right glyph's "m1" layer and expects a glyph
// preview with a null right layer.
TEST(KWPreviewChoice, GlyphKerningOrNothing) {
  auto left = makeFont(), right = makeFont();
  auto leftLayer = addGlyph(*left, "a"), rightLayer = addGlyph(*right, "a");
  // The extra master goes on the right only, so that side has two masters while the chosen layer
  // must still be the first master's.
  auto second = std::make_shared<KWFontMaster>();
  second->id = "m2";
  right->addFontMaster(second);
  auto leftMasters = left->fontMasters(), rightMasters = right->fontMasters();
  auto glyphNode = differenceOf(left->glyphForName("a"), right->glyphForName("a"));
  // An empty right value, as for a glyph that exists only in the left font.
  auto onlyLeft = differenceOf(left->glyphForName("a"), Value());
  auto kerning = KWDifferenceGroup::make(KWRowKind::kerningRoot);
  auto font = KWDifferenceGroup::make(KWRowKind::fontRoot);

  struct Case {
    const char* what;
    KWDifferenceList selection;
    // Passed as the second argument of KWChoosePreview; the one case that sets it false expects
    // None even for a glyph on both sides.
    bool path;
    KWPreviewChoice::Kind kind;
  };
  const Case cases[] = {
      {"a glyph on both sides", {glyphNode}, true, KWPreviewChoice::Glyph},
      {"no selection path", {glyphNode}, false, KWPreviewChoice::None},
      {"a glyph on one side only", {onlyLeft}, true, KWPreviewChoice::None},
      {"the Kerning group", {kerning}, true, KWPreviewChoice::Kerning},
      {"a font-wide group", {font}, true, KWPreviewChoice::None},
      {"only the first node counts", {font, glyphNode}, true, KWPreviewChoice::None},
      {"nothing selected", {}, true, KWPreviewChoice::None},
  };
  for (const Case& c : cases) {
    KWPreviewChoice choice =
        KWChoosePreview(c.selection, c.path, left, right, leftMasters, rightMasters);
    EXPECT_EQ(choice.kind, c.kind) << c.what;
    // Layers are checked only for glyph choices, and font and master only for kerning choices.
    if (choice.kind == KWPreviewChoice::Glyph) {
      EXPECT_EQ(choice.leftLayer, leftLayer) << c.what;
      EXPECT_EQ(choice.rightLayer, rightLayer) << c.what << ": the first master's layer";
    }
    if (choice.kind == KWPreviewChoice::Kerning) {
      EXPECT_EQ(choice.leftFont, left);
      // The kerning preview's right master is the first of the right masters given.
      EXPECT_EQ(choice.rightMaster, rightMasters[0]);
    }
  }
  // A glyph without a layer for the first master shows the empty sign on that side.
  right->glyphForName("a")->removeLayerForId("m1");
  // glyphNode still holds the same glyph objects, so the removed layer shows up in this call.
  KWPreviewChoice choice =
      KWChoosePreview({glyphNode}, true, left, right, leftMasters, rightMasters);
  EXPECT_EQ(choice.kind, KWPreviewChoice::Glyph);
  EXPECT_EQ(choice.rightLayer, nullptr);
}
