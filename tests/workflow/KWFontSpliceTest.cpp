// Splicing a commit's merged font into the text HEAD's font was read from, on generated font
// pairs, for every kind of edit and random sets of chosen rows. The whole writer's text is the
// oracle: the check calls a spliced text exact exactly when it is the whole writer's, the
// records written anew read back, and edits that stay inside the records the rows reach always
// splice exactly.

#include "workflow/KWFontSplice.h"

#include "difference/KWFontPairSupport.h"
#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/format/KWRecordSplicing.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"
#include "model/generator/KWRandom.h"
#include "workflow/KWAppliedRowsCheck.h"

#include <gtest/gtest.h>

namespace kw {
namespace {
using test::canonicalText;
using test::fontFromText;

using test::EditKind;
using test::editKinds;

// Edits that change only what their rows name: a splice of them is always exact.
constexpr uint32_t kLocalEdits = KWFontEditMoveNodes | KWFontEditWidths | KWFontEditAnchors |
                                 KWFontEditShapes | KWFontEditKerning | KWFontEditFeatureCode |
                                 KWFontEditOrder | KWFontEditLayerFields;

void tickLeaves(const KWDifferenceRef& node, KWRandom& random, double share) {
  if (node->children() && !node->children()->empty()) {
    for (const KWDifferenceRef& child : *node->children())
      tickLeaves(child, random, share);
    return;
  }
  node->setMarkedState(random.chance(share) ? KWMarkedStateOn : KWMarkedStateOff);
}

class FontSpliceProperties : public ::testing::TestWithParam<EditKind> {};

TEST_P(FontSpliceProperties, SplicedTextIsTheWholeWritersExactlyWhenTheCheckSaysSo) {
  KWFontGeneratorOptions generator;
  generator.seed = 11;
  generator.glyphCount = 60;
  generator.masterCount = 2;
  generator.rtlKerningPairsPerMaster = 10;
  const std::string base = canonicalText(*KWFontGenerator(generator).generate());
  size_t spliced = 0;
  for (uint64_t seed : {1, 2, 3})
    for (double share : {1.0, 0.5, 0.1}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", share " + std::to_string(share));
      // HEAD's font as read from its text: its glyphs in the order of their records.
      std::shared_ptr<KWFont> head = fontFromText(base);
      KWFontEditOptions edits;
      edits.seed = seed;
      edits.probability = 0.2;
      edits.kinds = GetParam().kinds;
      std::shared_ptr<KWFont> working = KWEditedFont(*head, edits);
      KWDifferenceList roots = test::compareFonts(*working, *head);
      KWRandom random(seed * 7 + 1);
      for (const KWDifferenceRef& root : roots)
        tickLeaves(root, random, share);

      std::string text = base;
      std::optional<KWFontSplice> splice = KWFontSplice::prepare(text, KWMarkedChanges(roots));
      for (const KWDifferenceRef& root : KWCompareFonts::rootsInApplyOrder(roots))
        root->useLeftIfMarked();
      if (!splice) {
        EXPECT_EQ(text, base) << "a refused splice keeps the text";
        continue;
      }
      ++spliced;
      KWError error;
      std::optional<std::string> written = splice->text(*head, &error);
      ASSERT_TRUE(written) << error.message();
      const std::string whole = canonicalText(*head);
      const bool exact = *written == whole;
      EXPECT_EQ(KWFontSplice::isExact(*head, *written), exact);
      // Renames, new glyphs, user data... may change records their rows do not name.
      if (!(GetParam().kinds & ~kLocalEdits & KWFontEditAll)) {
        EXPECT_TRUE(exact) << "records reached by no row changed";
      }
      if (exact) {
        EXPECT_FALSE(splice->readBack(*head, *written, "committed"));
      }
      EXPECT_LE(splice->writtenGlyphCount(), head->countOfDazura());
    }
  // Structure edits (a master's settings) are written whole; everything else is spliced.
  if (!(GetParam().kinds & (KWFontEditStructureKinds | KWFontEditMasterMetrics |
                            KWFontEditMasterIds | KWFontEditIdentities))) {
    EXPECT_GT(spliced, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(EditKinds, FontSpliceProperties, ::testing::ValuesIn(editKinds()),
                         [](const auto& info) { return info.param.name; });

// A one-row commit writes one glyph record anew and keeps every other record's bytes.
TEST(FontSplice, OneChangedGlyphIsTheOnlyRecordWritten) {
  KWFontGeneratorOptions generator;
  generator.seed = 3;
  generator.glyphCount = 40;
  const std::string base = canonicalText(*KWFontGenerator(generator).generate());
  std::shared_ptr<KWFont> head = fontFromText(base);
  std::shared_ptr<KWFont> working = fontFromText(base);
  const std::shared_ptr<KWGlyph>& glyph = working->dazura()[17];
  glyph->setValueForKey(Value("changed note"), "note");
  KWDifferenceList roots = test::compareFonts(*working, *head);
  ASSERT_FALSE(roots.empty());
  for (const KWDifferenceRef& root : roots)
    root->setMarkedState(KWMarkedStateOn);
  std::string text = base;
  std::optional<KWFontSplice> splice = KWFontSplice::prepare(text, KWMarkedChanges(roots));
  ASSERT_TRUE(splice);
  for (const KWDifferenceRef& root : KWCompareFonts::rootsInApplyOrder(roots))
    root->useLeftIfMarked();
  std::optional<std::string> written = splice->text(*head, nullptr);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, canonicalText(*working));
  EXPECT_EQ(splice->writtenGlyphCount(), 1u);
  EXPECT_TRUE(KWFontSplice::isExact(*head, *written));
  EXPECT_FALSE(splice->readBack(*head, *written, "committed"));
}

} // namespace
} // namespace kw
