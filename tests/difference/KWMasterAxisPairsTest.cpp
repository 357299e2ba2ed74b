// Small pairs of font files where masters or axes were added, deleted, reordered or renamed:
// committing or discarding everything must leave the two files byte-identical and readable,
// and the partial operations a designer makes when a family grows must be exact or refused,
// never a file that cannot be read or that keeps data no row shows.

#include "difference/KWDifferenceAxes.h"
#include "difference/KWDifferenceIds.h"
#include "difference/KWDifferenceMasterOrder.h"
#include "difference/KWDifferenceMasterPresence.h"
#include "difference/KWDifferenceShape.h"
#include "difference/KWFontPairSupport.h"
#include "difference/KWMasterPairing.h"
#include "model/KWFontMaster.h"
#include "workflow/KWAppliedRowsCheck.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kw {
namespace {

using test::canonicalText;
using test::compareFonts;
using test::countRows;
using test::expectExactBothWays;
using test::fontFromText;

std::string font(const std::string& masters, const std::string& glyphs,
                 const std::string& more = "") {
  return R"({"formatVersion": 1, )" + (more.empty() ? "" : more + ", ") + R"("fontMasters": )" +
         masters + R"(, "glyphs": [)" + glyphs + "]}";
}

std::string layer(const std::string& id, int width, const std::string& more = "") {
  return R"({"layerId": ")" + id + R"(", "width": )" + std::to_string(width) + more + "}";
}

std::string glyph(const std::string& name, const std::string& layers) {
  return R"({"name": ")" + name + R"(", "id": "id-)" + name + R"(", "layers": [)" + layers + "]}";
}

const std::string kRegular = R"({"id": "m1", "name": "Regular"})";
const std::string kLight = R"({"id": "m0", "name": "Light"})";
const std::string kBold = R"({"id": "m2", "name": "Bold"})";
const std::string kTopBottom =
    R"(, "anchors": [{"name": "top", "position": [250, 700]}, {"name": "bottom", "position": [250, 0]}])";
const std::string kBottomTop =
    R"(, "anchors": [{"name": "bottom", "position": [250, 0]}, {"name": "top", "position": [250, 700]}])";
std::string hint(int origin) {
  return R"(, "hints": [{"type": 0, "originIndex": [0, 0], "targetIndex": [0, 1], "origin": )" +
         std::to_string(origin) + R"(, "width": 50}])";
}
const std::string kWeight = R"("axes": [{"axisId": "a1", "name": "Weight", "tag": "wght"}])";
const std::string kWidth = R"("axes": [{"axisId": "a2", "name": "Width", "tag": "wdth"}])";

// HEAD has one master; the working copy has a master added in front of it, whose layer each
// glyph appends, and a new glyph.
const std::string kOneMaster = font("[" + kRegular + "]", glyph("a", layer("m1", 500)));
const std::string kAddedInFront =
    font("[" + kLight + ", " + kRegular + "]",
         glyph("a", layer("m1", 500) + ", " + layer("m0", 400)) + ", " +
             glyph("b", layer("m0", 300) + ", " + layer("m1", 320)));

struct PairCase {
  const char* name;
  std::string working;
  std::string head;
};

const PairCase kPairCases[] = {
    {"master added in front with a new glyph", kAddedInFront, kOneMaster},
    {"first master deleted with a glyph", kOneMaster, kAddedInFront},
    {"master added in front, its layers first",
     font("[" + kLight + ", " + kRegular + "]",
          glyph("a", layer("m0", 400) + ", " + layer("m1", 500))),
     kOneMaster},
    {"masters swapped in the list",
     font("[" + kBold + ", " + kRegular + "]",
          glyph("a", layer("m1", 500) + ", " + layer("m2", 600)) + ", " +
              glyph("b", layer("m1", 300) + ", " + layer("m2", 350))),
     font("[" + kRegular + ", " + kBold + "]",
          glyph("a", layer("m1", 500) + ", " + layer("m2", 600)) + ", " +
              glyph("b", layer("m1", 300) + ", " + layer("m2", 350)))},
    // A stem hint named by its nodes compares by them alone; its position fields differ per
    // master and no row carries them.
    {"masters swapped, hint positions per master",
     font("[" + kBold + ", " + kRegular + "]",
          glyph("a", layer("m1", 500, hint(10)) + ", " + layer("m2", 600, hint(20)))),
     font("[" + kRegular + ", " + kBold + "]",
          glyph("a", layer("m1", 500, hint(10)) + ", " + layer("m2", 600, hint(20))))},
    {"first master deleted, anchors in another order per master",
     font("[" + kRegular + "]", glyph("a", layer("m1", 500, kBottomTop))),
     font("[" + kLight + ", " + kRegular + "]",
          glyph("a", layer("m0", 400, kTopBottom) + ", " + layer("m1", 500, kBottomTop)))},
    {"master renamed with a new id",
     font(R"([{"id": "m9", "name": "Book"}])", glyph("a", layer("m9", 500))), kOneMaster},
    {"axis added",
     font(R"([{"id": "m1", "axesValues": {"a1": 400}}])", glyph("a", layer("m1", 500)),
          kWeight + R"(, "instances": [{"name": "Regular", "axesValues": {"a1": 400}}])"),
     font(R"([{"id": "m1"}])", glyph("a", layer("m1", 500)),
          R"("instances": [{"name": "Regular"}])")},
    {"axis deleted, another added",
     font(R"([{"id": "m1", "axesValues": {"a2": 100}}])", glyph("a", layer("m1", 500)), kWidth),
     font(R"([{"id": "m1", "axesValues": {"a1": 400}}])", glyph("a", layer("m1", 500)), kWeight)},
};

// A case's name as a test name.
const auto caseName = [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return name;
};

class MasterAxisPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(MasterAxisPairs, CommitAndDiscardEverythingLeaveIdenticalReadableFiles) {
  expectExactBothWays(GetParam().working, GetParam().head);
  // The files written read back.
  for (bool commit : {true, false}) {
    auto working = fontFromText(GetParam().working);
    auto head = fontFromText(GetParam().head);
    if (commit)
      test::commitEverything(*working, *head);
    else
      test::discardEverything(*working, *head);
    KWError error;
    EXPECT_TRUE(KWFontFromJSON(canonicalText(commit ? *head : *working), "written", &error))
        << (commit ? "commit: " : "discard: ") << error.localizedDescription;
  }
}

INSTANTIATE_TEST_SUITE_P(Structure, MasterAxisPairs, ::testing::ValuesIn(kPairCases), caseName);

// The leaves of `roots` that `wanted` picks.
template <class Wanted>
KWDifferenceList leavesWhere(const KWDifferenceList& roots, Wanted wanted) {
  KWDifferenceList out;
  auto walk = [&](auto&& self, const KWDifferenceRef& node) -> void {
    if (node->children() && !node->children()->empty()) {
      for (const KWDifferenceRef& child : *node->children())
        self(self, child);
    } else if (wanted(node)) {
      out.push_back(node);
    }
  };
  for (const KWDifferenceRef& root : roots)
    walk(walk, root);
  return out;
}

// Applies `chosen` as a commit (into `head`) or a discard (into `working`) of those rows only,
// then answers the check's refusal, if any, on the applied font as read back from its text, as
// the program checks what it writes.
std::optional<KWError> applyChosen(KWFont& working, KWFont& head, const KWDifferenceList& before,
                                   const KWDifferenceList& chosen, bool commit) {
  for (const KWDifferenceRef& node : KWCompareFonts::rootsInApplyOrder(chosen))
    commit ? node->useLeft() : node->useRight();
  KWError error;
  std::shared_ptr<KWFont> written =
      KWFontFromJSON(canonicalText(commit ? head : working), "written", &error);
  EXPECT_TRUE(written) << error.localizedDescription;
  if (!written)
    return error;
  return KWCheckAppliedRows(before, chosen,
                            commit ? compareFonts(working, *written) : compareFonts(*written, head),
                            commit ? "committed" : "discarded");
}

// The master's own row (the master added or removed whole, or its new id) and a new glyph's row,
// chosen alone, leave every other row as it was.
struct MasterAndGlyphCase {
  const char* name;
  std::string working, head;
  bool (*isMasterRow)(const KWDifferenceBase&);
};

bool isPresence(const KWDifferenceBase& node) {
  return dynamic_cast<const KWDifferenceMasterPresence*>(&node) != nullptr;
}

bool isMasterId(const KWDifferenceBase& node) {
  return dynamic_cast<const KWDifferenceMasterId*>(&node) != nullptr;
}

TEST(MasterAxisPartial, MasterRowAndNewGlyphAloneAreExact) {
  const std::string renamedWithGlyph =
      font(R"([{"id": "m9", "name": "Regular"}])",
           glyph("a", layer("m9", 500)) + ", " + glyph("b", layer("m9", 320)));
  const MasterAndGlyphCase cases[] = {
      {"master added in front", kAddedInFront, kOneMaster, isPresence},
      {"first master deleted", kOneMaster, kAddedInFront, isPresence},
      {"master with a new id", renamedWithGlyph, kOneMaster, isMasterId},
      {"master with an old id", kOneMaster, renamedWithGlyph, isMasterId},
  };
  for (const MasterAndGlyphCase& pair : cases)
    for (bool commit : {true, false}) {
      SCOPED_TRACE(std::string(pair.name) + (commit ? ", commit" : ", discard"));
      auto working = fontFromText(commit ? pair.working : pair.head);
      auto head = fontFromText(commit ? pair.head : pair.working);
      KWDifferenceList before = compareFonts(*working, *head);
      KWDifferenceList chosen = leavesWhere(before, [&](const KWDifferenceRef& node) {
        return pair.isMasterRow(*node) || dynamic_cast<KWDifferenceShape*>(node.get());
      });
      ASSERT_EQ(chosen.size(), 2u);
      std::optional<KWError> refusal = applyChosen(*working, *head, before, chosen, commit);
      EXPECT_FALSE(refusal) << refusal->localizedDescription;
    }
}

TEST(MasterAxisPartial, AnAxisRowTakesItsValuesAlong) {
  const std::string withAxis =
      font(R"([{"id": "m1", "axesValues": {"a1": 300}}, {"id": "m2", "axesValues": {"a1": 700}}])",
           glyph("a", layer("m1", 500) + ", " + layer("m2", 600)), kWeight);
  const std::string without = font(R"([{"id": "m1"}, {"id": "m2"}])",
                                   glyph("a", layer("m1", 500) + ", " + layer("m2", 600)));
  // Added in the working copy and discarded, deleted and restored, added and committed.
  for (bool commit : {true, false})
    for (bool added : {true, false}) {
      SCOPED_TRACE(std::string(commit ? "commit" : "discard") + (added ? ", added" : ", deleted"));
      auto working = fontFromText(added ? withAxis : without);
      auto head = fontFromText(added ? without : withAxis);
      KWDifferenceList before = compareFonts(*working, *head);
      EXPECT_EQ(countRows(before), 1u) << "the values are listed with their axis";
      KWDifferenceList chosen = leavesWhere(before, [](const KWDifferenceRef& node) {
        return dynamic_cast<KWDifferenceAxes*>(node.get()) != nullptr;
      });
      ASSERT_EQ(chosen.size(), 1u);
      std::optional<KWError> refusal = applyChosen(*working, *head, before, chosen, commit);
      EXPECT_FALSE(refusal) << refusal->localizedDescription;
      EXPECT_EQ(canonicalText(*working), canonicalText(*head)) << "no value left behind";
    }
}

// Removing a glyph takes its kerning pairs along, so choosing the glyph's row alone is exact:
// the pair rows that go with it are not rows that changed unasked.
TEST(GlyphRemoval, ItsKerningRowsNeedNotBeChosen) {
  const std::string withA =
      font("[" + kRegular + "]", glyph("V", layer("m1", 600)) + ", " + glyph("a", layer("m1", 500)),
           R"("kerningLTR": {"m1": [["id-V", "id-a", -40], ["id-a", "id-V", -30]]})");
  const std::string withoutA = font("[" + kRegular + "]", glyph("V", layer("m1", 600)));
  // Deleted in the working copy and committed; added in it and discarded.
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "discard");
    auto working = fontFromText(commit ? withoutA : withA);
    auto head = fontFromText(commit ? withA : withoutA);
    KWDifferenceList before = compareFonts(*working, *head);
    ASSERT_EQ(countRows(before), 3u) << "the glyph and its two pairs";
    KWDifferenceList chosen = leavesWhere(before, [](const KWDifferenceRef& node) {
      return dynamic_cast<KWDifferenceShape*>(node.get()) != nullptr;
    });
    ASSERT_EQ(chosen.size(), 1u);
    std::optional<KWError> refusal = applyChosen(*working, *head, before, chosen, commit);
    EXPECT_FALSE(refusal) << refusal->localizedDescription;
    EXPECT_EQ(canonicalText(*working), canonicalText(*head));
  }
}

// A kerning row that does not follow from a chosen removal is still refused, and the refusal
// says which pairs need not be chosen.
TEST(GlyphRemoval, OtherKerningRowsAreStillRefused) {
  const std::string head =
      font("[" + kRegular + "]", glyph("V", layer("m1", 600)) + ", " + glyph("a", layer("m1", 500)),
           R"("kerningLTR": {"m1": [["id-V", "id-a", -40]]})");
  const std::string working =
      font("[" + kRegular + "]", glyph("V", layer("m1", 600)) + ", " + glyph("a", layer("m1", 500)),
           R"("kerningLTR": {"m1": [["id-V", "id-a", -50]]})");
  auto w = fontFromText(working);
  auto h = fontFromText(head);
  KWDifferenceList before = compareFonts(*w, *h);
  ASSERT_EQ(countRows(before), 1u);
  // The pair's row is applied but reported as not chosen.
  for (const KWDifferenceRef& node : leavesWhere(before, [](const auto&) { return true; }))
    node->useLeft();
  std::optional<KWError> refusal =
      KWCheckAppliedRows(before, KWDifferenceList{}, compareFonts(*w, *h), "committed");
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->code, KWAppliedRowsErrorOtherChanges);
  EXPECT_NE(refusal->failureReason.find("kerning pairs of a glyph that is removed"),
            std::string::npos)
      << refusal->failureReason;
}

// Layer ids are free: another master's layer, or a layer of no master, may carry the id a master
// has on the other side. A master that takes a new id renames only its own layer, and a layer of
// no master under that id gives way instead of becoming the master's layer.
struct ForeignLayerCase {
  const char* name;
  std::string working;
  std::string head;
  bool commit;
};

const std::string kRegularBold = "[" + kRegular + ", " + kBold + "]";
const std::string kRegularBook = "[" + kRegular + R"(, {"id": "m4", "name": "Bold"}])";
const std::string kOfRegular = R"(, "associatedMasterId": "m1")";
const std::string kOfBold = R"(, "associatedMasterId": "m2")";

const ForeignLayerCase kForeignLayerCases[] = {
    // HEAD stores a layer of the first master under the id the working copy gives the second.
    {"another master's layer under the renamed master's id",
     font(kRegularBold, glyph("a", layer("m1", 500) + ", " + layer("m2", 600))),
     font(kRegularBook, glyph("a", layer("m1", 500) + ", " + layer("m2", 610, kOfRegular))), false},
    {"another master's layer under the renamed master's id, committed",
     font(kRegularBold, glyph("a", layer("m1", 500) + ", " + layer("m2", 600))),
     font(kRegularBook, glyph("a", layer("m1", 500) + ", " + layer("m2", 610, kOfRegular))), true},
    // HEAD keeps a layer of no master under the id the working copy gives the second master,
    // which has only an extra layer in the glyph.
    {"a layer of no master under the new id",
     font(kRegularBold, glyph("a", layer("m1", 500) + ", " + layer("m3", 600, kOfBold))),
     font(kRegularBook, glyph("a", layer("m1", 500) + ", " + layer("m2", 610, kOfBold))), true},
};

class ForeignLayers : public ::testing::TestWithParam<ForeignLayerCase> {};

TEST_P(ForeignLayers, ApplyingEverythingLeavesTheSourceGlyph) {
  const ForeignLayerCase& pair = GetParam();
  auto working = fontFromText(pair.working);
  auto head = fontFromText(pair.head);
  ASSERT_TRUE(working && head);
  const std::string expected = canonicalText(pair.commit ? *working : *head);
  if (pair.commit)
    test::commitEverything(*working, *head);
  else
    test::discardEverything(*working, *head);
  EXPECT_EQ(countRows(compareFonts(*working, *head)), 0u);
  EXPECT_EQ(canonicalText(pair.commit ? *head : *working), expected);
}

INSTANTIATE_TEST_SUITE_P(Structure, ForeignLayers, ::testing::ValuesIn(kForeignLayerCases),
                         caseName);

// The compare-and-apply fuzzer's rule on the inputs it once stopped on: applying every change,
// committed or discarded, leaves no difference.
TEST(MasterAxisPartial, FuzzRegressionsConverge) {
  const std::filesystem::path folder = std::filesystem::path(KW_FUZZ_REGRESSIONS_DIR) / "compare";
  size_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string input = bytes.str();
    const size_t split = input.find('\0');
    if (split == std::string::npos)
      continue;
    ++inputs;
    for (bool commit : {true, false}) {
      KWError error;
      auto working = KWFontFromJSON(std::string_view(input).substr(0, split), "left", &error);
      auto head = KWFontFromJSON(std::string_view(input).substr(split + 1), "right", &error);
      if (!working || !head)
        continue;
      if (commit)
        test::commitEverything(*working, *head);
      else
        test::discardEverything(*working, *head);
      EXPECT_EQ(countRows(compareFonts(*working, *head)), 0u)
          << (commit ? "committing" : "discarding") << " everything left a change";
      // As written: a font held in memory can hold what its file cannot (two layers under one
      // id), so the files read back must agree too.
      auto writtenWorking = fontFromText(canonicalText(*working));
      auto writtenHead = fontFromText(canonicalText(*head));
      ASSERT_TRUE(writtenWorking && writtenHead);
      EXPECT_EQ(countRows(compareFonts(*writtenWorking, *writtenHead)), 0u)
          << (commit ? "committing" : "discarding") << " everything left a change in the files";
    }
  }
  EXPECT_GT(inputs, 0u);
}

// Masters pair by id; masters left over on both sides pair in order (a master that took a new
// id); the rest stand alone, a right-only master placed before the pair its successor is in.
struct PairingCase {
  const char* name;
  std::vector<std::string> left, right;
  std::string pairs;
};

const PairingCase kPairingCases[] = {
    {"same masters", {"a", "b"}, {"a", "b"}, "a=a b=b"},
    {"added in front", {"n", "a", "b"}, {"a", "b"}, "n=- a=a b=b"},
    {"first deleted", {"b"}, {"a", "b"}, "-=a b=b"},
    {"swapped", {"b", "a"}, {"a", "b"}, "b=b a=a"},
    {"new id", {"x", "b"}, {"a", "b"}, "x=a b=b"},
    {"two new ids in order", {"x", "y"}, {"a", "b"}, "x=a y=b"},
    {"added in front of a new id", {"n", "x"}, {"a"}, "n=a x=-"},
    {"deleted last", {"a"}, {"a", "b"}, "a=a -=b"},
    {"deleted in the middle", {"a", "c"}, {"a", "b", "c"}, "a=a -=b c=c"},
    {"repeated id pairs once", {"a", "a"}, {"a"}, "a=a a=-"},
};

std::vector<std::shared_ptr<KWFontMaster>> mastersWithIds(const std::vector<std::string>& ids) {
  std::vector<std::shared_ptr<KWFontMaster>> masters;
  for (const std::string& id : ids) {
    masters.push_back(std::make_shared<KWFontMaster>());
    masters.back()->id = id;
  }
  return masters;
}

TEST(MasterPairing, PairsByIdThenLeftoversInOrder) {
  for (const PairingCase& c : kPairingCases) {
    const KWMasterPairing pairing(mastersWithIds(c.left), mastersWithIds(c.right));
    std::string text;
    for (const auto& [left, right] : pairing.pairs())
      text += (text.empty() ? "" : " ") + (left ? left->id : "-") + "=" + (right ? right->id : "-");
    EXPECT_EQ(text, c.pairs) << c.name;
  }
}

// Each row of a pair, committed or discarded alone, leaves every other row as it was (the
// applied-rows check finds nothing at fault) and a file that reads back; then the rest, applied
// as the next operation would, leaves the two files identical.
TEST_P(MasterAxisPairs, EachRowAloneIsExact) {
  for (bool commit : {true, false}) {
    auto probe = fontFromText(GetParam().working);
    auto probeHead = fontFromText(GetParam().head);
    const size_t rows = countRows(compareFonts(*probe, *probeHead));
    for (size_t row = 0; row < rows; ++row) {
      SCOPED_TRACE(std::string(commit ? "commit" : "discard") + " row " + std::to_string(row));
      auto working = fontFromText(GetParam().working);
      auto head = fontFromText(GetParam().head);
      KWDifferenceList before = compareFonts(*working, *head);
      size_t index = 0;
      KWDifferenceList chosen = leavesWhere(before, [&](const KWDifferenceRef& node) {
        const bool change = countRows({node}) == 1;
        return change && index++ == row;
      });
      ASSERT_EQ(chosen.size(), 1u);
      std::optional<KWError> refusal = applyChosen(*working, *head, before, chosen, commit);
      EXPECT_FALSE(refusal) << refusal->localizedDescription;
      const std::string expected = canonicalText(commit ? *working : *head);
      if (commit)
        test::commitEverything(*working, *head);
      else
        test::discardEverything(*working, *head);
      EXPECT_EQ(canonicalText(commit ? *head : *working), expected);
    }
  }
}

// The order of the master list is a row of its own; the masters keep their other rows.
TEST(MasterOrder, SwappedMastersShowOneOrderRow) {
  const PairCase& swapped = kPairCases[3];
  auto working = fontFromText(swapped.working);
  auto head = fontFromText(swapped.head);
  KWDifferenceList roots = compareFonts(*working, *head);
  EXPECT_EQ(countRows(roots), 1u);
  KWDifferenceList order = leavesWhere(roots, [](const KWDifferenceRef& node) {
    return dynamic_cast<KWDifferenceMasterOrder*>(node.get()) != nullptr;
  });
  ASSERT_EQ(order.size(), 1u);
  auto* row = static_cast<KWDifferenceKeyValue*>(order.front().get());
  auto names = [](const Value& value) {
    std::string text;
    for (const Value& name : value.listValue())
      text += name.stringValue() + " ";
    return text;
  };
  EXPECT_EQ(names(row->leftValue()), "Bold Regular ");
  EXPECT_EQ(names(row->rightValue()), "Regular Bold ");
}

} // namespace
} // namespace kw
