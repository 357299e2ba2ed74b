/*
 * Tests how difference nodes write their values back into the compared objects. A key-value node
 * sets one key on the other side, and a list node inserts or deletes items at its location and
 * length. A group applies its children last first, either all of them or, through the IfMarked
 * calls, only the ticked subtrees, logging one line per applied node. One group test also covers
 * copying a whole value that the right side lacks.
 */
#include "KWDifferenceTestRecord.h"
#include "base/KWLog.h"
#include "difference/KWDifferenceGroup.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

using test::makeRecord;
using test::TestListNode;
using test::TestRecord;

// A "name" change between two records, carrying each record's current name as its value.
std::shared_ptr<KWDifferenceKeyValue> nameNode(const std::shared_ptr<TestRecord>& left,
                                               const std::shared_ptr<TestRecord>& right) {
  auto node = std::make_shared<KWDifferenceKeyValue>("name", left, right, left->name, right->name,
                                                     KWChangeChange);
  node->setTitle("name");
  return node;
}

// Builds a list node on key "items" with a location and a length on each side.
std::shared_ptr<TestListNode> listNode(const std::shared_ptr<TestRecord>& left,
                                       const std::shared_ptr<TestRecord>& right, Value l, Value r,
                                       size_t leftLoc, size_t leftLen, size_t rightLoc,
                                       size_t rightLen, int16_t change) {
  auto node = std::make_shared<TestListNode>();
  node->setKey("items");
  node->setLeftObject(left);
  node->setRightObject(right);
  node->setLeftValue(std::move(l));
  node->setRightValue(std::move(r));
  node->setChange(change);
  node->leftLocation = leftLoc;
  node->leftLength = leftLen;
  node->rightLocation = rightLoc;
  node->rightLength = rightLen;
  return node;
}

// Cases include an absent value on either side; after applying, both records hold the chosen
// side's value, absent included.
TEST(KWDifferenceKeyValue, UseLeftAndUseRightSetTheKeyOnTheOtherSide) {
  struct Case {
    Value left, right;
  } cases[] = {{"new", "old"}, {Value(), "old"}, {"new", Value()}};
  for (const Case& c : cases) {
    auto l = makeRecord(c.left), r = makeRecord(c.right);
    nameNode(l, r)->useLeft();
    EXPECT_EQ(r->name, c.left) << c.left.description();
    EXPECT_EQ(l->name, c.left);

    l = makeRecord(c.left), r = makeRecord(c.right);
    nameNode(l, r)->useRight();
    EXPECT_EQ(l->name, c.right) << c.right.description();
    EXPECT_EQ(r->name, c.right);
  }
}

// Working copy e1 e2 e3 e4 e5, HEAD e1 e2 e3 x e5: context e3, delete e4, insert x, context e5.
class ListApply : public ::testing::Test {
protected:
  std::shared_ptr<TestRecord> left = makeRecord({}, {"e1", "e2", "e3", "e4", "e5"});
  std::shared_ptr<TestRecord> right = makeRecord({}, {"e1", "e2", "e3", "x", "e5"});
  std::shared_ptr<TestListNode> before =
      listNode(left, right, "e3", "e3", 0, 0, 0, 0, KWChangeCopy);
  // The delete covers e4 at working-copy position 3 and has length 0 at position 3 in HEAD; the
  // insert covers x at HEAD position 3 and has location 4, length 0, in the working copy.
  std::shared_ptr<TestListNode> del = listNode(left, right, "e4", {}, 3, 1, 3, 0, KWChangeDelete);
  std::shared_ptr<TestListNode> ins = listNode(left, right, {}, "x", 4, 0, 3, 1, KWChangeInsert);
  std::shared_ptr<TestListNode> after = listNode(left, right, "e5", "e5", 0, 0, 0, 0, KWChangeCopy);
  std::shared_ptr<KWDifferenceGroup> group =
      KWDifferenceGroup::make("items", {before, del, ins, after});
  std::shared_ptr<KWDifferenceGroup> root = KWDifferenceGroup::make("Font", {group});

  // Context items are never applied; make them fail loudly if they are.
  void SetUp() override {
    before->leftLocation = after->leftLocation = 99;
    before->rightLocation = after->rightLocation = 99;
  }
};

// Trace on HEAD e1 e2 e3 x e5: e5 is appended, x is removed at 3, e4 is inserted at 3 and e3 is
// appended, which gives the expected seven items.
TEST_F(ListApply, WholeGroupAppliesEveryChildLastFirst) {
  // The context items here append at 99, so their order shows too: e5's first, e3's last.
  group->useLeft();
  EXPECT_EQ(test::itemsOf(right), (Value::List{"e1", "e2", "e3", "e4", "e5", "e5", "e3"}));
}

// The last-first order matters here. Removing x at 3 before inserting e4 at 3 gives e1 e2 e3 e4
// e5, while the other order would insert e4 and then remove it. The log shows the insert node
// first, and the working copy is untouched.
TEST_F(ListApply, TickedChangesInAMixedGroupApplyLastFirst) {
  del->setMarkedState(1);
  ins->setMarkedState(1);
  ASSERT_EQ(group->markedState(), -1) << "unticked context items make the group mixed";
  std::vector<std::string> log;
  {
    KWLogCapture capture([&](const std::string& line) { log.push_back(line); });
    root->useLeftIfMarked();
  }
  EXPECT_EQ(test::itemsOf(right), (Value::List{"e1", "e2", "e3", "e4", "e5"}));
  EXPECT_EQ(test::itemsOf(left), (Value::List{"e1", "e2", "e3", "e4", "e5"}));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "-[KWDifferenceBase useLeftIfMarked]  Using left of " + ins->description());
  EXPECT_EQ(log[1], "-[KWDifferenceBase useLeftIfMarked]  Using left of " + del->description());
}

// Discarding inserts x into the working copy at 4, giving e1 e2 e3 e4 x e5, then removes position
// 3, which leaves HEAD's list. Only the prefix of the first log line is checked.
TEST_F(ListApply, DiscardOfTickedChangesRestoresHead) {
  del->setMarkedState(1);
  ins->setMarkedState(1);
  std::vector<std::string> log;
  KWLogCapture capture([&](const std::string& line) { log.push_back(line); });
  root->useRightIfMarked();
  EXPECT_EQ(test::itemsOf(left), (Value::List{"e1", "e2", "e3", "x", "e5"}));
  EXPECT_EQ(test::itemsOf(right), (Value::List{"e1", "e2", "e3", "x", "e5"}));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("-[KWDifferenceBase useRightIfMarked]  Using right of <TestListNode", 0),
            0u);
}

// Only the insert node is ticked, so HEAD just loses x; once the root is unticked, a second call
// changes nothing.
TEST_F(ListApply, OnlyTickedSubtreesAreApplied) {
  ins->setMarkedState(1);
  root->useLeftIfMarked();
  EXPECT_EQ(test::itemsOf(right), (Value::List{"e1", "e2", "e3", "e5"}));
  root->setMarkedState(0);
  root->useLeftIfMarked();
  EXPECT_EQ(test::itemsOf(right), (Value::List{"e1", "e2", "e3", "e5"}));
}

// A group whose own mark is 1 has its child applied, while the unticked sibling group keeps R2.
TEST(KWDifferenceGroup, FullyTickedNestedGroupIsAppliedWhole) {
  auto l = makeRecord("L"), r = makeRecord("R");
  auto ticked = KWDifferenceGroup::make("ticked", {nameNode(l, r)});
  auto l2 = makeRecord("L2"), r2 = makeRecord("R2");
  auto unticked = KWDifferenceGroup::make("unticked", {nameNode(l2, r2)});
  auto root = KWDifferenceGroup::make("root", {ticked, unticked});
  ticked->setMarkedState(1);
  root->useLeftIfMarked();
  EXPECT_EQ(r->name, Value("L"));
  EXPECT_EQ(r2->name, Value("R2"));
}

// The group's key names sub, its left value is the working copy's sub and HEAD has none, so
// useLeft copies the whole value.
TEST(KWDifferenceGroup, UseLeftCopiesAWholeValueMissingOnTheRight) {
  auto left = makeRecord("L");
  auto right = makeRecord("R");
  auto leftSub = makeRecord("sub", {"a", "b"});
  left->sub = leftSub;
  auto child = nameNode(left, right);

  auto group = KWDifferenceGroup::make("Sub", {child});
  group->setKey("sub");
  group->setLeftObject(left);
  group->setRightObject(right);
  group->setLeftValue(leftSub);
  group->useLeft();
  ASSERT_TRUE(right->sub);
  EXPECT_NE(right->sub, leftSub) << "the right side gets a copy, not the working copy's object";
  EXPECT_TRUE(right->sub->isEqual(*leftSub));
  EXPECT_EQ(right->name, Value("R")) << "children are not visited";

  // useRight has no such step: it applies the children.
  group->useRight();
  EXPECT_EQ(left->name, Value("R"));
}

// Each case lacks one of the three conditions for the whole-value copy, so the group visits its
// child, HEAD's name becomes L and sub stays unset.
TEST(KWDifferenceGroup, UseLeftVisitsChildrenUnlessOnlyTheLeftValueAndKeyArePresent) {
  struct Case {
    Value leftValue, rightValue;
    std::optional<std::string> key;
    bool childrenApplied;
  } cases[] = {
      {"x", Value(), std::nullopt, true}, // no key
      {Value(), Value(), "sub", true},    // nothing to copy
      {"x", "y", "sub", true},            // both sides present
  };
  for (const Case& c : cases) {
    auto left = makeRecord("L"), right = makeRecord("R");
    auto group = KWDifferenceGroup::make("g", {nameNode(left, right)});
    group->setKey(c.key);
    group->setLeftValue(c.leftValue);
    group->setRightValue(c.rightValue);
    group->setRightObject(right);
    group->useLeft();
    EXPECT_EQ(right->name == Value("L"), c.childrenApplied) << c.leftValue.description();
    EXPECT_FALSE(right->sub);
  }
}

// A bare base node, ticked, has no display string on either side.
TEST(KWDifferenceBase, InformationalLinesChangeNothing) {
  auto line = std::make_shared<KWDifferenceBase>();
  line->setMarkedState(1);
  std::vector<std::string> log;
  KWLogCapture capture([&](const std::string& l) { log.push_back(l); });
  line->useLeftIfMarked();
  line->useRightIfMarked();
  EXPECT_EQ(log.size(), 2u); // logged as applied, but there is nothing to apply
  EXPECT_FALSE(line->leftValueDisplayString());
  EXPECT_FALSE(line->rightValueDisplayString());
}

} // namespace
} // namespace kw
