/*
 * Tests how marks (ticks) carry over from an old difference tree to a freshly built one. The node
 * helper builds key/value nodes whose title and both values all come from one name, and group
 * wraps children into a group. applyMarkedStateOfDifference is called on the fresh node with the
 * old one. It returns whether the old node counts as the same difference, and it copies its mark
 * when it does. statesOf reads back the fresh children's marks in order, so each case can state
 * its result as one vector.
 */
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// Key/value nodes are identified by title, type and both values; the name stands for all three.
std::shared_ptr<KWDifferenceKeyValue> node(const std::string& name, int64_t state = 0) {
  // The key is left absent and both values come from the name, so two nodes made from the same
  // name are equal, and nodes from different names differ in title and values.
  auto n = std::make_shared<KWDifferenceKeyValue>(name, Value(), Value(), Value(name + "-left"),
                                                  Value(name + "-right"), KWChangeChange);
  n->setTitle(name);
  n->setType(KWDifferenceTypeKeyValue);
  if (state)
    n->setMarkedState(state);
  return n;
}

std::shared_ptr<KWDifferenceGroup> group(const std::string& title, KWDifferenceList children) {
  return KWDifferenceGroup::make(title, std::move(children));
}

std::vector<int64_t> statesOf(const KWDifferenceGroup& g) {
  std::vector<int64_t> states;
  // Marks come back in the fresh group's child order, which is the order every expected vector in
  // the cases uses.
  for (const auto& c : *g.children())
    states.push_back(c->markedState());
  return states;
}

TEST(KWDifferenceKeyValue, IdentityNeedsClassTitleTypeAndBothValues) {
  auto a = node("a");
  EXPECT_TRUE(a->isEqualToDifference(*node("a")));
  auto otherValue = node("a");
  // Changing only the right value is enough to make the nodes unequal.
  otherValue->setRightValue("changed");
  EXPECT_FALSE(a->isEqualToDifference(*otherValue));
  auto otherType = node("a");
  otherType->setType(3);
  EXPECT_FALSE(a->isEqualToDifference(*otherType));
  // Two default-constructed nodes compare equal, because absent values match absent values.
  auto absentValues = std::make_shared<KWDifferenceKeyValue>();
  EXPECT_TRUE(absentValues->isEqualToDifference(KWDifferenceKeyValue()));
  // Same title and type, but a group is not a key/value node.
  auto g = group("a", {});
  g->setType(KWDifferenceTypeKeyValue);
  // Equality is checked from both sides, so the answer must not depend on which node's class is
  // asked.
  EXPECT_FALSE(g->isEqualToDifference(*a));
  EXPECT_FALSE(a->isEqualToDifference(*g));
}

TEST(KWDifferenceKeyValue, TakesTheMarkOfTheSameDifferenceAndTellsItsParent) {
  auto fresh = node("a");
  auto parent = group("g", {fresh});
  int announcements = 0;
  // The observer watches the parent, not the child, so a mark copied into the child must also be
  // announced on the parent. Only DidChange phases are counted.
  auto token =
      KWObserve(parent->observationIdentity(), KWMarkedStateKey,
                [&](const void*, std::string_view, KWObservationPhase phase, const Value&) {
                  announcements += phase == KWObservationPhase::DidChange;
                });
  // The old "a" carries state 1 and matches the fresh "a", so the fresh node takes 1.
  EXPECT_TRUE(fresh->applyMarkedStateOfDifference(*node("a", 1)));
  EXPECT_EQ(fresh->markedState(), 1);
  EXPECT_EQ(announcements, 1);
  // "b" differs in title and values, so it is refused and the fresh node keeps the 1 it already
  // had.
  EXPECT_FALSE(fresh->applyMarkedStateOfDifference(*node("b", 0)));
  EXPECT_EQ(fresh->markedState(), 1);
}

TEST(KWDifferenceBase, InformationalLinesNeverTakeMarks) {
  auto line = std::make_shared<KWDifferenceBase>();
  auto old = std::make_shared<KWDifferenceBase>();
  old->setMarkedState(1);
  EXPECT_TRUE(line->isEqualToDifference(*old));
  // Informational base lines compare equal, yet they never take a mark and stay at 0.
  EXPECT_FALSE(line->applyMarkedStateOfDifference(*old));
  EXPECT_EQ(line->markedState(), 0);
}

TEST(KWDifferenceGroup, CarriesMarksPastExtraChildrenOnEitherSide) {
  // Each case gives the fresh children, the old children and the marks the fresh children must end
  // with. In the nested case, "sub" gets a=1 and b=0, which reads back as -1 for the group, while
  // "c" gets 1.
  struct Case {
    const char* what;
    KWDifferenceList fresh;
    KWDifferenceList old;
    std::vector<int64_t> expected;
  } cases[] = {
      {"old tree has an extra leading child",
       {node("a"), node("b")},
       {node("x", 1), node("a", 1), node("b", 1)},
       {1, 1}},
      {"new tree has an extra leading child",
       {node("n"), node("a"), node("b")},
       {node("a", 1), node("b", 1)},
       {0, 1, 1}},
      {"unmatched children on both sides keep 0",
       {node("a"), node("p"), node("c")},
       {node("a", 1), node("q", 1), node("c", 1)},
       {1, 0, 1}},
      {"nothing matches", {node("a"), node("b")}, {node("x", 1), node("y", 1)}, {0, 0}},
      {"old group empty", {node("a")}, {}, {0}},
      {"nested groups carry their children's marks",
       {group("sub", {node("a"), node("b")}), node("c")},
       {group("sub", {node("a", 1), node("b")}), node("c", 1)},
       {-1, 1}},
  };
  for (const Case& c : cases) {
    auto fresh = group("root", c.fresh);
    auto old = group("root", c.old);
    // Both roots are titled "root", so the groups themselves match and the call returns true even
    // when none of their children match.
    EXPECT_TRUE(fresh->applyMarkedStateOfDifference(*old)) << c.what;
    EXPECT_EQ(statesOf(*fresh), c.expected) << c.what;
  }
}

TEST(KWDifferenceGroup, RefusesAnotherGroupOrAbsentChildren) {
  auto fresh = group("root", {node("a")});
  // A group titled "other" is not the same difference, so nothing is carried and the root stays 0.
  EXPECT_FALSE(fresh->applyMarkedStateOfDifference(*group("other", {node("a", 1)})));
  EXPECT_EQ(fresh->markedState(), 0);

  // A default-constructed group has no child list at all, unlike one made with an empty list. It
  // is refused in both directions.
  auto noChildren = std::make_shared<KWDifferenceGroup>();
  noChildren->setTitle("root");
  EXPECT_FALSE(fresh->applyMarkedStateOfDifference(*noChildren));
  EXPECT_FALSE(noChildren->applyMarkedStateOfDifference(*fresh));

  // An empty but present child list still accepts the old group: the call returns true with
  // nothing to carry.
  EXPECT_TRUE(group("root", {})->applyMarkedStateOfDifference(*group("root", {node("a", 1)})));
}

} // namespace
} // namespace kw
