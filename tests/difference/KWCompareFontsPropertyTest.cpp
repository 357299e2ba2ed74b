// Properties of comparing, committing and discarding on generated font pairs, one kind of edit
// at a time and all kinds together:
//  - ticking everything and committing leaves no differences;
//  - discarding everything leaves no differences;
//  - committing a random subset of the changes leaves exactly the unticked ones between the
//    working copy and the new HEAD, and shows exactly the ticked ones between the new and the
//    old HEAD.

#include "difference/KWChosenApplyOrder.h"
#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWFontPairSupport.h"
#include "difference/KWModelSemantics.h"
#include "model/KWAnchor.h"
#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"
#include "model/generator/KWRandom.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace kw {
namespace {

using test::EditKind;
using test::editKinds;

std::shared_ptr<KWFont> copyOf(const KWFont& font) {
  return std::static_pointer_cast<KWFont>(font.copy());
}

KWDifferenceList compare(KWFont& left, KWFont& right) {
  return KWCompareFonts::compareFont(left, right, left.fontMasters(), right.fontMasters(), nullptr);
}

// The changes of a tree: leaves that can be applied (no context items, no informational
// lines), each described by its root, its glyph-level entry, its title, change and both texts.
// Positions are left out: they move as other changes of the same list are applied.
using Signature = std::string;

bool isChange(const KWDifferenceBase& node) {
  auto* leaf = dynamic_cast<const KWDifferenceKeyValue*>(&node);
  return leaf && leaf->change() != KWChangeCopy && node.type() != KWDifferenceTypeInformational;
}

// A glyph's group is titled with the left glyph's name. Where the left font is the one written
// into (the new HEAD against the old one) its names change as rename rows are applied, so the
// rows are told by the names of the side both comparisons share.
enum class Side { left, right };

Signature signatureOf(const std::vector<const KWDifferenceBase*>& path, Side side) {
  const auto& leaf = static_cast<const KWDifferenceKeyValue&>(*path.back());
  std::string s;
  for (size_t i = 0; i < path.size() && i < 2; ++i) {
    std::string title = path[i]->title().value_or("");
    // A master's group names the master only while both sides give it the same name, so its
    // title changes as the name row is applied; the rows in it stay the same rows.
    if (i == 0 && title.rfind("Master (", 0) == 0)
      title = "Master";
    const Value& glyph = side == Side::left ? path[i]->leftValue() : path[i]->rightValue();
    if (i == 1 && path[i]->type() == KWDifferenceTypeGlyph && glyph.objectAs<KWGlyph>())
      title = glyph.objectAs<KWGlyph>()->name();
    s += title + " / ";
  }
  s += leaf.title().value_or("") + " [" + std::to_string(leaf.change()) + "]";
  // A glyph one side lacks shows the masters of the fonts compared, and the order rows the names
  // of what they order now: what the row is stays the same when a master's id or name or a
  // glyph's name in them is committed, so only their titles count.
  if (leaf.change() == KWChangeMissingGlyph || leaf.title() == "glyphOrder" ||
      leaf.title() == "masterOrder")
    return s;
  return s + " " + leaf.leftValueDisplayString().value_or("") + " | " +
         leaf.rightValueDisplayString().value_or("");
}

// A change with its signature told by the left and by the right side's names.
struct Change {
  KWDifferenceRef node;
  Signature byLeft, byRight;
};

void collectChanges(const KWDifferenceRef& node, std::vector<const KWDifferenceBase*>& path,
                    std::vector<Change>& out) {
  path.push_back(node.get());
  if (node->children() && !node->children()->empty()) {
    for (const auto& child : *node->children())
      collectChanges(child, path, out);
  } else if (isChange(*node)) {
    out.push_back({node, signatureOf(path, Side::left), signatureOf(path, Side::right)});
  }
  path.pop_back();
}

std::vector<Change> changesOf(const KWDifferenceList& roots) {
  std::vector<Change> out;
  std::vector<const KWDifferenceBase*> path;
  for (const auto& root : roots)
    collectChanges(root, path, out);
  return out;
}

std::multiset<Signature> signatures(const KWDifferenceList& roots, Side side = Side::left) {
  std::multiset<Signature> out;
  for (const Change& change : changesOf(roots))
    out.insert(side == Side::left ? change.byLeft : change.byRight);
  return out;
}

std::string listed(const std::multiset<Signature>& set) {
  std::string s;
  for (const auto& e : set)
    s += "  " + e + "\n";
  return s;
}

// Kerning of a glyph that exists on one side only can be written on the other side only once the
// glyph is there: applying everything takes the glyph root first, but a ticked pair of an
// unticked new glyph stays. The subset property is checked without kerning in that case.
bool addsOrRemovesGlyphs(uint32_t kinds) {
  return (kinds & (KWFontEditGlyphs | KWFontEditUnicodes | KWFontEditIdentities)) != 0;
}

std::multiset<Signature> withoutKerning(const std::multiset<Signature>& set) {
  std::multiset<Signature> out;
  for (const auto& e : set)
    if (e.rfind("Kerning / ", 0) != 0 && e.rfind("RTL Kerning / ", 0) != 0 &&
        e.rfind("Vertical Kerning / ", 0) != 0)
      out.insert(e);
  return out;
}

void applyAll(const KWDifferenceList& roots, bool commit) {
  for (const auto& root : KWCompareFonts::rootsInApplyOrder(roots)) {
    root->setMarkedState(KWMarkedStateOn);
    if (commit)
      root->useLeftIfMarked();
    else
      root->useRight();
  }
}

class CompareFontsProperties : public ::testing::TestWithParam<EditKind> {
protected:
  void SetUp() override {
    KWFontGeneratorOptions options;
    options.seed = 7;
    options.glyphCount = 80;
    options.masterCount = 2;
    options.rtlKerningPairsPerMaster = 20;
    options.verticalKerningPairsPerMaster = 20;
    head = KWFontGenerator(options).generate();
  }

  std::shared_ptr<KWFont> edited(uint64_t seed) const {
    KWFontEditOptions options;
    options.seed = seed;
    options.probability = 0.2;
    options.kinds = GetParam().kinds;
    return KWEditedFont(*head, options);
  }

  std::shared_ptr<KWFont> head;
};

TEST_P(CompareFontsProperties, ApplyingEverythingLeavesNoDifferences) {
  bool anyDifference = false;
  for (bool commit : {true, false}) {
    for (uint64_t seed : {1, 2, 3}) {
      auto working = edited(seed);
      auto other = copyOf(*head);
      KWDifferenceList roots = compare(*working, *other);
      anyDifference = anyDifference || !roots.empty();
      applyAll(roots, commit);
      std::multiset<Signature> left = signatures(compare(*working, *other));
      const char* what = commit ? "commit, seed " : "discard, seed ";
      EXPECT_EQ(listed(left), "") << what << seed;
    }
  }
  EXPECT_TRUE(anyDifference) << "the edits changed nothing";
}

// The text a font is written as; it must read back, or the file written would be lost work.
std::string canonicalText(const KWFont& font) {
  std::string text;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, text, &error)) << error.localizedDescription;
  EXPECT_TRUE(KWFontFromJSON(text, "written", &error)) << error.localizedDescription;
  return text;
}

TEST_P(CompareFontsProperties, ApplyingEverythingMakesTheFilesIdentical) {
  for (bool commit : {true, false}) {
    for (uint64_t seed : {1, 2, 3, 4, 5}) {
      auto working = edited(seed);
      auto other = copyOf(*head);
      const std::string expected = canonicalText(commit ? *working : *other);
      applyAll(compare(*working, *other), commit);
      EXPECT_EQ(canonicalText(commit ? *other : *working), expected)
          << (commit ? "commit, seed " : "discard, seed ") << seed;
    }
  }
}

// Two glyphs cannot share an id: where ids changed hands between glyphs, applying one glyph's id
// exchanges it with the glyph that holds it. Glyph ids are ticked all or none.
bool isGlyphId(uint32_t kinds, const Signature& signature) {
  return (kinds & KWFontEditIdentities) && signature.rfind("Dazura / ", 0) == 0 &&
         signature.find(" / id [") != std::string::npos;
}

// The changes a subset property compares. Kerning of a glyph that exists on one side only
// follows the glyph (see above). A name taken over compares two unrelated drawings; their hint
// lists pair up anew once some hints are applied (the same hints, told as other rows), so hints
// are left out for those edits.
std::multiset<Signature> comparable(uint32_t kinds, const std::multiset<Signature>& set) {
  std::multiset<Signature> out = addsOrRemovesGlyphs(kinds) ? withoutKerning(set) : set;
  if (kinds & KWFontEditIdentities)
    std::erase_if(out, [](const Signature& s) { return s.find("Stem ") != std::string::npos; });
  return out;
}

TEST_P(CompareFontsProperties, CommittingASubsetLeavesExactlyTheUntickedChanges) {
  for (uint64_t seed : {1, 2, 3}) {
    auto working = edited(seed);
    auto newHead = copyOf(*head);
    KWDifferenceList roots = compare(*working, *newHead);
    std::multiset<Signature> ticked, unticked;
    KWRandom random(seed * 31 + 5);
    const bool idsTicked = KWRandom(seed).chance(0.5);
    for (const auto& [node, byWorkingCopy, byHead] : changesOf(roots)) {
      if (isGlyphId(GetParam().kinds, byWorkingCopy) ? idsTicked : random.chance(0.5)) {
        node->setMarkedState(KWMarkedStateOn);
        ticked.insert(byHead);
      } else {
        unticked.insert(byWorkingCopy);
      }
    }
    for (const auto& root : KWCompareFonts::rootsInApplyOrder(roots))
      root->useLeftIfMarked();
    auto filter = [&](const std::multiset<Signature>& set) {
      return comparable(GetParam().kinds, set);
    };
    EXPECT_EQ(listed(filter(signatures(compare(*working, *newHead)))), listed(filter(unticked)))
        << "seed " << seed;
    EXPECT_EQ(listed(filter(signatures(compare(*newHead, *head), Side::right))),
              listed(filter(ticked)))
        << "seed " << seed;
    canonicalText(*newHead);
  }
}

TEST_P(CompareFontsProperties, DiscardingASubsetLeavesExactlyTheUntickedChanges) {
  for (uint64_t seed : {1, 2, 3}) {
    auto working = edited(seed);
    auto other = copyOf(*head);
    KWDifferenceList roots = compare(*working, *other);
    KWDifferenceList chosen;
    std::multiset<Signature> unticked;
    KWRandom random(seed * 17 + 3);
    const bool idsChosen = KWRandom(seed).chance(0.5);
    for (const auto& [node, byWorkingCopy, byHead] : changesOf(roots)) {
      if (isGlyphId(GetParam().kinds, byWorkingCopy) ? idsChosen : random.chance(0.5))
        chosen.push_back(node);
      else
        unticked.insert(byHead);
    }
    // As a discard of chosen rows applies them.
    for (const auto& node : KWChosenNodesInApplyOrder(chosen, false))
      node->useRight();
    EXPECT_EQ(
        listed(comparable(GetParam().kinds, signatures(compare(*working, *head), Side::right))),
        listed(comparable(GetParam().kinds, unticked)))
        << "seed " << seed;
    canonicalText(*working);
  }
}

INSTANTIATE_TEST_SUITE_P(EditKinds, CompareFontsProperties, ::testing::ValuesIn(editKinds()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

} // namespace
} // namespace kw
