// The structural merge against oracles: an edited font split into two disjoint halves, one per
// side, must merge back into the edited font byte for byte (either way round); merging equal or
// unchanged sides answers the other side; and places both sides changed differently are
// conflicts that keep our value, never a silent pick.

#include "merge/KWMergeFonts.h"

#include "difference/KWFontPairSupport.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWKerning.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"

#include <functional>

namespace kw {
namespace {

using test::canonicalText;
using test::compareFonts;
using test::fontFromText;

std::string generatedBase() {
  KWFontGeneratorOptions options;
  options.seed = 5;
  options.glyphCount = 50;
  return canonicalText(*KWFontGenerator(options).generate());
}

// `base` with every other change of `edited` (counted over the rows below the roots, so both
// halves get some of every root) applied: parity 0 and 1 give two disjoint halves.
std::string half(const std::string& base, KWFont& edited, size_t parity) {
  auto font = fontFromText(base);
  KWDifferenceList roots = compareFonts(edited, *font);
  size_t index = 0;
  for (const KWDifferenceRef& root : roots)
    for (const KWDifferenceRef& child : root->children().value_or(KWDifferenceList{}))
      if (index++ % 2 == parity)
        child->setMarkedState(KWMarkedStateOn);
  for (const KWDifferenceRef& root : KWCompareFonts::rootsInApplyOrder(roots))
    root->useLeftIfMarked();
  return canonicalText(*font);
}

KWMergeResult merge(const std::string& base, const std::string& ours, const std::string& theirs) {
  auto b = fontFromText(base), o = fontFromText(ours), t = fontFromText(theirs);
  KWError error;
  std::optional<KWMergeResult> result = KWMergeFonts(*b, *o, *t, &error);
  EXPECT_TRUE(result) << error.localizedDescription;
  return result.value_or(KWMergeResult{});
}

std::string describe(const std::vector<KWMergeConflict>& conflicts) {
  std::string text;
  for (const KWMergeConflict& conflict : conflicts)
    text += conflict.path + ": " + conflict.base + " | " + conflict.ours + " | " + conflict.theirs +
            "\n";
  return text;
}

// The generator's kinds this property covers: all but those that renumber or rename what other
// edits refer to (master ids, names taken over, masters and axes added or removed), whose halves
// are no edits of their own.
std::vector<KWFontEditKindName> mergeKinds() {
  constexpr uint32_t kApart = KWFontEditMasterIds | KWFontEditIdentities | KWFontEditStructureKinds;
  std::vector<KWFontEditKindName> kinds;
  for (const KWFontEditKindName& entry : KWFontEditKindNames)
    if (entry.kinds == KWFontEditAll || !(entry.kinds & kApart))
      kinds.push_back(entry);
  return kinds;
}

class MergeProperties : public ::testing::TestWithParam<KWFontEditKindName> {};

TEST_P(MergeProperties, DisjointHalvesMergeIntoTheWholeEditEitherWayRound) {
  const std::string base = generatedBase();
  for (uint64_t seed : {1u, 2u, 3u}) {
    auto baseFont = fontFromText(base);
    KWFontEditOptions options;
    options.seed = seed;
    options.probability = 0.2;
    options.kinds = GetParam().kinds;
    auto edited = KWEditedFont(*baseFont, options);
    const std::string whole = canonicalText(*edited);
    const std::string ours = half(base, *edited, 0), theirs = half(base, *edited, 1);
    // Both halves must together be the whole edit, or the case shows nothing.
    if (ours == base || theirs == base)
      continue;
    for (bool swapped : {false, true}) {
      KWMergeResult result = swapped ? merge(base, theirs, ours) : merge(base, ours, theirs);
      EXPECT_TRUE(result.conflicts.empty())
          << "seed " << seed << (swapped ? " swapped\n" : "\n") << describe(result.conflicts);
      EXPECT_EQ(result.text, whole) << "seed " << seed << (swapped ? " swapped" : "");
    }
  }
}

TEST_P(MergeProperties, AnUnchangedOrEqualSideGivesTheOther) {
  const std::string base = generatedBase();
  auto baseFont = fontFromText(base);
  KWFontEditOptions options;
  options.seed = 7;
  options.probability = 0.2;
  options.kinds = GetParam().kinds;
  const std::string edited = canonicalText(*KWEditedFont(*baseFont, options));
  for (const auto& [ours, theirs] :
       {std::pair{edited, edited}, std::pair{base, edited}, std::pair{edited, base}}) {
    KWMergeResult result = merge(base, ours, theirs);
    EXPECT_TRUE(result.conflicts.empty()) << describe(result.conflicts);
    EXPECT_EQ(result.text, edited);
  }
}

INSTANTIATE_TEST_SUITE_P(EditKinds, MergeProperties, ::testing::ValuesIn(mergeKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

// Both sides change one place differently: a conflict, and ours' value stays.
struct KWConflictCase {
  const char* name;
  std::function<void(KWFont&)> ours, theirs;
  const char* row; // a part of the conflict's row path
};

KWLayer& firstLayer(KWFont& font, const char* glyph) {
  return *font.glyphForName(glyph)->layers().front();
}

const std::string& firstMaster(KWFont& font) {
  return font.fontMasters().front()->id;
}

// A glyph's kerning key: its id, or its name when it has none.
std::string kerningKey(KWFont& font, const char* glyph) {
  auto found = font.glyphForName(glyph);
  return found->id().empty() ? found->name() : found->id();
}

void setPair(KWFont& font, double value) {
  font.setKerningForFontMasterID(firstMaster(font), kerningKey(font, "A"), kerningKey(font, "V"),
                                 value, KWKerningDirectionLTR);
}

// The first node of the first contour of A's first layer.
KWNodeData& firstNode(KWFont& font) {
  for (const std::shared_ptr<KWShape>& shape : firstLayer(font, "A").shapes())
    if (auto path = std::dynamic_pointer_cast<KWPath>(shape); path && !path->nodes.empty())
      return path->nodes.front();
  throw std::runtime_error("A has no contour");
}

const KWConflictCase kConflicts[] = {
    {"nodeMovedDifferently", [](KWFont& f) { firstNode(f).x += 7; },
     [](KWFont& f) { firstNode(f).y += 9; }, "A"},
    {"width", [](KWFont& f) { firstLayer(f, "A").width = 611; },
     [](KWFont& f) { firstLayer(f, "A").width = 622; }, "A"},
    {"kerning", [](KWFont& f) { setPair(f, -77); }, [](KWFont& f) { setPair(f, -88); }, "Kerning"},
    {"deletedAndEdited", [](KWFont& f) { f.removeGlyph(f.glyphForName("B").get()); },
     [](KWFont& f) { firstLayer(f, "B").width = 633; }, "B"},
    {"renamedDifferently", [](KWFont& f) { f.glyphForName("C")->setName("C.ours"); },
     [](KWFont& f) { f.glyphForName("C")->setName("C.theirs"); }, "C"},
};

class MergeConflicts : public ::testing::TestWithParam<KWConflictCase> {};

TEST_P(MergeConflicts, AreReportedAndKeepOurs) {
  const std::string base = generatedBase();
  auto ours = fontFromText(base), theirs = fontFromText(base);
  GetParam().ours(*ours);
  GetParam().theirs(*theirs);
  const std::string oursText = canonicalText(*ours), theirsText = canonicalText(*theirs);
  ASSERT_NE(oursText, base);
  ASSERT_NE(theirsText, base);
  KWMergeResult result = merge(base, oursText, theirsText);
  ASSERT_FALSE(result.conflicts.empty());
  EXPECT_NE(result.conflicts.front().path.find(GetParam().row), std::string::npos)
      << describe(result.conflicts);
  EXPECT_EQ(result.text, oursText);
}

INSTANTIATE_TEST_SUITE_P(Places, MergeConflicts, ::testing::ValuesIn(kConflicts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MergeTakeRows, TheirValueOfAConflictArrivesAndNothingElse) {
  const std::string base = generatedBase();
  auto ours = fontFromText(base), theirs = fontFromText(base);
  firstLayer(*ours, "A").width = 611;
  firstLayer(*theirs, "A").width = 622;
  firstLayer(*theirs, "B").width = 644;
  const std::string oursText = canonicalText(*ours), theirsText = canonicalText(*theirs);
  KWMergeResult result = merge(base, oursText, theirsText);
  ASSERT_EQ(result.conflicts.size(), 1u) << describe(result.conflicts);
  auto merged = fontFromText(result.text);
  EXPECT_EQ(firstLayer(*merged, "B").width, 644);

  KWError error;
  std::vector<std::string> unknown;
  std::optional<std::string> resolved =
      KWTakeRows(*fontFromText(theirsText), *merged, result.conflicts, &unknown, &error);
  ASSERT_TRUE(resolved) << error.localizedDescription;
  EXPECT_TRUE(unknown.empty());
  EXPECT_EQ(*resolved, theirsText);

  // A row whose value moved since the merge is not taken.
  KWMergeConflict stale = result.conflicts.front();
  stale.ours = "1";
  unknown.clear();
  auto again = fontFromText(result.text);
  ASSERT_TRUE(KWTakeRows(*fontFromText(theirsText), *again, {stale}, &unknown, &error));
  EXPECT_EQ(unknown, std::vector<std::string>{stale.path});
}

} // namespace
} // namespace kw
