/*
 * Checks the marked (checkbox) state of difference nodes. A combiner folds child states into 1, 0
 * or -1 (mixed), a mixed checkbox cell defines the click cycle, and groups derive their state from
 * their children. When a leaf changes, "markedState" change announcements climb through each
 * parent group up to the root. Informational lines store a mark without reporting it. A parent
 * link is cleared when its group is destroyed. A group's derived mark stays current after reading,
 * copying, re-parenting, setChildren, or when the group lives on the stack. MarkRecorder
 * subscribes through KWObserve and counts announcements per node.
 */
#include "difference/KWCellStateValueCombiner.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWMixedCheckboxCell.h"

#include <gtest/gtest.h>
#include <map>

namespace kw {
namespace {

// Builds a key-value node with absent owner objects and placeholder left and right values "l" and
// "r"; change defaults to KWChangeChange.
std::shared_ptr<KWDifferenceKeyValue> leaf(std::string title, int16_t change = KWChangeChange) {
  auto node = std::make_shared<KWDifferenceKeyValue>(title, Value(), Value(), Value("l"),
                                                     Value("r"), change);
  node->setTitle(title);
  return node;
}

// Builds a bare informational node, like the "skipped N" lines the list comparer inserts.
KWDifferenceRef info(std::string title) {
  auto node = std::make_shared<KWDifferenceBase>();
  node->setTitle(title);
  node->setType(KWDifferenceTypeInformational);
  return node;
}

// Counts did-change announcements of "markedState" per node and keeps the last value.
struct MarkRecorder {
  // Keyed by each node's observationIdentity pointer, which is also the object the callback
  // receives.
  std::map<const void*, int> didCount;
  std::map<const void*, int> willCount;
  std::map<const void*, int64_t> lastValue;
  // Holds the subscriptions; clearing this vector ends them, as TokenEndsTheSubscription shows.
  std::vector<KWObservationToken> tokens;

  void watch(const KWDifferenceRef& node) {
    tokens.push_back(KWObserve(
        node->observationIdentity(), KWMarkedStateKey,
        [this](const void* object, std::string_view, KWObservationPhase phase, const Value& value) {
          if (phase == KWObservationPhase::WillChange)
            ++willCount[object];
          else
            ++didCount[object];
          // Recorded in both phases, so last() gives the value of the most recent announcement,
          // whether will-change or did-change.
          lastValue[object] = value.integerValue();
        }));
  }
  // operator[] inserts a zero entry, so a node that never announced reads 0.
  int dids(const KWDifferenceRef& node) { return didCount[node->observationIdentity()]; }
  int wills(const KWDifferenceRef& node) { return willCount[node->observationIdentity()]; }
  // Uses at(), so reading a node that never announced throws instead of returning a default.
  int64_t last(const KWDifferenceRef& node) { return lastValue.at(node->observationIdentity()); }
};

TEST(KWCellStateValueCombiner, CombinesStates) {
  struct Case {
    std::vector<int64_t> states;
    int64_t combined;
    bool hasAny;
  } cases[] = {
      {{}, 0, false},
      {{1}, 1, true},
      {{0, 0}, 0, true},
      {{1, 1, 1}, 1, true},
      {{1, 1, 0}, -1, true},
      {{0, 1}, -1, true},
      {{-1, -1}, -1, true},
      {{1, -1, 1}, -1, true},
      // Mixed stays mixed even if a later state equals the first.
      {{1, 0, 1}, -1, true},
  };
  for (const Case& c : cases) {
    KWCellStateValueCombiner combiner;
    for (int64_t s : c.states)
      combiner.addState(s);
    EXPECT_EQ(combiner.combinedState(), c.combined) << ::testing::PrintToString(c.states);
    EXPECT_EQ(combiner.hasAnyState(), c.hasAny) << ::testing::PrintToString(c.states);
  }
}

TEST(KWMixedCheckboxCell, ClickTurnsOnUnlessOn) {
  // A click turns off only a node that is on (1); from off (0) or mixed (-1) it turns on.
  EXPECT_EQ(KWMixedCheckboxCell::nextState(1), 0);
  EXPECT_EQ(KWMixedCheckboxCell::nextState(0), 1);
  EXPECT_EQ(KWMixedCheckboxCell::nextState(-1), 1);
  KWMixedCheckboxCell cell;
  cell.setState(-1);
  cell.setNextState();
  EXPECT_EQ(cell.state(), 1);
  cell.setNextState();
  EXPECT_EQ(cell.state(), 0);
}

TEST(KWDifferenceGroup, StateIsCombinationOfChildren) {
  struct Case {
    std::vector<int64_t> states;
    int64_t expected;
  } cases[] = {{{1, 1, 0}, -1}, {{1, 1}, 1}, {{}, 0}, {{0, 0}, 0}, {{-1, 1}, -1}};
  for (const Case& c : cases) {
    KWDifferenceList children;
    for (int64_t s : c.states) {
      // A -1 child is made as a nested group with one marked and one unmarked leaf, so its derived
      // state is really mixed.
      if (s == -1) {
        // A nested mixed group.
        auto a = leaf("a"), b = leaf("b");
        a->setMarkedState(1);
        children.push_back(KWDifferenceGroup::make("nested", {a, b}));
      } else {
        auto node = leaf("x");
        node->setMarkedState(s);
        children.push_back(node);
      }
    }
    auto group = KWDifferenceGroup::make("g", children);
    EXPECT_EQ(group->markedState(), c.expected) << ::testing::PrintToString(c.states);
  }
  // A default-made group with no children list reads 0.
  auto noList = std::make_shared<KWDifferenceGroup>();
  EXPECT_EQ(noList->markedState(), 0);
}

class MarksClimbing : public ::testing::Test {
protected:
  // root: [mid: [a, b, skipped, context], c]
  std::shared_ptr<KWDifferenceKeyValue> a = leaf("a"), b = leaf("b"),
                                        context = leaf("ctx", KWChangeCopy), c = leaf("c");
  // Informational, so per InformationalLineStoresOnly it stores its mark without announcing to
  // mid.
  KWDifferenceRef skipped = info("skipped 2");
  std::shared_ptr<KWDifferenceGroup> mid = KWDifferenceGroup::make("mid", {a, b, skipped, context});
  std::shared_ptr<KWDifferenceGroup> root = KWDifferenceGroup::make("root", {mid, c});
  MarkRecorder recorder;

  // Only root, mid and a are observed, so counts for the other nodes are never read.
  void SetUp() override {
    for (const KWDifferenceRef& n :
         {KWDifferenceRef(root), KWDifferenceRef(mid), KWDifferenceRef(a)})
      recorder.watch(n);
  }
};

TEST_F(MarksClimbing, LeafChangeIsAnnouncedByEveryGroupUpToTheRoot) {
  a->setMarkedState(1);
  EXPECT_EQ(recorder.dids(a), 1);
  EXPECT_EQ(recorder.last(a), 1);
  // mid announces once in each phase, with -1 because b and context are still 0; root reads -1
  // because c is 0.
  EXPECT_EQ(recorder.wills(mid), 1);
  EXPECT_EQ(recorder.dids(mid), 1);
  EXPECT_EQ(recorder.last(mid), -1);
  EXPECT_EQ(recorder.dids(root), 1);
  EXPECT_EQ(recorder.last(root), -1);
}

TEST_F(MarksClimbing, SettingAGroupSetsEveryDescendantAndAnnouncesOncePerChildAndOnceMore) {
  mid->setMarkedState(1);
  for (const KWDifferenceRef& n : *mid->children())
    EXPECT_EQ(n->markedState(), 1) << n->description();
  EXPECT_EQ(mid->markedState(), 1);
  // The informational line does not report to mid, so three children report, plus mid itself.
  EXPECT_EQ(recorder.dids(mid), 4);
  EXPECT_EQ(recorder.last(mid), 1);
  // Each of mid's four announcements climbs one more level, so root also announces four times; it
  // stays -1 because c is still 0.
  EXPECT_EQ(recorder.dids(root), 4);
  EXPECT_EQ(recorder.last(root), -1);

  c->setMarkedState(1);
  EXPECT_EQ(recorder.last(root), 1);

  // Setting root to 0 reaches every descendant, including the informational line.
  root->setMarkedState(0);
  EXPECT_EQ(root->markedState(), 0);
  EXPECT_EQ(skipped->markedState(), 0);
  EXPECT_EQ(recorder.last(root), 0);
  EXPECT_EQ(recorder.last(mid), 0);
}

TEST_F(MarksClimbing, InformationalLineStoresOnly) {
  skipped->setMarkedState(1);
  EXPECT_EQ(skipped->markedState(), 1);
  EXPECT_EQ(recorder.dids(mid), 0);
  EXPECT_EQ(recorder.dids(root), 0);
  // The group's state still reflects it when next computed.
  a->setMarkedState(1);
  b->setMarkedState(1);
  context->setMarkedState(1);
  EXPECT_EQ(recorder.last(mid), 1);
}

TEST_F(MarksClimbing, TokenEndsTheSubscription) {
  // Destroying the tokens unsubscribes, so the change to a is no longer counted for mid.
  recorder.tokens.clear();
  a->setMarkedState(1);
  EXPECT_EQ(recorder.dids(mid), 0);
}

TEST(KWDifferenceGroup, ParentBecomesAbsentWhenGroupIsDestroyed) {
  auto child = leaf("a");
  {
    auto group = KWDifferenceGroup::make("g", {child});
    EXPECT_EQ(std::dynamic_pointer_cast<KWDifferenceGroup>(child->parent()), group);
  }
  // The child's parent link does not keep the group alive; once the group is destroyed, parent()
  // is null.
  EXPECT_EQ(child->parent(), nullptr);
  child->setMarkedState(1); // no parent to tell: must simply work
  EXPECT_EQ(child->markedState(), 1);
}

} // namespace
} // namespace kw

namespace kw {
namespace {

// The group's derived mark must follow every change below it, whichever way it happens; each
// case reads the marks first so that anything kept from that reading would show up stale.
TEST(KWDifferenceGroup, DerivedStateFollowsEveryChangeBelow) {
  {
    auto line = info("skipped 1");
    auto a = leaf("a");
    a->setMarkedState(1);
    auto mid = KWDifferenceGroup::make("mid", {a, line});
    auto root = KWDifferenceGroup::make("root", {mid});
    ASSERT_EQ(root->markedState(), -1);
    // Reading 1 right after this silent change shows that mid and root recompute their state
    // rather than reuse the -1 read just before.
    line->setMarkedState(1); // tells nobody
    EXPECT_EQ(mid->markedState(), 1);
    EXPECT_EQ(root->markedState(), 1);
  }
  {
    auto a = leaf("a"), b = leaf("b");
    auto mid = KWDifferenceGroup::make("mid", {a, b});
    auto root = KWDifferenceGroup::make("root", {mid});
    ASSERT_EQ(root->markedState(), 0);
    auto filtered = mid->copy(); // a and b now report to the copy only
    a->setMarkedState(1);
    // The copy, the original mid and root all read -1; the original mid still derives its state
    // from the children it lists.
    EXPECT_EQ(filtered->markedState(), -1);
    EXPECT_EQ(mid->markedState(), -1);
    EXPECT_EQ(root->markedState(), -1);
    // A new parent of the group whose children went to the copy must not keep its mark either.
    auto adopter = KWDifferenceGroup::make("adopter", {mid});
    ASSERT_EQ(adopter->markedState(), -1);
    b->setMarkedState(1);
    EXPECT_EQ(adopter->markedState(), 1);
  }
  {
    auto a = leaf("a");
    auto root = KWDifferenceGroup::make("root", {a});
    ASSERT_EQ(root->markedState(), 0);
    auto b = leaf("b");
    b->setMarkedState(1);
    // setChildren replaces the old child; the next read reflects the new child's mark of 1.
    root->setChildren(KWDifferenceList{b});
    EXPECT_EQ(root->markedState(), 1);
  }
  {
    // Not owned by a shared_ptr: children cannot report to it.
    KWDifferenceGroup group;
    auto a = leaf("a");
    group.setChildren(KWDifferenceList{a});
    ASSERT_EQ(group.markedState(), 0);
    a->setMarkedState(1);
    EXPECT_EQ(group.markedState(), 1);
  }
}

} // namespace
} // namespace kw
