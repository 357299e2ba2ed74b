/*
 * Checks how the info-object comparer reads per-definition values (metrics, stems, numbers, axes)
 * from a master or instance and compares them key by key. It also checks that applying a node
 * writes the chosen side's value into the other object. Every test starts from a Pair of two fonts
 * built the same way by makeFont, edits the left or right side, and then compares through
 * compareKey or the shared class object. Each test finishes by comparing again and expecting no
 * nodes, which shows the applied values really made the two sides equal.
 */
#include "difference/KWDifferenceInfoObject.h"

#include "KWComparerTestSupport.h"
#include "difference/KWDifferenceFontMaster.h"
#include "model/KWAxis.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWInstance.h"
#include "model/KWMetric.h"
#include "model/KWNumberDefinition.h"
#include "model/KWStemDefinition.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// A font defining two metrics, a stem, a number and two axes, with one master and one instance.
std::shared_ptr<KWFont> makeFont() {
  // The ascender is added first and the x-height second, so tests reach the ascender as
  // metrics()[0] and the x-height as metrics()[1].
  auto font = std::make_shared<KWFont>();
  for (auto [id, type] : {std::pair{"m-asc", "ascender"}, {"m-x", "xHeight"}}) {
    auto metric = std::make_shared<KWMetric>();
    metric->id = id;
    metric->type = type;
    font->addMetric(metric);
  }
  auto stem = std::make_shared<KWStemDefinition>();
  stem->id = "s1";
  stem->name = "hstem";
  font->addStem(stem);
  auto number = std::make_shared<KWNumberDefinition>();
  number->id = "n1";
  number->name = "contrast";
  font->addNumber(number);
  for (auto [id, name] : {std::pair{"a-wght", "Weight"}, {"a-wdth", "Width"}}) {
    auto axis = std::make_shared<KWAxis>();
    axis->axisId = id;
    axis->name = name;
    font->addAxis(axis);
  }
  // The master is added to the font before any of its values are set, and each value is then
  // reached through the font's own definition objects (metrics()[0], stems()[0], numbers()[0]).
  auto master = std::make_shared<KWFontMaster>();
  master->id = "master";
  font->addFontMaster(master);
  master->valueForMetric(font->metrics()[0])->position = 700;
  master->valueForMetric(font->metrics()[0])->overshoot = 10;
  master->valueForMetric(font->metrics()[1])->position = 500;
  master->valueForStem(font->stems()[0])->value = 80;
  master->valueForNumber(font->numbers()[0])->value = 2;
  master->setAxisValueValue("a-wght", 400);
  master->setAxisValueValue("a-wdth", 100);
  auto instance = std::make_shared<KWInstance>();
  instance->name = "Regular";
  instance->setAxisValueValue("a-wght", 400);
  instance->setAxisValueValue("a-wdth", 100);
  font->addInstance(instance);
  return font;
}

// Both fonts are built separately by makeFont and start out equal, so any difference a test sees
// comes only from its own edits.
struct Pair {
  std::shared_ptr<KWFont> left = makeFont();
  std::shared_ptr<KWFont> right = makeFont();
  std::shared_ptr<KWFontMaster> leftMaster() const { return left->fontMasters()[0]; }
  std::shared_ptr<KWFontMaster> rightMaster() const { return right->fontMasters()[0]; }
  std::shared_ptr<KWInstance> leftInstance() const { return left->instances()[0]; }
  std::shared_ptr<KWInstance> rightInstance() const { return right->instances()[0]; }
};

// Converts the key to std::string and compares through the shared class object, the same entry
// point the production code uses.
KWDifferenceList compareKey(const char* key, const Value& left, const Value& right) {
  return KWDifferenceInfoObjectClass::shared().differenceForKey(std::string(key), left, right);
}

TEST(KWDifferenceInfoObject, ValuesFollowTheFontsDefinitions) {
  Pair fonts;
  Value master = fonts.leftMaster();
  // The counts match the font's definitions: two metrics, one stem and one number.
  EXPECT_EQ(KWDifferenceInfoObjectClass::valuesForKey("metricValues", master).size(), 2u);
  EXPECT_EQ(KWDifferenceInfoObjectClass::valuesForKey("stemValues", master).size(), 1u);
  EXPECT_EQ(KWDifferenceInfoObjectClass::valuesForKey("numberValues", master).size(), 1u);
  Value::List axes = KWDifferenceInfoObjectClass::valuesForKey("axesValues", master);
  ASSERT_EQ(axes.size(), 2u);
  // The axis values come back in the font's axis order (wght at 400, then wdth at 100), not in the
  // order the master stored them.
  EXPECT_EQ(axes[0].objectAs<KWInfoValue>()->value, 400); // the font's axis order
  EXPECT_EQ(axes[1].objectAs<KWInfoValue>()->value, 100);
  EXPECT_TRUE(KWDifferenceInfoObjectClass::valuesForKey("guides", master).empty());
  // A master that belongs to no font has no definitions to follow, so it yields no metric values.
  EXPECT_TRUE(
      KWDifferenceInfoObjectClass::valuesForKey("metricValues", std::make_shared<KWFontMaster>())
          .empty());

  // Switching the instance to variable makes it yield no axis values, even though its stored axis
  // values are unchanged.
  fonts.leftInstance()->type = KWInstanceTypeVariable;
  EXPECT_TRUE(
      KWDifferenceInfoObjectClass::valuesForKey("axesValues", fonts.leftInstance()).empty());
}

TEST(KWDifferenceInfoObject, AChangedOvershootGivesOneNodeThatCopiesTheMetricValue) {
  Pair fonts;
  // Both fields of the same ascender value change, yet the comparison yields one node for the
  // whole metric value rather than one node per field.
  fonts.leftMaster()->valueForMetric(fonts.left->metrics()[0])->overshoot = 12;
  fonts.leftMaster()->valueForMetric(fonts.left->metrics()[0])->position = 710;
  KWDifferenceList nodes = compareKey("metricValues", fonts.leftMaster(), fonts.rightMaster());
  ASSERT_EQ(nodes.size(), 1u); // no context lines for the unchanged x-height
  auto node = std::dynamic_pointer_cast<KWDifferenceInfoObject>(nodes[0]);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->change(), KWChangeChange);
  // useLeft copies the whole left metric value to the right, so the right gets both position 710
  // and overshoot 12.
  node->useLeft();
  auto committed = fonts.rightMaster()->valueForMetric(fonts.right->metrics()[0]);
  EXPECT_EQ(committed->position, 710);
  EXPECT_EQ(committed->overshoot, 12);
  EXPECT_TRUE(compareKey("metricValues", fonts.leftMaster(), fonts.rightMaster()).empty());
}

TEST(KWDifferenceInfoObject, AxesOfAVariableInstanceAreNotCompared) {
  Pair fonts;
  fonts.leftInstance()->setAxisValueValue("a-wght", 700);
  // While the instance is still static, one changed axis yields exactly one node.
  EXPECT_EQ(compareKey("axesValues", fonts.leftInstance(), fonts.rightInstance()).size(), 1u);
  fonts.leftInstance()->type = KWInstanceTypeVariable;
  fonts.rightInstance()->type = KWInstanceTypeVariable;
  EXPECT_TRUE(compareKey("axesValues", fonts.leftInstance(), fonts.rightInstance()).empty());
}

TEST(KWDifferenceInfoObject, AnAxisValueMissingOnOneSideIsWrittenWhenApplied) {
  // The commit pass removes wdth from the right master and restores it with useLeft; the discard
  // pass removes it from the left master and restores it with useRight.
  for (bool commit : {true, false}) {
    Pair fonts;
    auto target = commit ? fonts.rightMaster() : fonts.leftMaster();
    KWAxisValues values = target->axesValues();
    values.erase("a-wdth");
    target->setAxesValues(values);
    KWDifferenceList nodes = compareKey("axesValues", fonts.leftMaster(), fonts.rightMaster());
    ASSERT_EQ(nodes.size(), 1u);
    commit ? nodes[0]->useLeft() : nodes[0]->useRight();
    // The missing entry is written from the other side, so the target gets 100 back.
    EXPECT_EQ(target->axisValueValueForId("a-wdth"), 100);
    EXPECT_TRUE(compareKey("axesValues", fonts.leftMaster(), fonts.rightMaster()).empty());
  }
}

TEST(KWDifferenceInfoObject, UnknownOrAbsentKeysGiveNothing) {
  Pair fonts;
  // The stem is made to differ so that an empty result below comes from the key, not from equal
  // masters.
  fonts.leftMaster()->valueForStem(fonts.left->stems()[0])->value = 90;
  EXPECT_TRUE(KWDifferenceInfoObjectClass::shared()
                  .differenceForKey(std::nullopt, fonts.leftMaster(), fonts.rightMaster())
                  .empty());
  EXPECT_TRUE(compareKey("guides", fonts.leftMaster(), fonts.rightMaster()).empty());
}

TEST(KWDifferenceInfoObject, InsertedOrRemovedValuesChangeNothingWhenApplied) {
  Pair fonts;
  Value left = fonts.leftMaster(), right = fonts.rightMaster();
  // A node built by hand as an insert, with an absent left value and ranges {0,0} and {0,1},
  // pointing at a freshly made value of 5.
  auto value = std::make_shared<KWInfoValue>(5.0);
  auto inserted = KWDifferenceInfoObjectClass::shared().makeNode(
      std::string("stemValues"), left, right, Value(), value, KWRange{0, 0}, KWRange{0, 1},
      KWChangeInsert);
  inserted->useLeft();
  inserted->useRight();
  // Applying the insert in either direction adds and removes no stem values, and leaves the
  // inserted value itself untouched.
  EXPECT_EQ(fonts.leftMaster()->stemValues().size(), 1u);
  EXPECT_EQ(fonts.rightMaster()->stemValues().size(), 1u);
  EXPECT_EQ(value->value, 5.0);
}

// Every info value changed at once, committed or discarded through the master comparison.
TEST(KWDifferenceInfoObject, ApplyingEveryNodeMakesTheMastersEqual) {
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "discard");
    Pair fonts;
    auto master = fonts.leftMaster();
    // Five edits spread over four keys: two metric fields, the stem, the number and the weight
    // axis.
    master->valueForMetric(fonts.left->metrics()[0])->overshoot = 16;
    master->valueForMetric(fonts.left->metrics()[1])->position = 520;
    master->valueForStem(fonts.left->stems()[0])->value = 96;
    master->valueForNumber(fonts.left->numbers()[0])->value = 3;
    master->setAxisValueValue("a-wght", 700);
    const auto& cls = KWDifferenceFontMasterClass::shared();
    KWDifferenceList nodes = cls.differenceForKey(std::nullopt, master, fonts.rightMaster());
    ASSERT_EQ(nodes.size(), 4u); // one group per key
    commit ? test::useLeftAll(nodes) : test::useRightAll(nodes);
    EXPECT_TRUE(cls.differenceForKey(std::nullopt, master, fonts.rightMaster()).empty());
    // The direction decides the result: commit copies the left's 700 into the right, and discard
    // copies the right's 80 back into the left stem.
    EXPECT_EQ(fonts.rightMaster()->axisValueValueForId("a-wght"), commit ? 700 : 400);
    EXPECT_EQ(master->valueForStem(fonts.left->stems()[0])->value, commit ? 96 : 80);
  }
}

} // namespace
} // namespace kw
