/*
 * Checks the list comparer and the keyed object comparer. Two ordered lists are compared into
 * nodes that carry left and right values, ranges and a change code. The expected strings show 0
 * for context lines, 1 for insert (right only), 2 for delete (left only) and 3 for change.
 * Unchanged runs are cut down to two lines of context on each side, with "skipped N" informational
 * lines, except for keys such as "shapes". Object properties are compared by value kind through a
 * key table, with tolerances, null markers and nested comparers. Subclassed class objects must be
 * called by the inherited algorithms. Applying all nodes, singly or through a group, must make one
 * list equal the other.
 */
#include "difference/KWDifferenceObjects.h"

#include "base/KWLocalization.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceObject.h"
#include "difference/KWModelSemantics.h"
#include "model/KWCustomParameter.h"
#include "model/KWFontMaster.h"
#include "model/KWGuide.h"
#include "model/KWHint.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"

#include <gtest/gtest.h>
#include <random>

namespace kw {
namespace {

// Shorthand for the shared comparer that most tests use.
const KWDifferenceObjectsClass& objects() {
  return KWDifferenceObjectsClass::shared();
}

// layerId is what marks two layers as similar: the same id with a different width becomes one
// change node instead of a delete and an insert.
std::shared_ptr<KWLayer> layer(std::string name, std::string id, double width = 500) {
  auto l = std::make_shared<KWLayer>();
  l->name = std::move(name);
  l->layerId = std::move(id);
  l->width = width;
  return l;
}

// Each layer gets the same string as its name and its id, so each element matches only its
// namesake.
Value::List layers(std::initializer_list<const char*> names) {
  Value::List list;
  for (const char* n : names)
    list.push_back(layer(n, n));
  return list;
}

// "change key left|right ranges" per node, or "info <title>" for informational lines.
std::string summary(const KWDifferenceRef& node) {
  // Ranges print as "location,length", or "nf" when not found, which is what context lines carry.
  if (auto list = std::dynamic_pointer_cast<KWDifferenceObjects>(node)) {
    auto text = [](const Value& v) {
      return v.isAbsent() ? std::string("-") : *kwDisplayString(v);
    };
    auto range = [](KWRange r) {
      return r.isNotFound() ? std::string("nf")
                            : std::to_string(r.location) + "," + std::to_string(r.length);
    };
    return std::to_string(list->change()) + " " + text(list->leftValue()) + "|" +
           text(list->rightValue()) + " " + range(list->leftRange()) + "|" +
           range(list->rightRange());
  }
  return "info " + node->title().value_or("");
}

std::vector<std::string> summaries(const KWDifferenceList& nodes) {
  std::vector<std::string> out;
  for (const auto& n : nodes)
    out.push_back(summary(n));
  return out;
}

TEST(KWDifferenceObjects, EqualListsGiveNoNodes) {
  EXPECT_TRUE(
      objects()
          .differencesForKey(std::nullopt, Value(), Value(), layers({"a", "b"}), layers({"a", "b"}))
          .empty());
  EXPECT_TRUE(objects().differencesForKey("items", Value(), Value(), {}, {}).empty());
}

TEST(KWDifferenceObjects, ContextAroundAChangeWithSkippedMarker) {
  // Only index 3 differs. e2 and e3 are shown before it and e5 and e6 after it; e1 collapses into
  // "skipped 1", and the trailing e7 is dropped with no marker. The delete covers left 3,1 at
  // right insertion point 3,0, and the insert covers right 3,1 at left point 4,0.
  Value::List left = layers({"e1", "e2", "e3", "e4", "e5", "e6", "e7"});
  Value::List right = layers({"e1", "e2", "e3", "x", "e5", "e6", "e7"});
  auto nodes = objects().differencesForKey("layers", Value(), Value(), left, right);
  EXPECT_EQ(summaries(nodes),
            (std::vector<std::string>{"info skipped 1", "0 e2|e2 nf|nf", "0 e3|e3 nf|nf",
                                      "2 e4|- 3,1|3,0", "1 -|x 4,0|3,1", "0 e5|e5 nf|nf",
                                      "0 e6|e6 nf|nf"}));
  EXPECT_EQ(nodes[0]->type(), KWDifferenceTypeInformational);

  // A similar element (same layer id, other width) becomes one change node instead.
  right[3] = layer("x", "e4", 600);
  nodes = objects().differencesForKey("layers", Value(), Value(), left, right);
  EXPECT_EQ(summaries(nodes),
            (std::vector<std::string>{"info skipped 1", "0 e2|e2 nf|nf", "0 e3|e3 nf|nf",
                                      "3 e4|x 3,1|3,1", "0 e5|e5 nf|nf", "0 e6|e6 nf|nf"}));
}

TEST(KWDifferenceObjects, LongRunsShowTwoOnEachSideOfAChange) {
  // Upper-case elements have no partner they are similar to.
  Value::List left = layers({"a", "b", "c", "d", "E", "f", "g", "h", "i", "j", "K", "l"});
  Value::List right = layers({"a", "b", "c", "d", "X", "f", "g", "h", "i", "j", "Y", "l"});
  std::vector<std::string> got;
  for (const auto& s : summaries(objects().differencesForKey("k", Value(), Value(), left, right)))
    got.push_back(s.rfind("info", 0) == 0 ? s : s.substr(0, s.rfind(' ')));
  EXPECT_EQ(got, (std::vector<std::string>{"info skipped 2", "0 c|c", "0 d|d", "2 E|-", "1 -|X",
                                           "0 f|f", "0 g|g", "info skipped 1", "0 i|i", "0 j|j",
                                           "2 K|-", "1 -|Y", "0 l|l"}));
}

TEST(KWDifferenceObjects, ShapesAndValuesKeysShowNoContext) {
  Value::List left = layers({"e1", "e2", "e3", "e4", "e5"});
  Value::List right = layers({"e1", "e2", "x", "e4", "e5"});
  // For these keys only the delete and insert pair is produced, with no context lines and no
  // skipped markers.
  for (const char* key : {"shapes", "metricValues"}) {
    auto nodes = objects().differencesForKey(key, Value(), Value(), left, right);
    EXPECT_EQ(summaries(nodes), (std::vector<std::string>{"2 e3|- 2,1|2,0", "1 -|x 3,0|2,1"}))
        << key;
  }
}

// ---- Keyed comparison

KWKeyTable guideKeys() {
  // Each key's marker chooses how its value is compared; the null marker on "filter" makes
  // differences there ignored.
  return {{"angle", KWKeyMarker::kind("float")},         {"locked", KWKeyMarker::kind("bool")},
          {"name", KWKeyMarker::kind("string")},         {"orientation", KWKeyMarker::kind("int")},
          {"position", KWKeyMarker::kind("point")},      {"filter", KWKeyMarker::null()},
          {"showMeasurement", KWKeyMarker::kind("bool")}};
}

TEST(KWDifferenceObjects, KeyedComparisonByValueKind) {
  struct Case {
    const char* what;
    std::function<void(KWGuide&, KWGuide&)> change;
    std::vector<std::string> expected; // "key change left-display|right-display"
  };
  const std::vector<Case> cases = {
      {"float below tolerance", [](KWGuide& l, KWGuide&) { l.angle = 0.0005; }, {}},
      {"float at tolerance", [](KWGuide& l, KWGuide&) { l.angle = 0.001; }, {"angle 3 0.001|0"}},
      {"bool absent reads unticked",
       [](KWGuide& l, KWGuide&) { l.locked = true; },
       {"locked 3 ☑️|⬜️"}},
      {"string only left", [](KWGuide& l, KWGuide&) { l.name = "n"; }, {"name 2 n|[not set]"}},
      {"string only right", [](KWGuide&, KWGuide& r) { r.name = "n"; }, {"name 1 [not set]|n"}},
      {"null marker ignores differences", [](KWGuide& l, KWGuide&) { l.filter = "x"; }, {}},
      {"point within tolerance",
       [](KWGuide& l, KWGuide&) {
         // A point moved by 0.001 on one coordinate also stays within tolerance.
         l.position = {0.001, 0};
       },
       {}},
      {"point",
       [](KWGuide& l, KWGuide&) {
         l.position = {1.5, 2};
       },
       {"position 3 (1.5, 2)|(0, 0)"}},
      {"value kinds come first, by key",
       [](KWGuide& l, KWGuide& r) {
         // The nodes come out sorted by key (angle before orientation), not in the order the
         // fields were set.
         l.orientation = 2;
         l.angle = 5;
       },
       {"angle 3 5|0", "orientation 3 2|0"}},
  };
  for (const Case& c : cases) {
    auto l = std::make_shared<KWGuide>();
    auto r = std::make_shared<KWGuide>();
    c.change(*l, *r);
    std::vector<std::string> got;
    for (const auto& node : objects().compareLeft(l, r, guideKeys())) {
      auto kv = std::dynamic_pointer_cast<KWDifferenceKeyValue>(node);
      ASSERT_TRUE(kv);
      EXPECT_EQ(kv->type(), KWDifferenceTypeKeyValue);
      // For keyed nodes the title is the key itself.
      EXPECT_EQ(kv->title(), kv->key());
      got.push_back(*kv->key() + " " + std::to_string(kv->change()) + " " +
                    *kv->leftValueDisplayString() + "|" + *kv->rightValueDisplayString());
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(KWDifferenceObjects, IntNotFoundCountsAsAbsent) {
  auto l = std::make_shared<KWHint>();
  auto r = std::make_shared<KWHint>();
  l->stem = 5; // the right one has no stem (the not-found value)
  auto nodes = objects().compareLeft(l, r, {{"stem", KWKeyMarker::kind("int")}});
  ASSERT_EQ(nodes.size(), 1u);
  auto kv = std::dynamic_pointer_cast<KWDifferenceKeyValue>(nodes[0]);
  EXPECT_EQ(kv->leftValue(), Value(5));
  EXPECT_TRUE(kv->rightValue().isAbsent());
  EXPECT_EQ(kv->change(), KWChangeDelete);
}

TEST(KWDifferenceObjects, UnknownValueKindThrowsWithTheMarker) {
  auto l = std::make_shared<KWGuide>();
  auto r = std::make_shared<KWGuide>();
  l->name = "a";
  try {
    // A misspelled kind raises KWNotHandledCompareType, which carries the offending marker string.
    objects().compareLeft(l, r, {{"name", KWKeyMarker::kind("strnig")}});
    FAIL() << "no exception";
  } catch (const KWNotHandledCompareType& error) {
    EXPECT_EQ(error.marker(), "strnig");
    EXPECT_STREQ(KWNotHandledCompareType::name(), "Not handled Compare Type");
  }
}

TEST(KWDifferenceObjects, ComparerKeysMakeTitledGroups) {
  auto l = std::make_shared<KWFontMaster>();
  auto r = std::make_shared<KWFontMaster>();
  auto p = std::make_shared<KWCustomParameter>();
  p->name = "codePageRanges";
  p->value = Value(Value::List{Value(1252)});
  l->addCustomParameter(p);
  // Comparer markers hand a key to a nested comparer and wrap its nodes in a group titled after
  // the key.
  KWKeyTable keys = {{"customParameters", KWKeyMarker::comparer(objects())},
                     {"userData", KWKeyMarker::comparer(KWDifferenceObjectClass::shared())}};
  l->userData = Value(Value::Dictionary{{"a", Value(1)}});
  auto nodes = objects().compareLeft(l, r, keys);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0]->title(), "Customparameters"); // no translation: capitalized key
  EXPECT_EQ(nodes[1]->title(), "Userdata");
  // The userData group holds one KWDifferenceObject node made by the object comparer.
  ASSERT_EQ(nodes[1]->children()->size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<KWDifferenceObject>(nodes[1]->children()->at(0)));

  // The localization table is set here and reset right after use, so it does not reach later
  // tests.
  KWSetLocalizationTable({{"userData", "User Data"}});
  EXPECT_EQ(objects().compareLeft(l, r, keys)[1]->title(), "User Data");
  KWClearLocalizationTable();
}

// ---- Dispatch on the invoked class object

class TestNode : public KWDifferenceObjects {
protected:
  // Overridden so that copy() of a node also yields a TestNode, which the dispatch test checks.
  KWDifferenceRef newInstance() const override { return std::make_shared<TestNode>(); }
};

// Overrides the name, node factory and display hook; the inherited compareLeft and
// differencesForKey must call these overrides rather than the base ones.
class TestComparer : public KWDifferenceObjectsClass {
public:
  const char* name() const override { return "TestComparer"; }
  std::shared_ptr<KWDifferenceObjects> newNode() const override {
    return std::make_shared<TestNode>();
  }
  std::optional<std::string> displayForValue(const Value& value, std::string_view key,
                                             std::string_view type) const override {
    // Ignores the value and shows "shown:" plus the key, so its output cannot come from the base
    // display.
    return "shown:" + std::string(key);
  }
};

TEST(KWDifferenceObjects, InheritedAlgorithmsCallTheInvokedClassObject) {
  TestComparer comparer;
  auto l = std::make_shared<KWGuide>();
  auto r = std::make_shared<KWGuide>();
  l->angle = 10;
  auto nodes = comparer.compareLeft(l, r, guideKeys());
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0]->leftValueDisplayString(), "shown:angle");

  auto list = comparer.differencesForKey("k", Value(), Value(), layers({"a", "b", "c"}),
                                         layers({"a", "c"}));
  ASSERT_FALSE(list.empty());
  for (const auto& node : list) {
    EXPECT_TRUE(std::dynamic_pointer_cast<TestNode>(node)) << node->description();
    EXPECT_TRUE(std::dynamic_pointer_cast<TestNode>(node->copy()));
  }
}

// ---- Applying list nodes

std::shared_ptr<KWPath> path(size_t nodes) {
  // A path with the given number of nodes at x = 0, 10, 20 and so on; nodeCounts reads these
  // counts back to compare layers.
  auto p = std::make_shared<KWPath>();
  for (size_t i = 0; i < nodes; ++i)
    p->nodes.push_back({double(i * 10), 0});
  return p;
}

std::shared_ptr<KWLayer> layerWithPaths(const std::vector<size_t>& counts) {
  auto l = layer("", "m");
  for (size_t c : counts)
    l->addShape(path(c));
  return l;
}

std::vector<size_t> nodeCounts(const KWLayer& l) {
  std::vector<size_t> counts;
  for (const auto& s : l.shapes())
    counts.push_back(std::static_pointer_cast<KWPath>(s)->countOfNodes());
  return counts;
}

TEST(KWDifferenceObjects, InsertAndDeleteNodesApplyAtTheirPositions) {
  auto left = layerWithPaths({1, 2, 3});
  auto right = layerWithPaths({1, 3, 4});
  // Left {1,2,3} against right {1,3,4}.
  auto nodes = objects().differenceForKey("shapes", left, right);
  // delete 2 at left 1 (right 1, 0); change 4 -> nothing similar: insert and delete or change.
  ASSERT_FALSE(nodes.empty());
  auto group = KWDifferenceGroup::make("shapes", nodes);
  group->useLeft(); // last first
  EXPECT_EQ(nodeCounts(*right), nodeCounts(*left));

  auto left2 = layerWithPaths({1, 2, 3});
  auto right2 = layerWithPaths({1, 3, 4});
  // The mirror case: useRight on the whole group turns left2 into right2's {1,3,4}.
  KWDifferenceGroup::make("shapes", objects().differenceForKey("shapes", left2, right2))
      ->useRight();
  EXPECT_EQ(nodeCounts(*left2), (std::vector<size_t>{1, 3, 4}));
}

TEST(KWDifferenceObjects, SingleInsertAndDeleteNodes) {
  // useLeft of an insert node removes the right element; of a delete node inserts the left one.
  auto left = layerWithPaths({1, 3});
  auto right = layerWithPaths({1, 2, 3});
  auto nodes = objects().differenceForKey("shapes", left, right);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(std::static_pointer_cast<KWDifferenceObjects>(nodes[0])->change(), KWChangeInsert);
  nodes[0]->useLeft();
  EXPECT_EQ(nodeCounts(*right), (std::vector<size_t>{1, 3}));

  auto l2 = layerWithPaths({1, 2, 3, 5});
  auto r2 = layerWithPaths({1});
  nodes = objects().differenceForKey("shapes", l2, r2);
  ASSERT_EQ(nodes.size(), 3u);
  nodes[2]->useLeft(); // right range location past the end: appended
  nodes[0]->useLeft();
  // Trace: left {1,2,3,5} against right {1}. Applying nodes[2] first appends 5, giving {1,5};
  // nodes[0] then inserts 2 at index 1, giving {1,2,5}. nodes[1] is never applied, so 3 stays
  // missing.
  EXPECT_EQ(nodeCounts(*r2), (std::vector<size_t>{1, 2, 5}));
}

TEST(KWDifferenceObjects, ApplyingAllNodesMakesTheListsEqual) {
  // The fixed seed makes all 200 rounds repeatable; each list has 0 to 6 paths, each with 1 to 4
  // nodes.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    auto counts = [&] {
      std::vector<size_t> c(random() % 7);
      for (auto& n : c)
        n = 1 + random() % 4;
      return c;
    };
    std::vector<size_t> a = counts(), b = counts();
    auto left = layerWithPaths(a), right = layerWithPaths(b);
    // useLeft on the whole group must turn right into a and leave left unchanged.
    KWDifferenceGroup::make("s", objects().differenceForKey("shapes", left, right))->useLeft();
    ASSERT_EQ(nodeCounts(*right), a) << round;
    ASSERT_EQ(nodeCounts(*left), a);

    left = layerWithPaths(a), right = layerWithPaths(b);
    KWDifferenceGroup::make("s", objects().differenceForKey("shapes", left, right))->useRight();
    ASSERT_EQ(nodeCounts(*left), b) << round;
  }
}

TEST(KWDifferenceObjects, ParameterValueListsAreComparedAndApplied) {
  auto param = [](Value::List values) {
    auto p = std::make_shared<KWCustomParameter>();
    p->name = "Axis Mappings";
    p->value = Value(std::move(values));
    return p;
  };
  auto l = param({Value(1), Value(2), Value(3)});
  auto r = param({Value(1), Value(3)});
  // Parameters with the same name are compared as one node titled by that name under the key
  // customParameters; useLeft makes r's value list equal l's.
  auto nodes =
      objects().differencesForKey("customParameters", Value(), Value(), {Value(l)}, {Value(r)});
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0]->title(), "Axis Mappings");
  EXPECT_EQ(nodes[0]->key(), "customParameters");
  nodes[0]->useLeft();
  EXPECT_TRUE(kwIsEqual(r->value, l->value));
}

TEST(KWDifferenceObjects, DescriptionShowsBothRanges) {
  // Arguments: key, two absent owners, absent left value, right value "x", left range {4,0}, right
  // range {3,1}, insert.
  KWDifferenceObjects node("shapes", Value(), Value(), Value(), Value("x"), KWRange{4, 0},
                           KWRange{3, 1}, KWChangeInsert);
  std::string text = node.description();
  EXPECT_NE(text.find(" {4, 0} | {3, 1}"), std::string::npos) << text;
}

TEST(KWDifferenceObject, OneNodeWhenTheValuesDiffer) {
  auto l = std::make_shared<KWGuide>();
  auto r = std::make_shared<KWGuide>();
  // Equal guides give no node; once the names differ there is exactly one change node, and
  // useRight copies "b" into the left guide.
  EXPECT_TRUE(KWDifferenceObjectClass::shared().differenceForKey("name", l, r).empty());
  r->name = "b";
  auto nodes = KWDifferenceObjectClass::shared().differenceForKey("name", l, r);
  ASSERT_EQ(nodes.size(), 1u);
  auto node = std::static_pointer_cast<KWDifferenceObject>(nodes[0]);
  EXPECT_EQ(node->change(), KWChangeChange);
  node->useRight();
  EXPECT_EQ(l->name, "b");
}

} // namespace
} // namespace kw
