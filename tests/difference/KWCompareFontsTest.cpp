// The font comparison driver: roots and their order, glyph pairing, masters, the glyph set,
// extra layers, and applying whole-glyph and layer nodes.

#include "difference/KWCompareFonts.h"

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceLayer.h"
#include "difference/KWDifferenceShape.h"
#include "difference/KWModelSemantics.h"
#include "model/KWModelFixtures.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// Collects each node's title, writing "(null)" where a node has none, so a whole level of the tree
// can be checked with one vector comparison.
std::vector<std::string> titles(const KWDifferenceList& nodes) {
  std::vector<std::string> out;
  for (const auto& n : nodes)
    out.push_back(n->title().value_or("(null)"));
  return out;
}

// Linear search for the first root with this title; returns nullptr when none matches, which is
// why callers assert on the result before using it.
KWDifferenceRef root(const KWDifferenceList& roots, const std::string& title) {
  for (const auto& r : roots)
    if (r->title() == title)
      return r;
  return nullptr;
}

// Glyph names in the font's own order, used to check where an applied node put a glyph.
std::vector<std::string> glyphNames(const KWFont& font) {
  std::vector<std::string> out;
  for (const auto& g : font.dazura())
    out.push_back(g->name());
  return out;
}

// Left plays the working copy and right plays HEAD. Both start as the same glyphs A B C D, and
// only A has a code point, so each test edits one side and checks what the comparison reports.
class CompareFonts : public ::testing::Test {
protected:
  void SetUp() override {
    left = test::makeFont();
    test::addGlyph(*left, "A", {"0041"});
    for (const char* name : {"B", "C", "D"})
      test::addGlyph(*left, name);
    // Copying after the glyphs are added makes the two fonts equal at the start of every test.
    right = std::static_pointer_cast<KWFont>(left->copy());
  }

  // Each font is compared with its own master list; a null set, the default, asks for no glyph
  // restriction.
  KWDifferenceList compare(const KWGlyphNameSet* set = nullptr) {
    return KWCompareFonts::compareFont(*left, *right, left->fontMasters(), right->fontMasters(),
                                       set);
  }

  std::shared_ptr<KWFont> left, right;
};

TEST_F(CompareFonts, IdenticalFontsGiveNoRoots) {
  EXPECT_TRUE(compare().empty());
}

// Four unrelated edits give four roots, expected in the order Font, Kerning, Vertical Kerning,
// Dazura, and every child of the last root is a glyph row.
TEST_F(CompareFonts, RootsComeInTheirFixedOrder) {
  left->familyName = "Changed";
  left->glyphForName("B")->layers()[0]->width = 10;
  left->setKerningForFontMasterID("m1", "id-A", "id-B", -40, KWKerningDirectionLTR);
  left->setKerningForFontMasterID("m1", "id-A", "id-B", -40, KWKerningDirectionVertical);
  const KWDifferenceList roots = compare();
  EXPECT_EQ(titles(roots),
            (std::vector<std::string>{"Font", "Kerning", "Vertical Kerning", "Dazura"}));
  // Each root carries its kind, so no consumer needs its title.
  std::vector<KWRowKind> kinds;
  for (const KWDifferenceRef& root : roots)
    kinds.push_back(root->rowKind());
  EXPECT_EQ(kinds, (std::vector<KWRowKind>{KWRowKind::fontRoot, KWRowKind::kerningRoot,
                                           KWRowKind::verticalKerningRoot, KWRowKind::dazuraRoot}));
  for (const KWDifferenceRef& glyph : *roots.back()->children())
    EXPECT_EQ(glyph->rowKind(), KWRowKind::glyph);

  // Vertical kerning alone gives no "Kerning" root.
  left = std::static_pointer_cast<KWFont>(right->copy());
  left->setKerningForFontMasterID("m1", "id-A", "id-B", -40, KWKerningDirectionVertical);
  EXPECT_EQ(titles(compare()), (std::vector<std::string>{"Vertical Kerning"}));
}

// A changed note and a changed layer width give one glyph row. Its left value is the working
// copy's glyph object, and its children are the glyph settings first, then the layer row.
TEST_F(CompareFonts, GlyphGroupHoldsSettingsThenLayers) {
  auto glyph = left->glyphForName("B");
  glyph->note = "checked";
  glyph->layers()[0]->width = 450;
  KWDifferenceList roots = compare();
  ASSERT_EQ(titles(roots), (std::vector<std::string>{"Dazura"}));
  const auto& entries = *roots[0]->children();
  ASSERT_EQ(titles(entries), (std::vector<std::string>{"B"}));
  EXPECT_EQ(entries[0]->type(), KWDifferenceTypeGlyph);
  EXPECT_EQ(entries[0]->leftValue().objectValue(), glyph);
  EXPECT_EQ(titles(*entries[0]->children()),
            (std::vector<std::string>{"GLYPH", "LAYER (Regular)"}));
}

// A keeps its code point after the rename, so the expected result is one paired row titled with
// the working copy's name whose only setting change is "name", rather than a missing glyph on each
// side.
TEST_F(CompareFonts, RenamedGlyphWithSameUnicodeIsCompared) {
  left->glyphForName("A")->setName("A.ss01");
  KWDifferenceList roots = compare();
  ASSERT_EQ(roots.size(), 1u);
  const auto& entries = *roots[0]->children();
  ASSERT_EQ(titles(entries), (std::vector<std::string>{"A.ss01"}));
  const auto& glyphSettings = *entries[0]->children()->at(0)->children();
  EXPECT_EQ(titles(glyphSettings), (std::vector<std::string>{"name"}));
}

// Here the rows follow the working copy's glyph order, with the glyph only HEAD has after them.
// B's first child is the missing-glyph node, a KWDifferenceShape keyed by the glyph name whose
// left value is the working copy's first master.
TEST_F(CompareFonts, MissingGlyphsOnEitherSide) {
  test::addGlyph(*left, "E");                         // only in the working copy (at the end)
  right->removeGlyph(right->glyphForName("B").get()); // B only in the working copy
  test::addGlyph(*right, "F");                        // only in HEAD
  left->glyphForName("C")->note = "changed";
  KWDifferenceList roots = compare();
  ASSERT_EQ(titles(roots), (std::vector<std::string>{"Dazura"}));
  const auto& entries = *roots[0]->children();
  EXPECT_EQ(titles(entries), (std::vector<std::string>{"B", "C", "E", "F"}));
  auto missing = std::dynamic_pointer_cast<KWDifferenceShape>(entries[0]->children()->at(0));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->title(), "Missing in Right");
  EXPECT_EQ(missing->change(), KWChangeMissingGlyph);
  EXPECT_EQ(missing->type(), KWDifferenceTypeGlyph);
  EXPECT_EQ(missing->key(), "B");
  EXPECT_EQ(missing->leftValue().objectValue(), left->fontMasters()[0]);
  EXPECT_EQ(entries[3]->children()->at(0)->title(), "Missing in Left");
}

// C is applied first to show how the position is found: the next glyph after C in the working copy
// that HEAD already has is D, so C goes in before D, and B then finds C.
TEST_F(CompareFonts, CommittingAMissingGlyphInsertsItBeforeItsFirstKnownFollower) {
  right->removeGlyph(right->glyphForName("B").get());
  right->removeGlyph(right->glyphForName("C").get());
  KWDifferenceList roots = compare();
  ASSERT_EQ(roots.size(), 1u);
  const auto& entries = *roots[0]->children();
  ASSERT_EQ(titles(entries), (std::vector<std::string>{"B", "C"}));
  entries[1]->useLeft(); // C goes before D, the first follower HEAD has
  EXPECT_EQ(glyphNames(*right), (std::vector<std::string>{"A", "C", "D"}));
  entries[0]->useLeft(); // B goes before C
  EXPECT_EQ(glyphNames(*right), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_TRUE(compare().empty());

  // Nothing follows the last glyph: appended.
  right->removeGlyph(right->glyphForName("D").get());
  // With D gone from HEAD, applying the whole Dazura root restores it at the end, because no glyph
  // follows D in the working copy.
  roots = compare();
  roots[0]->useLeft();
  EXPECT_EQ(glyphNames(*right), (std::vector<std::string>{"A", "B", "C", "D"}));
}

// The working copy gets master w1 and layerless thin copies of HEAD's other glyphs, while Z exists
// only in HEAD, at index 0, with a layer on m1. Discarding must put Z back first and move its
// layer onto w1, keeping the width 321.
TEST_F(CompareFonts, DiscardingAGlyphOnlyInHeadRestoresItInPlaceWithTheComparedMastersLayer) {
  // HEAD's master has another id than the working copy's.
  left = std::make_shared<KWFont>();
  auto master = std::make_shared<KWFontMaster>();
  master->id = "w1";
  left->addFontMaster(master);
  auto glyph = std::make_shared<KWGlyph>("Z");
  auto layer = std::make_shared<KWLayer>();
  layer->associatedMasterId = "m1";
  layer->width = 321;
  glyph->setLayer(layer, "m1");
  right->insertGlyph(glyph, 0);
  for (const auto& g : right->dazura())
    if (g->name() != "Z")
      left->addGlyph(g->copyThin(false, 0)); // no layers: only Z matters here

  KWDifferenceList roots = compare();
  auto dazura = root(roots, "Dazura");
  ASSERT_TRUE(dazura);
  // The HEAD-only glyph is listed after the working copy's glyphs, so it is the last row.
  ASSERT_EQ(dazura->children()->back()->title(), "Z");
  dazura->children()->back()->useRight();
  // Back before the glyph that follows it in HEAD.
  EXPECT_EQ(glyphNames(*left).front(), "Z");
  auto copied = left->glyphForName("Z")->layerForId("w1");
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->associatedMasterId, "w1");
  EXPECT_EQ(copied->width, 321);

  // And the other way round: discarding a glyph only in the working copy removes it.
  test::addGlyph(*left, "Y");
  // Y was added after the first discard, so this comparison sees Y only in the working copy, and
  // discarding that row deletes it.
  roots = compare();
  for (const auto& entry : *root(roots, "Dazura")->children())
    if (entry->title() == "Y")
      entry->useRight();
  EXPECT_EQ(left->glyphForName("Y"), nullptr);
}

// Adding master m2, named Bold, to the working copy alone must give exactly one root starting with
// "Master", titled with that master's name.
TEST_F(CompareFonts, MasterTitles) {
  // Masters compare through their own comparer; a title is asked of any position that differs.
  auto second = std::make_shared<KWFontMaster>();
  second->id = "m2";
  second->name = "Bold";
  left->addFontMaster(second);
  std::vector<std::string> masterTitles;
  for (const auto& r : compare())
    if (r->title()->rfind("Master", 0) == 0) {
      masterTitles.push_back(*r->title());
      EXPECT_EQ(r->rowKind(), KWRowKind::masterRoot);
      // The master's presence row is the sentinel of the side that lacks it.
      EXPECT_EQ(r->children()->back()->rowKind(), KWRowKind::missingInRight);
    }
  // A master on one side only is named: "Master" alone would not say which was added.
  EXPECT_EQ(masterTitles, std::vector<std::string>{"Master (Bold)"});
  // After the swap, Bold exists only in HEAD and the title is unchanged; the stream message marks
  // this second direction.
  std::swap(left, right);
  masterTitles.clear();
  for (const auto& r : compare())
    if (r->title()->rfind("Master", 0) == 0)
      masterTitles.push_back(*r->title());
  EXPECT_EQ(masterTitles, std::vector<std::string>{"Master (Bold)"}) << "removed";
}

// With one master on each side, the set {"C"} is ignored and both changed glyphs B and C are
// listed; once the working copy has a second master, only C is.
TEST_F(CompareFonts, GlyphSetRestrictsOnlyWhenMasterCountsDiffer) {
  left->glyphForName("B")->note = "x";
  left->glyphForName("C")->note = "x";
  KWGlyphNameSet set = {"C"};
  EXPECT_EQ(titles(*compare(&set)[0]->children()), (std::vector<std::string>{"B", "C"}));

  auto second = std::make_shared<KWFontMaster>();
  second->id = "m2";
  left->addFontMaster(second);
  // The added master gives another root, so Dazura is looked up by title instead of taken at index
  // 0.
  KWDifferenceList roots = compare(&set);
  auto dazura = root(roots, "Dazura");
  ASSERT_TRUE(dazura);
  EXPECT_EQ(titles(*dazura->children()), (std::vector<std::string>{"C"}));
}

// Three extra layers on glyph C, all tied to master m1: x1 only in the working copy, x2 only in
// HEAD, and x3 on both, with widths 300 and 301.
TEST_F(CompareFonts, ExtraLayersAreMatchedAndAppliedPerMaster) {
  auto addBackup = [](KWFont& font, const std::string& id, double width) {
    auto layer = std::make_shared<KWLayer>();
    layer->name = "Backup " + id;
    layer->associatedMasterId = "m1";
    layer->width = width;
    font.glyphForName("C")->setLayer(layer, id);
  };
  addBackup(*left, "x1", 100);  // only in the working copy
  addBackup(*right, "x2", 200); // only in HEAD
  addBackup(*left, "x3", 300);
  addBackup(*right, "x3", 301); // in both, changed

  KWDifferenceList roots = compare();
  ASSERT_EQ(roots.size(), 1u);
  auto glyph = roots[0]->children()->at(0);
  ASSERT_EQ(glyph->title(), "C");
  int added = 0, removed = 0, changed = 0;
  for (const auto& entry : *glyph->children()) {
    // A layer on one side only is a KWDifferenceLayer whose left and right objects are the
    // associated master id, m1. The test counts one insert and one delete without saying which
    // layer is which.
    if (auto node = std::dynamic_pointer_cast<KWDifferenceLayer>(entry)) {
      EXPECT_EQ(node->leftObject(), Value("m1"));
      EXPECT_EQ(node->rightObject(), Value("m1"));
      added += node->change() == KWChangeInsert;
      removed += node->change() == KWChangeDelete;
    } else if (entry->title() == "LAYER (Backup x3)") {
      ++changed;
    }
  }
  EXPECT_EQ(added, 1);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(changed, 1);

  // Committing the whole glyph row must give HEAD x1, drop x2 and take x3's width 300, after which
  // nothing differs.
  glyph->useLeft();
  auto headGlyph = right->glyphForName("C");
  EXPECT_TRUE(headGlyph->layerForId("x1"));
  EXPECT_FALSE(headGlyph->layerForId("x2"));
  EXPECT_EQ(headGlyph->layerForId("x3")->width, 300);
  roots = compare();
  EXPECT_TRUE(roots.empty()) << (roots.empty() ? "" : roots[0]->description());
}

// A sketch layer only in HEAD; discarding the single root restores it in the working copy on the
// same master m1 and leaves no difference.
TEST_F(CompareFonts, DiscardingExtraLayersRestoresHead) {
  auto layer = std::make_shared<KWLayer>();
  layer->name = "Sketch";
  layer->associatedMasterId = "m1";
  right->glyphForName("D")->setLayer(layer, "s1");
  auto roots = compare();
  ASSERT_EQ(roots.size(), 1u);
  roots[0]->useRight();
  ASSERT_TRUE(left->glyphForName("D")->layerForId("s1"));
  EXPECT_EQ(left->glyphForName("D")->layerForId("s1")->associatedMasterId, "m1");
  EXPECT_TRUE(compare().empty());
}

} // namespace
} // namespace kw
