#include "workflow/KWCarryMarks.h"

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"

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

} // namespace
} // namespace kw
