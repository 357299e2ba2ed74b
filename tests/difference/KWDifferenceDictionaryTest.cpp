/*
 * Tests the dictionary comparer on a master's userData and on an instance's
 * instanceInterpolations, and the colour comparer on a layer's color. differenceForKey reads the
 * named key from both objects and returns one node per differing entry key, in ascending key
 * order. Each node holds the two objects, the entry key on each side (absent where that side lacks
 * the entry) and a change kind. useLeft writes the left entry into the right object, and useRight
 * writes the right entry into the left. The helpers keep each case to its inputs and expected
 * nodes.
 */
#include "difference/KWDifferenceDictionary.h"

#include "KWComparerTestSupport.h"
#include "difference/KWDifferenceColor.h"
#include "difference/KWDifferenceObjects.h"
#include "difference/KWModelSemantics.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWInstance.h"
#include "model/KWLayer.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

using Dict = Value::Dictionary;

std::shared_ptr<KWFontMaster> masterWithUserData(Value userData) {
  auto master = std::make_shared<KWFontMaster>();
  master->userData = std::move(userData);
  return master;
}

KWDifferenceList compareUserData(const std::shared_ptr<KWFontMaster>& left,
                                 const std::shared_ptr<KWFontMaster>& right) {
  // The comparer's shared instance is asked for the "userData" key of both masters.
  return KWDifferenceDictionaryClass::shared().differenceForKey(std::string("userData"), left,
                                                                right);
}

std::shared_ptr<KWDifferenceDictionary> only(const KWDifferenceList& nodes) {
  // A count other than one is recorded as a failure, and an empty list returns null. The cast also
  // gives null when the node is not a dictionary node.
  EXPECT_EQ(nodes.size(), 1u);
  return nodes.empty() ? nullptr : std::dynamic_pointer_cast<KWDifferenceDictionary>(nodes[0]);
}

TEST(KWDifferenceDictionary, NodesNameTheEntryKeysOnEachSide) {
  // An entry missing on one side and a whole dictionary missing on that side give the same node:
  // an absent key on that side, with Delete when only the left has the entry and Insert when only
  // the right has it.
  struct Case {
    const char* name;
    Value left, right;
    Value leftKey, rightKey;
    int16_t change;
  } cases[] = {
      {"changed entry", Dict{{"a", 1}}, Dict{{"a", 2}}, "a", "a", KWChangeChange},
      {"only in the working copy", Dict{{"a", 1}, {"k", 1}}, Dict{{"k", 1}}, "a", Value(),
       KWChangeDelete},
      {"only in HEAD", Dict{{"k", 1}}, Dict{{"a", 1}, {"k", 1}}, Value(), "a", KWChangeInsert},
      {"no dictionary on the left", Value(), Dict{{"a", 1}}, Value(), "a", KWChangeInsert},
      {"no dictionary on the right", Dict{{"a", 1}}, Value(), "a", Value(), KWChangeDelete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh masters are built for each case, because the comparison reads the masters' current
    // data.
    auto left = masterWithUserData(c.left), right = masterWithUserData(c.right);
    auto node = only(compareUserData(left, right));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->key(), "userData");
    // The node points at the masters themselves, which is what lets useLeft and useRight write
    // into them.
    EXPECT_EQ(node->leftObject().objectValue(), left);
    EXPECT_EQ(node->rightObject().objectValue(), right);
    EXPECT_EQ(node->leftValue(), c.leftKey);
    EXPECT_EQ(node->rightValue(), c.rightKey);
    EXPECT_EQ(node->change(), c.change);
    // Dictionary nodes carry no title.
    EXPECT_FALSE(node->title());
  }
}

TEST(KWDifferenceDictionary, DifferentKeysFacingEachOtherAreRowsOfTheirOwn) {
  auto left = masterWithUserData(Dict{{"c", 3}, {"note", "x"}});
  auto right = masterWithUserData(Dict{{"a", 7}, {"c", 3}});
  KWDifferenceList nodes = compareUserData(left, right);
  // "c" is equal on both sides and gets no row. "a" and "note" are different keys, so each gets a
  // row of its own instead of being paired.
  ASSERT_EQ(nodes.size(), 2u);
  // Ascending keys: HEAD's "a", then the working copy's "note".
  EXPECT_EQ(nodes[0]->leftValue(), Value());
  EXPECT_EQ(nodes[0]->rightValue(), "a");
  EXPECT_EQ(nodes[0]->rightValueDisplayString(), "a: 7");
  EXPECT_EQ(nodes[1]->leftValue(), "note");
  EXPECT_EQ(nodes[1]->rightValue(), Value());
  EXPECT_EQ(nodes[1]->leftValueDisplayString(), "note: x");

  // Committing only "note" adds it to HEAD and keeps HEAD's "a".
  nodes[1]->useLeft();
  EXPECT_EQ(right->userData, (Dict{{"a", 7}, {"c", 3}, {"note", "x"}}));
  // useLeft writes only to the right object, so the left dictionary is unchanged.
  EXPECT_EQ(left->userData, (Dict{{"c", 3}, {"note", "x"}}));
}

TEST(KWDifferenceDictionary, EqualOrAbsentDictionariesGiveNothing) {
  // 1.0 on one side and 1 on the other give no node, and the nested lists are compared element by
  // element.
  Value nested = Dict{{"list", Value::List{1, "x"}}, {"n", 1.0}};
  for (auto [left, right] : {std::pair<Value, Value>{Value(), Value()},
                             {nested, Dict{{"list", Value::List{1, "x"}}, {"n", 1}}}})
    EXPECT_TRUE(compareUserData(masterWithUserData(left), masterWithUserData(right)).empty());
}

// The file keeps "{}" apart from no dictionary, so the two differ: one row for the whole value,
// which commits and discards the empty dictionary.
TEST(KWDifferenceDictionary, AnEmptyDictionaryFacingNoneIsARow) {
  // Both directions run on masters rebuilt inside the loop, so the first pass does not affect the
  // second.
  for (bool commit : {true, false}) {
    auto left = masterWithUserData(Dict{});
    auto right = masterWithUserData(Value());
    KWDifferenceList nodes = compareUserData(left, right);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->leftValueDisplayString(), "[empty]");
    EXPECT_EQ(nodes[0]->rightValueDisplayString(), "[not set]");
    commit ? nodes[0]->useLeft() : nodes[0]->useRight();
    // Either direction leaves the two sides equal, and a second comparison then finds nothing.
    EXPECT_EQ(left->userData, right->userData) << (commit ? "commit" : "discard");
    EXPECT_TRUE(compareUserData(left, right).empty());
  }
}

TEST(KWDifferenceDictionary, DisplayShowsKeyAndEntryOfEachSide) {
  auto node =
      only(compareUserData(masterWithUserData(Dict{{"a", 1}}), masterWithUserData(Dict{{"a", 2}})));
  ASSERT_TRUE(node);
  // An entry node shows its own side's "key: value".
  EXPECT_EQ(node->leftValueDisplayString(), "a: 1");
  EXPECT_EQ(node->rightValueDisplayString(), "a: 2");

  auto inserted =
      only(compareUserData(masterWithUserData(Value()), masterWithUserData(Dict{{"b", "x"}})));
  ASSERT_TRUE(inserted);
  // A side with no dictionary shows "[not set]".
  EXPECT_EQ(inserted->leftValueDisplayString(), "[not set]");
  EXPECT_EQ(inserted->rightValueDisplayString(), "b: x");
}

TEST(KWDifferenceDictionary, InterpolationWeightsAreLabelledWithTheMasterName) {
  // Builds a font with one master, id "m1" and name "Bold", plus one instance holding the given
  // weights. This lets the display text name the master that a weight key refers to.
  auto makeFont = [](Value weights) {
    auto font = std::make_shared<KWFont>();
    auto master = std::make_shared<KWFontMaster>();
    master->id = "m1";
    master->name = "Bold";
    font->addFontMaster(master);
    auto instance = std::make_shared<KWInstance>();
    instance->instanceInterpolations = std::move(weights);
    font->addInstance(instance);
    return font;
  };
  auto left = makeFont(Dict{{"m1", 0.25}, {"gone", 0.5}});
  auto right = makeFont(Dict{{"m1", 0.75}, {"gone", 0.75}});
  // The instances are compared, not the fonts.
  KWDifferenceList nodes = KWDifferenceDictionaryClass::shared().differenceForKey(
      std::string("instanceInterpolations"), left->instances()[0], right->instances()[0]);
  ASSERT_EQ(nodes.size(), 2u);
  // Keys in ascending order: "gone" (no such master: the id itself), then "m1".
  EXPECT_EQ(nodes[0]->leftValueDisplayString(), "gone: 0.5");
  // "m1" is shown as its master's name "Bold", on both sides.
  EXPECT_EQ(nodes[1]->leftValueDisplayString(), "Bold: 0.25");
  EXPECT_EQ(nodes[1]->rightValueDisplayString(), "Bold: 0.75");
}

TEST(KWDifferenceDictionary, CommitAndDiscardWriteOneEntry) {
  // An entry only in the working copy: committing copies it into HEAD.
  auto left = masterWithUserData(Dict{{"a", Value::List{1, 2}}});
  auto right = masterWithUserData(Value());
  // The right side has no dictionary, so useLeft creates one holding just that entry.
  only(compareUserData(left, right))->useLeft();
  EXPECT_EQ(right->userData, (Dict{{"a", Value::List{1, 2}}}));

  // An entry only in HEAD: committing removes it, discarding copies it back.
  left = masterWithUserData(Dict{{"k", 0}});
  right = masterWithUserData(Dict{{"a", 1}, {"k", 0}});
  only(compareUserData(left, right))->useLeft();
  EXPECT_EQ(right->userData, (Dict{{"k", 0}}));
  // The right master is rebuilt, because the useLeft above already removed "a" from it.
  right = masterWithUserData(Dict{{"a", 1}, {"k", 0}});
  only(compareUserData(left, right))->useRight();
  EXPECT_EQ(left->userData, (Dict{{"a", 1}, {"k", 0}}));
}

TEST(KWDifferenceDictionary, ApplyingFromASideWithoutDictionaryKeepsUntickedEntries) {
  auto left = masterWithUserData(Value());
  auto right = masterWithUserData(Dict{{"a", 1}, {"b", 2}});
  // Nodes come in ascending key order, so [0] is "a" and [1] is "b".
  KWDifferenceList nodes = compareUserData(left, right);
  ASSERT_EQ(nodes.size(), 2u);
  nodes[0]->useLeft(); // only "a" is committed
  EXPECT_EQ(right->userData, (Dict{{"b", 2}}));
  nodes[1]->useLeft(); // the last entry gone: HEAD has no dictionary either
  EXPECT_TRUE(right->userData.isAbsent());
}

TEST(KWDifferenceDictionary, ApplyingEveryNodeMakesBothSidesEqual) {
  // Every ordered pair of these eight values is tried, including self pairs and empty against
  // absent. For each, applying every node in either direction must leave no difference, with both
  // sides matching the chosen one.
  const Value dictionaries[] = {
      Value(),
      Dict{},
      Dict{{"a", 1}},
      Dict{{"a", 2}, {"b", "text"}},
      Dict{{"b", "text"}, {"c", Dict{{"x", 1}}}, {"d", Value::List{1}}},
      Dict{{"c", Dict{{"x", 2}}}, {"z", 0}},
      Dict{{"note", "x"}},
      Dict{{"a", 7}},
  };
  for (const Value& l : dictionaries)
    for (const Value& r : dictionaries) {
      SCOPED_TRACE(l.description() + " | " + r.description());
      for (bool commit : {true, false}) {
        auto left = masterWithUserData(l), right = masterWithUserData(r);
        KWDifferenceList nodes = compareUserData(left, right);
        // The support helpers apply every node in the list toward one side.
        commit ? test::useLeftAll(nodes) : test::useRightAll(nodes);
        EXPECT_TRUE(compareUserData(left, right).empty());
        const Value& expected = commit ? l : r;
        EXPECT_EQ(left->userData.dictionaryValue(), expected.dictionaryValue());
        EXPECT_EQ(right->userData.dictionaryValue(), expected.dictionaryValue());
      }
    }
}

TEST(KWDifferenceColor, DifferentColoursGiveOneAppliableNode) {
  auto left = std::make_shared<KWLayer>(), right = std::make_shared<KWLayer>();
  // Only the left colour is set, so the right side displays "[not set]".
  left->color = KWColor{{1, 0, 0, 1}};
  KWDifferenceList nodes =
      KWDifferenceColorClass::shared().differenceForKey(std::string("color"), left, right);
  ASSERT_EQ(nodes.size(), 1u);
  auto node = std::dynamic_pointer_cast<KWDifferenceColor>(nodes[0]);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->change(), KWChangeChange);
  // Components are shown scaled to 0–255: {1, 0, 0, 1} becomes 255, 0, 0, 255.
  EXPECT_EQ(node->leftValueDisplayString(), "RGB(255, 0, 0, 255)");
  EXPECT_EQ(node->rightValueDisplayString(), "[not set]");
  node->useLeft();
  EXPECT_EQ(right->color, left->color);
  EXPECT_TRUE(
      KWDifferenceColorClass::shared().differenceForKey(std::string("color"), left, right).empty());
}

} // namespace
} // namespace kw
