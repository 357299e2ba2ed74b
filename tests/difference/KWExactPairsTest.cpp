// Small pairs of font files for edits that once made "commit everything" corrupt HEAD, hide a
// change or never converge: each must give rows, and committing or discarding everything must
// leave the two files byte-identical.

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKerning.h"
#include "difference/KWFontPairSupport.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/generator/KWFontGenerator.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

using test::compareFonts;
using test::countRows;
using test::expectExactBothWays;
using test::fontFromText;

// A one-master font ("m1") with the given glyph records and further font keys.
std::string font(const std::string& glyphs, const std::string& more = "",
                 const std::string& masters = R"([{"id": "m1"}])") {
  return R"({"formatVersion": 1, "fontMasters": )" + masters + R"(, "glyphs": [)" + glyphs + "]" +
         (more.empty() ? "" : ", " + more) + "}";
}

std::string glyph(const std::string& name, const std::string& unicodes = "",
                  const std::string& more = "") {
  std::string text = R"({"name": ")" + name + R"(", "id": "id-)" + name + "\"";
  if (!unicodes.empty())
    text += R"(, "unicodes": [)" + unicodes + "]";
  text += R"(, "layers": [{"layerId": "m1", "width": 500)" + more + "}]}";
  return text;
}

struct PairCase {
  const char* name;
  std::string working;
  std::string head;
};

const std::string kSpace = glyph("space", R"("0020")");
const std::string kA = glyph("A", R"("0041")");
const std::string kB = glyph("B", R"("0042")");
const std::string kC = glyph("C", R"("0043")");
const std::string kPairs = R"("kerningLTR": {"m1": [["id-A", "id-B", -36]]})";
const std::string kBackground = R"(, "background": {"width": 500})";
const std::string kPath = R"(, "shapes": [{"nodes": [[0, 0, "line"], [10, 0, "line"]]}])";

const PairCase kPairCases[] = {
    // Unicode values move between glyphs; pairing stays one-to-one.
    {"split code points", font(kSpace + "," + glyph("nbspace", R"("00A0")")),
     font(glyph("space", R"("0020", "00A0")"))},
    {"merge code points", font(glyph("space", R"("0020", "00A0")")),
     font(kSpace + "," + glyph("nbspace", R"("00A0")"))},
    {"code point moves to a new glyph", font(glyph("A") + "," + glyph("A.new", R"("0041")")),
     font(kA)},
    {"renamed glyph", font(glyph("A.ss01", R"("0041")") + "," + kB), font(kA + "," + kB)},
    {"two glyphs with the same code points", font(glyph("A.alt", R"("0041")") + "," + kA),
     font(kA)},
    // Kerning of renamed glyphs, of a glyph whose id changed, of glyphs without an id.
    {"renamed glyph with kerning",
     font(R"({"name": "A.ss01", "id": "id-A", "unicodes": ["0041"]},)" + kB, kPairs),
     font(kA + "," + kB, kPairs)},
    {"renamed glyph without code points with kerning",
     font(R"({"name": "A.ss01", "id": "id-A"},)" + kB, kPairs), font(kA + "," + kB, kPairs)},
    {"renamed glyph with changed kerning",
     font(R"({"name": "A.ss01", "id": "id-A", "unicodes": ["0041"]},)" + kB,
          R"("kerningLTR": {"m1": [["id-A", "id-B", -50]]})"),
     font(kA + "," + kB, kPairs)},
    {"glyph without id, kerning changed",
     font(R"({"name": "A"}, {"name": "B"})", R"("kerningLTR": {"m1": [["A", "B", 50]]})"),
     font(R"({"name": "A"}, {"name": "B"})", R"("kerningLTR": {"m1": [["A", "B", 12.5]]})")},
    {"glyph loses its id",
     font(R"({"name": "A"},)" + kB, R"("kerningLTR": {"m1": [["A", "id-B", -36]]})"),
     font(kA + "," + kB, kPairs)},
    {"zero kerning exception added",
     font(kA + "," + kB, R"("kerningLTR": {"m1": [["id-A", "id-B", 0]]})"), font(kA + "," + kB)},
    {"pair under a key no glyph has", font(kA, R"("kerningLTR": {"m1": [["gone", "id-A", 5]]})"),
     font(kA)},
    {"right-to-left kerning",
     font(kA + "," + kB, R"("kerningRTL": {"m1": [["id-A", "id-B", 20]]})"),
     font(kA + "," + kB, R"("kerningRTL": {"m1": [["id-A", "id-B", 10]]})")},
    {"kerning of an added glyph", font(kA + "," + kB, kPairs), font(kA)},
    // Identities: a renamed glyph keeps its id and pairs while a new glyph takes its name and is
    // kerned as before; two glyphs exchange names (ids and pairs stay with the glyphs).
    {"new glyph takes a renamed glyph's name",
     font(R"({"name": "B.ss01", "id": "id-B"},)" + kA + "," +
              R"({"name": "B", "id": "id-new", "unicodes": ["0042"]})",
          R"("kerningLTR": {"m1": [["id-A", "id-B", -36], ["id-A", "id-new", -36]]})"),
     font(kA + "," + kB, kPairs)},
    {"glyph names exchanged",
     font(R"({"name": "B", "id": "id-A"}, {"name": "A", "id": "id-B"})",
          R"("kerningLTR": {"m1": [["id-A", "id-B", -36], ["id-B", "id-A", 12]]})"),
     font(kA + "," + kB, R"("kerningLTR": {"m1": [["id-A", "id-B", -36], ["id-B", "id-A", 12]]})")},
    {"empty dictionary facing none",
     font(kA, R"("instances": [{"name": "Light", "instanceInterpolations": {}}])"),
     font(kA, R"("instances": [{"name": "Light"}])")},
    // Colours with any number of components.
    {"glyph colour, one component", font(R"({"name": "A", "color": [0.5]})"),
     font(R"({"name": "A", "color": [0.7]})")},
    {"glyph colour, three components", font(R"({"name": "A", "color": [1, 0, 0]})"),
     font(R"({"name": "A", "color": [0, 1, 0]})")},
    {"layer colour, three components", font(glyph("A", "", R"(, "color": [1, 0, 0])")),
     font(glyph("A", "", R"(, "color": [0, 0, 1])"))},
    {"glyph colour, five components", font(R"({"name": "A", "color": [0, 0, 0, 0, 1]})"),
     font(R"({"name": "A", "color": [0, 0, 0, 1, 1]})")},
    // Hints of a kind without its own equality.
    {"hint of type 2 beside another change",
     font(glyph("A", "", R"(, "vertWidth": 900, "hints": [{"type": 2, "origin": 5}])")),
     font(glyph("A", "", R"(, "hints": [{"type": 2, "origin": 5}])"))},
    // Masters: an id change carries the layers and kerning; ids swapped.
    {"master id changed",
     font(R"({"name": "A", "id": "id-A", "layers": [{"layerId": "m9", "width": 600}, )"
          R"({"layerId": "x", "associatedMasterId": "m9", "name": "Sketch"}]},)"
          R"({"name": "B", "id": "id-B", "layers": [{"layerId": "m9", "width": 500}]})",
          R"("kerningLTR": {"m9": [["id-A", "id-B", -36]]})", R"([{"id": "m9"}])"),
     font(R"({"name": "A", "id": "id-A", "layers": [{"layerId": "m1", "width": 600}, )"
          R"({"layerId": "x", "associatedMasterId": "m1", "name": "Sketch"}]},)" +
              kB,
          kPairs)},
    {"master ids swapped",
     font(
         R"({"name": "A", "layers": [{"layerId": "m2", "width": 1}, {"layerId": "m1", "width": 2}]})",
         "", R"([{"id": "m2", "name": "Light"}, {"id": "m1", "name": "Bold"}])"),
     font(
         R"({"name": "A", "layers": [{"layerId": "m1", "width": 1}, {"layerId": "m2", "width": 2}]})",
         "", R"([{"id": "m1", "name": "Light"}, {"id": "m2", "name": "Bold"}])")},
    // Definitions on one side only, with the masters' values for them.
    {"axis added with its master value",
     font(kA,
          R"("axes": [{"axisId": "a1", "name": "Weight", "tag": "wght"}, )"
          R"({"axisId": "a2", "name": "Width", "tag": "wdth"}])",
          R"([{"id": "m1", "axesValues": {"a1": 300, "a2": 100}}])"),
     font(kA, R"("axes": [{"axisId": "a1", "name": "Weight", "tag": "wght"}])",
          R"([{"id": "m1", "axesValues": {"a1": 300}}])")},
    {"metric, stem and number added with their master values",
     font(
         kA,
         R"("metrics": [{"id": "x1", "type": "ascender"}], "stems": [{"id": "s1", "name": "S"}], )"
         R"("numbers": [{"id": "n1", "name": "N"}])",
         R"([{"id": "m1", "metricValues": [{"metricId": "x1", "position": 750, "overshoot": 14}], )"
         R"("stemValues": [{"metricId": "s1", "value": 80}], )"
         R"("numberValues": [{"metricId": "n1", "value": 3}]}])"),
     font(kA)},
    // A master on one side only, with its layers and kerning.
    {"master added",
     font(R"({"name": "A", "id": "id-A", "layers": [{"layerId": "m1", "width": 1}, )"
          R"({"layerId": "m2", "width": 2}, {"layerId": "b", "associatedMasterId": "m2"}]},)" +
              kB,
          R"("kerningLTR": {"m1": [["id-A", "id-B", -36]], "m2": [["id-A", "id-B", -50]]})",
          R"([{"id": "m1"}, {"id": "m2", "name": "Bold"}])"),
     font(R"({"name": "A", "id": "id-A", "layers": [{"layerId": "m1", "width": 1}]},)" + kB,
          kPairs)},
    {"master removed", font(kA + "," + kB, kPairs),
     font(R"({"name": "A", "id": "id-A", "layers": [{"layerId": "m0", "width": 3}, )"
          R"({"layerId": "m1", "width": 500}]},)" +
              kB,
          R"("kerningLTR": {"m0": [["id-A", "id-B", -20]], "m1": [["id-A", "id-B", -36]]})",
          R"([{"id": "m0"}, {"id": "m1"}])")},
    // Backgrounds on one side only, empty or not.
    {"background only in the working copy", font(glyph("A", "", kBackground)), font(kA)},
    {"background only in HEAD", font(kA), font(glyph("A", "", kBackground))},
    {"background with shapes only in the working copy",
     font(glyph("A", "", R"(, "background": {"shapes": [{"nodes": [[0, 0, "line"]]}]})")),
     font(kA)},
    // An anchor renamed in place.
    {"anchor renamed",
     font(glyph("A", "",
                R"(, "anchors": [{"name": "top", "position": [1, 2]}, )"
                R"({"name": "bottom", "position": [3, 0]}, {"name": "x", "position": [5, 5]}])")),
     font(glyph("A", "",
                R"(, "anchors": [{"name": "top", "position": [1, 2]}, )"
                R"({"name": "bottof", "position": [3, 0]}, {"name": "x", "position": [5, 5]}])"))},
    // Fields no comparison looked at.
    {"layer vertWidth", font(glyph("A", "", R"(, "vertWidth": 900)")), font(kA)},
    {"layer locked", font(glyph("A", "", R"(, "locked": true)")), font(kA)},
    {"layer bottomMetricsKey", font(glyph("A", "", R"(, "bottomMetricsKey": "=H")")), font(kA)},
    {"component slant",
     font(kB + "," +
          glyph("A", "", R"(, "shapes": [{"componentName": "B", "slantHorizontal": 8}])")),
     font(kB + "," + glyph("A", "", R"(, "shapes": [{"componentName": "B"}])"))},
    {"axis renamed", font(kA, R"("axes": [{"axisId": "a1", "name": "Weight", "tag": "wght"}])"),
     font(kA, R"("axes": [{"axisId": "a1", "name": "Heft", "tag": "wght"}])")},
    {"axis added", font(kA, R"("axes": [{"axisId": "a1", "name": "Weight", "tag": "wght"}])"),
     font(kA)},
    // Glyph order.
    {"glyphs reordered", font(kB + "," + kA + "," + kC), font(kA + "," + kB + "," + kC)},
    {"glyph removed from the middle", font(kA + "," + kC), font(kA + "," + kB + "," + kC)},
    {"glyph added in the middle", font(kA + "," + kB + "," + kC), font(kA + "," + kC)},
    {"reordered and renamed", font(glyph("C.x", R"("0043")") + "," + kA + "," + kB),
     font(kA + "," + kB + "," + kC)},
};

class ExactPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(ExactPairs, CommitAndDiscardEverythingLeaveIdenticalFiles) {
  expectExactBothWays(GetParam().working, GetParam().head);
}

INSTANTIATE_TEST_SUITE_P(Faults, ExactPairs, ::testing::ValuesIn(kPairCases), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

std::vector<std::string> glyphRoots(const KWDifferenceList& roots) {
  std::vector<std::string> out;
  for (const auto& root : roots)
    if (root->title() == "Dazura")
      for (const auto& child : *root->children())
        out.push_back(child->title().value_or("") + ": " +
                      (*child->children())[0]->title().value_or(""));
  return out;
}

TEST(ExactPairing, AGlyphPairedByNameIsNeverTakenByCodePoints) {
  auto working = fontFromText(font(kSpace + "," + glyph("nbspace", R"("00A0")")));
  auto head = fontFromText(font(glyph("space", R"("0020", "00A0")")));
  KWDifferenceList roots = compareFonts(*working, *head);
  std::vector<std::string> glyphs = glyphRoots(roots);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0], "space: GLYPH");
  EXPECT_EQ(glyphs[1], "nbspace: Missing in Right");
}

TEST(ExactPairing, ADeletedGlyphWhoseCodePointMovedIsMissingInLeft) {
  auto working = fontFromText(font(glyph("space", R"("0020", "00A0")")));
  auto head = fontFromText(font(kSpace + "," + glyph("nbspace", R"("00A0")")));
  std::vector<std::string> glyphs = glyphRoots(compareFonts(*working, *head));
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[1], "nbspace: Missing in Left");
}

// A glyph on one side only, copied over on its own while the master's id differs: its layers
// move to the other version's master at the same position, so only the id row remains.
TEST(ExactPairing, AGlyphCopiedAloneFollowsTheOtherVersionsMasterIds) {
  const std::string renamedMaster = R"([{"id": "m9"}])";
  const std::string x = R"({"name": "x", "id": "id-x", "layers": [{"layerId": "m1", "width": 5}]})";
  const std::string xRenamed =
      R"({"name": "x", "id": "id-x", "layers": [{"layerId": "m9", "width": 5}]})";
  struct Case {
    const char* name;
    std::string working, head;
    bool commit;
  };
  const Case cases[] = {
      {"discard a glyph missing in the working copy",
       font(glyph("A").replace(glyph("A").find("m1"), 2, "m9"), "", renamedMaster),
       font(kA + "," + x), false},
      {"commit a glyph new in the working copy",
       font(glyph("A").replace(glyph("A").find("m1"), 2, "m9") + "," + xRenamed, "", renamedMaster),
       font(kA), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto working = fontFromText(c.working);
    auto head = fontFromText(c.head);
    KWDifferenceList roots = compareFonts(*working, *head);
    for (const auto& root : roots)
      if (root->title() == "Dazura")
        for (const auto& glyphGroup : *root->children()) {
          glyphGroup->setMarkedState(KWMarkedStateOn);
          if (c.commit)
            glyphGroup->useLeftIfMarked();
          else
            glyphGroup->useRight();
        }
    KWDifferenceList after = compareFonts(*working, *head);
    EXPECT_EQ(glyphRoots(after), std::vector<std::string>{}) << "the glyph still differs";
    EXPECT_EQ(countRows(after), 1u) << "only the master's id row is left";
  }
}

// HEAD keeps a layer under "m2", a master id no master of HEAD has; the working copy names its
// master "m2". Committing everything renames HEAD's master, whose layer then replaces the stray
// one instead of sitting beside it under the same id. (A stray layer belongs to no master and is
// shown nowhere, so only this direction can carry it.)
TEST(ExactMasters, AMasterRenamedOntoAStrayLayersIdTakesItsPlace) {
  auto working = fontFromText(font(
      R"({"name": "A", "layers": [{"layerId": "m2", "width": 1}, {"layerId": "m1", "width": 2}]})",
      "", R"([{"id": "m1"}, {"id": "m2"}])"));
  auto head = fontFromText(font(
      R"({"name": "A", "layers": [{"layerId": "m2", "width": 3}, {"layerId": "m1", "width": 2}]})",
      "", R"([{"id": "m1"}, {"id": "m4"}])"));
  ASSERT_TRUE(working && head);
  test::commitEverything(*working, *head);
  EXPECT_EQ(test::canonicalText(*head), test::canonicalText(*working));
}

// The same with an extra layer that moved to the other master under the same layer id: HEAD's
// copy is removed and the working copy's added, in whichever order the rows apply, and the
// stray master layer gives way as above.
TEST(ExactMasters, AStrayMasterLayerAndAnExtraLayerMovedBetweenMastersBothArrive) {
  auto working = fontFromText(font(
      R"({"name": "A", "layers": [{"layerId": "m1", "width": 1},
          {"layerId": "x", "associatedMasterId": "m2", "name": "Sketch", "width": 2},
          {"layerId": "m2", "width": 3}]})",
      "", R"([{"id": "m1"}, {"id": "m2"}])"));
  auto head = fontFromText(font(
      R"({"name": "A", "layers": [{"layerId": "m1", "width": 1},
          {"layerId": "x", "associatedMasterId": "m1", "name": "Sketch", "width": 2},
          {"layerId": "m2", "associatedMasterId": "m2", "width": 3}]})",
      "", R"([{"id": "m1"}, {"id": "m4"}])"));
  ASSERT_TRUE(working && head);
  test::commitEverything(*working, *head);
  EXPECT_EQ(test::canonicalText(*head), test::canonicalText(*working));
}

// The same for kerning HEAD keeps under an id no master has: the renamed master's own pairs,
// which were compared and shown, replace the stray ones instead of being merged with them.
TEST(ExactMasters, AMasterRenamedOntoStrayKerningTakesItsPlace) {
  const std::string glyphs = R"({"name": "A", "layers": [{"layerId": "m2", "width": 1}]})";
  auto working = fontFromText(
      font(glyphs, R"("kerningLTR": {"m2": [["@L", "@X", -60]]})", R"([{"id": "m2"}])"));
  auto head =
      fontFromText(font(R"({"name": "A", "layers": [{"layerId": "m4", "width": 1}]})",
                        R"("kerningLTR": {"m2": [["@L", "@R", -60]]})", R"([{"id": "m4"}])"));
  ASSERT_TRUE(working && head);
  test::commitEverything(*working, *head);
  EXPECT_EQ(test::canonicalText(*head), test::canonicalText(*working));
}

// Two unrelated fonts: every definition (axes, metrics, masters' ids) differs, so values,
// layers and their order all depend on rows applied before them.
TEST(ExactUnrelatedFonts, TheRichFixtureAndAGeneratedFontBecomeEachOther) {
  const std::string rich = test::fixtureText("rich.kernwright");
  KWFontGeneratorOptions options;
  options.seed = 3;
  options.glyphCount = 12;
  const std::string generated = test::canonicalText(*KWFontGenerator(options).generate());
  expectExactBothWays(rich, generated);
  expectExactBothWays(generated, rich);
}

TEST(ExactKerning, ARenamedGlyphsUnchangedPairsGiveNoRow) {
  auto working = fontFromText(font(R"({"name": "A.ss01", "id": "id-A"},)" + kB, kPairs));
  auto head = fontFromText(font(kA + "," + kB, kPairs));
  for (const auto& root : compareFonts(*working, *head))
    EXPECT_NE(root->title(), "Kerning");
}

TEST(ExactKerning, APairOfAGlyphWithoutIdIsFoundUnderItsName) {
  auto working = fontFromText(test::fixtureText("rich.kernwright"));
  auto head = fontFromText(test::fixtureText("rich.kernwright"));
  working->setKerningForFontMasterID("M1", "@MMK_L_A", "B", 50, KWKerningDirectionLTR);
  KWDifferenceList roots = compareFonts(*working, *head);
  ASSERT_EQ(roots.size(), 1u);
  ASSERT_EQ(roots[0]->children()->size(), 1u);
  auto pair = std::dynamic_pointer_cast<KWDifferenceKerning>((*roots[0]->children())[0]);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->firstName(), "@A");
  EXPECT_EQ(pair->secondName(), "B");
  EXPECT_EQ(pair->rightSecondKey(), "B");
  EXPECT_EQ(pair->rightValue().doubleValue(), 12.5);
  // The model's own lookup finds the pair under the name too.
  EXPECT_EQ(head->kerningForFontMasterID("M1", head->glyphForName("A").get(),
                                         head->glyphForName("B").get(), KWKerningDirectionLTR),
            12.5);
}

TEST(ExactKerning, RemovalsComeBeforeWritesOfTheSameKeysInBothDirections) {
  // One key pair, removed by one row and written by another: whichever direction is applied,
  // the write must win.
  auto head = fontFromText(font(kA + "," + kB, kPairs));
  auto master = head->fontMasters()[0];
  auto removal = std::make_shared<KWDifferenceKerning>();
  auto write = std::make_shared<KWDifferenceKerning>();
  for (const auto& node : {removal, write}) {
    node->setLeftObject(Value(master));
    node->setRightObject(Value(master));
    node->setLeftFirstKey(std::string("id-A"));
    node->setLeftSecondKey(std::string("id-B"));
    node->setRightFirstKey(std::string("id-A"));
    node->setRightSecondKey(std::string("id-B"));
  }
  write->setLeftValue(Value(-7.0));
  write->setRightValue(Value(-7.0));
  auto group = KWDifferenceGroup::make("Kerning", {removal, write});
  for (bool commit : {true, false}) {
    head->setKerningForFontMasterID("m1", "id-A", "id-B", -36, KWKerningDirectionLTR);
    group->setMarkedState(KWMarkedStateOn);
    commit ? group->useLeftIfMarked() : group->useRightIfMarked();
    EXPECT_EQ(head->kerningPairs("m1", KWKerningDirectionLTR)->at("id-A").at("id-B"), -7.0)
        << (commit ? "commit" : "discard");
  }
}

TEST(ExactOrder, ARestoredGlyphReturnsBesideItsNeighbours) {
  auto working = fontFromText(font(kA + "," + kC));
  auto head = fontFromText(font(kA + "," + kB + "," + kC));
  KWDifferenceList roots = compareFonts(*working, *head);
  // Only the glyph row: the restored glyph must not need the order row.
  for (const auto& root : roots)
    if (root->title() == "Dazura")
      root->useRight();
  ASSERT_EQ(working->countOfDazura(), 3u);
  EXPECT_EQ(working->glyphAtIndex(1)->name(), "B");
}

TEST(ExactOrder, AReorderingIsOneRowThatNamesTheMovedStretch) {
  auto working = fontFromText(font(kA + "," + kC + "," + kB));
  auto head = fontFromText(font(kA + "," + kB + "," + kC));
  KWDifferenceList roots = compareFonts(*working, *head);
  ASSERT_EQ(countRows(roots), 1u);
  const auto& row = (*roots[0]->children())[0];
  EXPECT_EQ(row->title(), "glyphOrder");
  EXPECT_EQ(row->leftValueDisplayString(), "C, B");
  EXPECT_EQ(row->rightValueDisplayString(), "B, C");
}

} // namespace
} // namespace kw
