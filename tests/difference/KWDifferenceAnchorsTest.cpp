/*
 * Tests the anchor comparer, which compares the "anchors" key of two layers and returns one node
 * per differing anchor, matched by name after sorting. A table of cases checks each node's
 * anchors, ranges and change kind. The remaining tests apply nodes with useLeft or useRight, which
 * edit the layers themselves, then compare again to confirm nothing is left.
 */
#include "difference/KWDifferenceAnchors.h"

#include "KWComparerTestSupport.h"
#include "model/KWAnchor.h"
#include "model/KWLayer.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// Anchors are added in the given order, so a case can list the same names in different orders on
// each side.
std::shared_ptr<KWLayer> layerWith(std::vector<std::pair<const char*, KWPoint>> anchors) {
  auto layer = std::make_shared<KWLayer>();
  for (auto [name, position] : anchors)
    layer->addAnchor(std::make_shared<KWAnchor>(name, position));
  return layer;
}

KWDifferenceList compareAnchors(const std::shared_ptr<KWLayer>& left,
                                const std::shared_ptr<KWLayer>& right) {
  return KWDifferenceAnchorsClass::shared().differenceForKey(std::string("anchors"), left, right);
}

std::shared_ptr<KWDifferenceAnchors> anchorNode(const KWDifferenceRef& node) {
  return std::dynamic_pointer_cast<KWDifferenceAnchors>(node);
}

// Gives "-" for a side with no anchor, matching the case table's notation.
std::string nameOf(const Value& anchor) {
  auto a = anchor.objectAs<KWAnchor>();
  return a ? a->name : "-";
}

// Ranges count positions in sorted name order. In "moved anchor", bottom sorts before top, so top
// sits at location 1, length 1, on both sides. A one-sided anchor has length 0 on the other side,
// and two different names at the same sorted position, like x and y, become one change node.
TEST(KWDifferenceAnchors, AnchorsAreMatchedBySortedNames) {
  struct Case {
    const char* name;
    std::shared_ptr<KWLayer> left, right;
    // Per node: left name, right name ("-" for none), left range, right range, change.
    struct Node {
      const char *left, *right;
      KWRange leftRange, rightRange;
      int16_t change;
    };
    std::vector<Node> nodes;
  } cases[] = {
      {"moved anchor",
       layerWith({{"top", {0, 700}}, {"bottom", {0, 0}}}),
       layerWith({{"bottom", {0, 0}}, {"top", {0, 710}}}),
       {{"top", "top", {1, 1}, {1, 1}, KWChangeChange}}},
      {"only in the working copy",
       layerWith({{"ogonek", {5, 0}}, {"top", {0, 0}}}),
       layerWith({{"top", {0, 0}}}),
       {{"ogonek", "-", {0, 1}, {0, 0}, KWChangeDelete}}},
      {"only in HEAD",
       layerWith({}),
       layerWith({{"top", {0, 0}}}),
       {{"-", "top", {0, 0}, {0, 1}, KWChangeInsert}}},
      {"upper case sorts first",
       layerWith({{"a", {0, 0}}, {"A", {0, 0}}}),
       layerWith({}),
       {{"A", "-", {0, 1}, {0, 0}, KWChangeDelete}, {"a", "-", {1, 1}, {1, 0}, KWChangeDelete}}},
      {"different names facing each other",
       layerWith({{"x", {1, 1}}, {"z", {0, 0}}}),
       layerWith({{"y", {2, 2}}, {"z", {0, 0}}}),
       {{"x", "y", {0, 1}, {0, 1}, KWChangeChange}}},
      {"equal anchors", layerWith({{"top", {0, 0}}}), layerWith({{"top", {0, 0}}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KWDifferenceList nodes = compareAnchors(c.left, c.right);
    ASSERT_EQ(nodes.size(), c.nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      auto node = anchorNode(nodes[i]);
      ASSERT_TRUE(node);
      EXPECT_EQ(node->key(), "anchors");
      // The left object of every node is the working copy's layer itself.
      EXPECT_EQ(node->leftObject().objectValue(), c.left);
      EXPECT_EQ(nameOf(node->leftValue()), c.nodes[i].left);
      EXPECT_EQ(nameOf(node->rightValue()), c.nodes[i].right);
      EXPECT_EQ(node->leftRange(), c.nodes[i].leftRange);
      EXPECT_EQ(node->rightRange(), c.nodes[i].rightRange);
      EXPECT_EQ(node->change(), c.nodes[i].change);
    }
  }
}

// Committing gives HEAD its own copy of the anchor at the same position; discarding instead
// removes it from the working copy.
TEST(KWDifferenceAnchors, CommitAndDiscardOfAnAnchorOnlyInTheWorkingCopy) {
  auto left = layerWith({{"ogonek", {5, 0}}});
  auto right = layerWith({});
  KWDifferenceList nodes = compareAnchors(left, right);
  ASSERT_EQ(nodes.size(), 1u);
  nodes[0]->useLeft();
  ASSERT_TRUE(right->anchorForName("ogonek"));
  EXPECT_NE(right->anchorForName("ogonek"), left->anchorForName("ogonek")); // a copy
  EXPECT_EQ(right->anchorForName("ogonek")->position, (KWPoint{5, 0}));

  // HEAD is rebuilt empty because the commit above already added the anchor to it.
  right = layerWith({});
  compareAnchors(left, right)[0]->useRight();
  EXPECT_EQ(left->countOfAnchors(), 0u);
}

// A row pairing two names stands for a renamed anchor: committing or discarding it leaves the
// other side with the one anchor, in the old one's place, so no row is left over.
TEST(KWDifferenceAnchors, ApplyingAPairOfDifferentNamesReplacesTheOtherAnchorInPlace) {
  // x and y share the middle sorted position, so the single node pairs them.
  auto left = layerWith({{"a", {0, 0}}, {"x", {1, 1}}, {"z", {9, 9}}});
  auto right = layerWith({{"a", {0, 0}}, {"y", {2, 2}}, {"z", {9, 9}}});
  KWDifferenceList nodes = compareAnchors(left, right);
  ASSERT_EQ(nodes.size(), 1u);
  nodes[0]->useLeft();
  std::vector<std::string> names;
  for (const auto& anchor : right->anchors())
    names.push_back(anchor->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "x", "z"}));
  EXPECT_EQ(right->anchorForName("x")->position, (KWPoint{1, 1}));

  // Discarding replaces x with y in the working copy and leaves no difference.
  right = layerWith({{"a", {0, 0}}, {"y", {2, 2}}, {"z", {9, 9}}});
  compareAnchors(left, right)[0]->useRight();
  EXPECT_FALSE(left->anchorForName("x"));
  EXPECT_EQ(left->anchorForName("y")->position, (KWPoint{2, 2}));
  EXPECT_TRUE(compareAnchors(left, right).empty());
}

// After every node is applied one way, the layers must compare equal and the working copy must
// hold as many anchors as the side that was kept.
TEST(KWDifferenceAnchors, ApplyingEveryNodeMakesTheLayersEqual) {
  using Anchors = std::vector<std::pair<const char*, KWPoint>>;
  // Name sets whose unmatched names never face each other, so every node converges.
  const std::pair<Anchors, Anchors> cases[] = {
      {{{"a", {0, 0}}, {"b", {1, 1}}, {"c", {2, 2}}},
       {{"b", {1, 5}}, {"c", {2, 2}}, {"d", {3, 3}}}},
      {{{"top", {0, 700}}}, {}},
      {{}, {{"top", {0, 700}}, {"_bottom", {0, 0}}}},
      {{{"A", {0, 0}}, {"a", {1, 0}}}, {{"A", {0, 1}}, {"a", {1, 0}}}},
  };
  for (const auto& [l, r] : cases)
    for (bool commit : {true, false}) {
      auto left = layerWith(l), right = layerWith(r);
      KWDifferenceList nodes = compareAnchors(left, right);
      ASSERT_FALSE(nodes.empty());
      commit ? test::useLeftAll(nodes) : test::useRightAll(nodes);
      EXPECT_TRUE(compareAnchors(left, right).empty());
      EXPECT_EQ(left->countOfAnchors(), (commit ? l : r).size());
    }
}

} // namespace
} // namespace kw
