#include "workflow/KWCarryMarks.h"

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWFont.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

KWDifferenceRef leaf(const std::string& key) {
  auto node = std::make_shared<KWDifferenceKeyValue>();
  node->setKey(key);
  node->setTitle(key);
  return node;
}

// "Font" with one setting, "Kerning" with two pairs, "Dazura" with glyphs a and b.
KWDifferenceList tree() {
  return {KWDifferenceGroup::make("Font", {leaf("familyName")}),
          KWDifferenceGroup::make("Kerning", {leaf("A V"), leaf("T o")}),
          KWDifferenceGroup::make("Dazura", {KWDifferenceGroup::make("a", {leaf("width")}),
                                             KWDifferenceGroup::make("b", {leaf("width")})})};
}

TEST(KWCarryMarksTest, EveryRootTakesTheMarksOfItsEqual) {
  KWDifferenceList earlier = tree();
  (*earlier[1]->children())[1]->setMarkedState(KWMarkedStateOn);
  (*earlier[2]->children())[0]->setMarkedState(KWMarkedStateOn);
  KWDifferenceList later = tree();
  KWCarryMarksOfEveryRoot(earlier, later);
  EXPECT_EQ(later[0]->markedState(), KWMarkedStateOff);
  EXPECT_EQ((*later[1]->children())[0]->markedState(), KWMarkedStateOff);
  EXPECT_EQ((*later[1]->children())[1]->markedState(), KWMarkedStateOn);
  EXPECT_EQ((*later[2]->children())[0]->markedState(), KWMarkedStateOn);
  EXPECT_EQ((*later[2]->children())[1]->markedState(), KWMarkedStateOff);

  // A root that is gone (no kerning changes any more) takes nothing and disturbs nothing.
  KWDifferenceList fewer = tree();
  fewer.erase(fewer.begin() + 1);
  KWCarryMarksOfEveryRoot(earlier, fewer);
  EXPECT_EQ((*fewer[1]->children())[0]->markedState(), KWMarkedStateOn);
}

// Whatever a font's changes are made of, a fully ticked root (and a fully ticked row inside it)
// is fully ticked again after the same two fonts are compared anew, as a refresh does.
TEST(KWCarryMarksTest, FullyTickedRowsStayFullyTickedAfterANewComparison) {
  KWFontGeneratorOptions options;
  options.glyphCount = 60;
  options.masterCount = 2;
  std::shared_ptr<KWFont> head = KWFontGenerator(options).generate();
  KWFontEditOptions edits;
  edits.probability = 0.5;
  std::shared_ptr<KWFont> working = KWEditedFont(*head, edits);
  auto compare = [&] {
    return KWCompareFonts::compareFont(*working, *head, working->fontMasters(), head->fontMasters(),
                                       nullptr);
  };
  KWDifferenceList earlier = compare();
  ASSERT_GT(earlier.size(), 2u);
  // Every other root ticked whole, and in each other root every other child.
  for (size_t i = 0; i < earlier.size(); ++i) {
    if (i % 2 == 0) {
      earlier[i]->setMarkedState(KWMarkedStateOn);
    } else if (earlier[i]->children()) {
      for (size_t j = 0; j < earlier[i]->children()->size(); j += 2)
        (*earlier[i]->children())[j]->setMarkedState(KWMarkedStateOn);
    }
  }
  KWDifferenceList later = compare();
  ASSERT_EQ(later.size(), earlier.size());
  KWCarryMarksOfEveryRoot(earlier, later);
  for (size_t i = 0; i < earlier.size(); ++i) {
    SCOPED_TRACE(earlier[i]->title().value_or("?"));
    EXPECT_EQ(later[i]->markedState(), earlier[i]->markedState());
    if (!earlier[i]->children())
      continue;
    ASSERT_EQ(later[i]->children()->size(), earlier[i]->children()->size());
    for (size_t j = 0; j < earlier[i]->children()->size(); ++j)
      EXPECT_EQ((*later[i]->children())[j]->markedState(),
                (*earlier[i]->children())[j]->markedState())
          << (*earlier[i]->children())[j]->title().value_or("?");
  }
}

} // namespace
} // namespace kw
