/*
 * Tests the comparers for font masters, features, classes and prefixes, and instances. Each
 * compare helper calls a comparer's shared instance through differenceForKey and returns its top
 * nodes. The tests check which rows come back, then apply every node toward one side with
 * useLeftAll or useRightAll and require a second comparison to be empty. classesForClass returns
 * the key table a comparer uses for a model class, and the size checks pin how many keys are
 * compared. titles flattens results so that expected rows can be written as string lists.
 */
#include "KWComparerTestSupport.h"
#include "difference/KWDifferenceFeatures.h"
#include "difference/KWDifferenceFontMaster.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceInstance.h"
#include "model/KWAxis.h"
#include "model/KWClass.h"
#include "model/KWCustomParameter.h"
#include "model/KWFeature.h"
#include "model/KWFeaturePrefix.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGuide.h"
#include "model/KWInstance.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// The titles of the result's top nodes.
std::vector<std::string> titles(const KWDifferenceList& nodes) {
  std::vector<std::string> result;
  for (const auto& node : nodes)
    result.push_back(node->title().value_or("-"));
  return result;
}

std::shared_ptr<KWFontMaster> makeMaster(const char* id, const char* name) {
  auto master = std::make_shared<KWFontMaster>();
  master->id = id;
  master->name = name;
  return master;
}

KWDifferenceList compareMasters(const Value& left, const Value& right) {
  // No key is given: the two values are the masters themselves, compared key by key.
  return KWDifferenceFontMasterClass::shared().differenceForKey(std::nullopt, left, right);
}

TEST(KWDifferenceFontMaster, MastersAreComparedKeyByKeyWithoutAGroup) {
  auto left = makeMaster("new-id", "Bold");
  auto right = makeMaster("old-id", "Bold");
  // The names are equal and only the id, visibility and userData differ, so only those rows
  // appear.
  left->visible = false;
  left->userData = Value::Dictionary{{"k", 1}};
  KWDifferenceList nodes = compareMasters(left, right);
  // Plain values first in key order, then the keys handed to other comparers.
  EXPECT_EQ(titles(nodes), (std::vector<std::string>{"id", "visible", "Userdata"}));
  EXPECT_EQ(nodes[0]->leftValue(), "new-id");
  EXPECT_EQ(nodes[0]->rightValue(), "old-id");
  // With a null class the comparer returns its table of 12 keys.
  EXPECT_EQ(KWDifferenceFontMasterClass::shared().classesForClass(nullptr)->size(), 12u);
}

TEST(KWDifferenceFontMaster, AMasterOnOneSideOnlyOrOfAnotherClassGivesNothing) {
  auto master = makeMaster("m", "Bold");
  // A master facing nothing, or facing an instance, gives no rows at all.
  EXPECT_TRUE(compareMasters(master, Value()).empty());
  EXPECT_TRUE(compareMasters(Value(), master).empty());
  EXPECT_TRUE(compareMasters(master, std::make_shared<KWInstance>()).empty());
}

TEST(KWDifferenceFontMaster, ApplyingEveryNodeMakesTheMastersEqual) {
  // The two masters differ in name, icon, visibility, userData entries, a guide's position and
  // angle, and a custom parameter the left has alone. This makes several nested comparers
  // contribute nodes.
  auto makeLeft = [] {
    auto m = makeMaster("m1", "Light");
    m->iconName = "Light";
    m->userData = Value::Dictionary{{"a", 1}, {"b", Value::List{1, 2}}};
    auto guide = std::make_shared<KWGuide>();
    guide->position = {0, 500};
    m->addGuide(guide);
    auto parameter = std::make_shared<KWCustomParameter>();
    parameter->name = "underlinePosition";
    parameter->value = -100;
    m->addCustomParameter(parameter);
    return m;
  };
  auto makeRight = [] {
    auto m = makeMaster("m1", "Regular");
    m->visible = false;
    m->userData = Value::Dictionary{{"a", 2}};
    auto guide = std::make_shared<KWGuide>();
    guide->position = {0, 600};
    guide->angle = 90;
    m->addGuide(guide);
    return m;
  };
  // Each direction starts from freshly built masters. Afterwards both names equal the chosen
  // side's name.
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "discard");
    auto left = makeLeft(), right = makeRight();
    KWDifferenceList nodes = compareMasters(left, right);
    ASSERT_FALSE(nodes.empty());
    commit ? test::useLeftAll(nodes) : test::useRightAll(nodes);
    EXPECT_TRUE(compareMasters(left, right).empty());
    EXPECT_EQ(left->name, commit ? "Light" : "Regular");
    EXPECT_EQ(right->name, left->name);
  }
}

std::shared_ptr<KWFeature> feature(const char* tag, const char* code) {
  auto f = std::make_shared<KWFeature>();
  f->tag = tag;
  f->code = code;
  return f;
}

KWDifferenceList compareFontKey(const char* key, const std::shared_ptr<KWFont>& left,
                                const std::shared_ptr<KWFont>& right) {
  // The key names the font's list to compare: "features", "featurePrefixes" or "classes".
  return KWDifferenceFeaturesClass::shared().differenceForKey(std::string(key), left, right);
}

TEST(KWDifferenceFeatures, KeyTablesForFeaturesAndForClassesOrPrefixes) {
  const auto& cls = KWDifferenceFeaturesClass::shared();
  // Features use a 6-key table with tag and labels but no name. Classes and prefixes share a
  // single 5-key table, the same pointer, which has name but neither tag nor labels.
  const KWKeyTable* features = cls.classesForClass(&KWFeature::staticClassInfo());
  const KWKeyTable* classes = cls.classesForClass(&KWClass::staticClassInfo());
  ASSERT_TRUE(features && classes);
  EXPECT_EQ(features->size(), 6u);
  EXPECT_TRUE(features->contains("tag") && features->contains("labels"));
  EXPECT_FALSE(features->contains("name"));
  EXPECT_EQ(classes->size(), 5u);
  EXPECT_TRUE(classes->contains("name"));
  EXPECT_FALSE(classes->contains("tag") || classes->contains("labels"));
  EXPECT_EQ(cls.classesForClass(&KWFeaturePrefix::staticClassInfo()), classes);
}

TEST(KWDifferenceFeatures, ChangedCodeNameOrTag) {
  // A feature whose code changed gives a "code" row inside its group.
  auto left = std::make_shared<KWFont>(), right = std::make_shared<KWFont>();
  left->addFeature(feature("liga", "sub f i by fi;"));
  right->addFeature(feature("liga", "sub f l by fl;"));
  // Both features are tagged liga, so they pair into one group with only a code row.
  KWDifferenceList nodes = compareFontKey("features", left, right);
  ASSERT_EQ(nodes.size(), 1u);
  ASSERT_TRUE(nodes[0]->children());
  EXPECT_EQ(titles(*nodes[0]->children()), (std::vector<std::string>{"code"}));

  // A prefix whose name changed gives a "name" row.
  auto leftPrefix = std::make_shared<KWFeaturePrefix>(),
       rightPrefix = std::make_shared<KWFeaturePrefix>();
  leftPrefix->name = "Languagesystems";
  rightPrefix->name = "Prefix";
  left->addFeaturePrefix(leftPrefix);
  right->addFeaturePrefix(rightPrefix);
  // The single prefix on each side is still paired, although the names differ.
  nodes = compareFontKey("featurePrefixes", left, right);
  ASSERT_EQ(nodes.size(), 1u);
  ASSERT_TRUE(nodes[0]->children());
  EXPECT_EQ(titles(*nodes[0]->children()), (std::vector<std::string>{"name"}));

  // A feature whose tag changed is no longer paired with its old self.
  left = std::make_shared<KWFont>(), right = std::make_shared<KWFont>();
  left->addFeature(feature("ss01", "sub a by a.ss01;"));
  right->addFeature(feature("ss02", "sub a by a.ss01;"));
  // A different tag gives a delete of the left feature and an insert of the right one, in that
  // order.
  nodes = compareFontKey("features", left, right);
  ASSERT_EQ(nodes.size(), 2u);
  auto removed = std::dynamic_pointer_cast<KWDifferenceFeatures>(nodes[0]);
  auto added = std::dynamic_pointer_cast<KWDifferenceFeatures>(nodes[1]);
  ASSERT_TRUE(removed && added);
  EXPECT_EQ(removed->change(), KWChangeDelete);
  EXPECT_EQ(added->change(), KWChangeInsert);
}

TEST(KWDifferenceFeatures, ApplyingEveryNodeMakesTheListsEqual) {
  auto makeLeft = [] {
    auto font = std::make_shared<KWFont>();
    font->addFeature(feature("liga", "sub f i by fi;"));
    font->addFeature(feature("kern", "pos A V -50;"));
    font->addFeature(feature("ss01", "sub a by a.ss01;"));
    auto cls = std::make_shared<KWClass>();
    cls->name = "Uppercase";
    cls->code = "A B C";
    font->addClass(cls);
    return font;
  };
  auto makeRight = [] {
    auto font = std::make_shared<KWFont>();
    // The right font changes liga's code, has a disabled empty calt where the left has kern, and
    // keeps ss01 the same. Its class has fewer glyphs and is automatic. Both list keys are run in
    // both directions.
    font->addFeature(feature("liga", "sub f l by fl;"));
    auto disabled = feature("calt", "");
    disabled->disabled = true;
    font->addFeature(disabled);
    font->addFeature(feature("ss01", "sub a by a.ss01;"));
    auto cls = std::make_shared<KWClass>();
    cls->name = "Uppercase";
    cls->code = "A B";
    cls->automatic = true;
    font->addClass(cls);
    return font;
  };
  for (const char* key : {"features", "classes"})
    for (bool commit : {true, false}) {
      SCOPED_TRACE(std::string(key) + (commit ? " commit" : " discard"));
      auto left = makeLeft(), right = makeRight();
      KWDifferenceList nodes = compareFontKey(key, left, right);
      ASSERT_FALSE(nodes.empty());
      commit ? test::useLeftAll(nodes) : test::useRightAll(nodes);
      EXPECT_TRUE(compareFontKey(key, left, right).empty());
    }
}

// Builds a font with wght and wdth axes and one instance whose axis values are set by axis id.
std::shared_ptr<KWFont> fontWithInstance(const char* name, double weight, double width) {
  auto font = std::make_shared<KWFont>();
  for (const char* id : {"wght", "wdth"}) {
    auto axis = std::make_shared<KWAxis>();
    axis->axisId = id;
    axis->name = id;
    font->addAxis(axis);
  }
  auto instance = std::make_shared<KWInstance>();
  instance->name = name;
  instance->setAxisValueValue("wght", weight);
  instance->setAxisValueValue("wdth", width);
  font->addInstance(instance);
  return font;
}

KWDifferenceList compareInstances(const std::shared_ptr<KWFont>& left,
                                  const std::shared_ptr<KWFont>& right) {
  return KWDifferenceInstanceClass::shared().differenceForKey(std::string("instances"), left,
                                                              right);
}

TEST(KWDifferenceInstance, RenamedInstanceAtNearlyTheSamePositionIsComparedKeyByKey) {
  auto left = fontWithInstance("Book", 400.5, 100);
  auto right = fontWithInstance("Regular", 400, 100.9);
  // Positions 0.5 and 0.9 apart still pair the two instances despite their different names. The
  // group is titled with the left name.
  KWDifferenceList nodes = compareInstances(left, right);
  ASSERT_EQ(nodes.size(), 1u);
  auto group = std::dynamic_pointer_cast<KWDifferenceGroup>(nodes[0]);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->title(), "Book");
  // "name" differs, and both axis values by more than an info value's tolerance.
  EXPECT_EQ(titles(*group->children()), (std::vector<std::string>{"name", "Axesvalues"}));
  // The instance table holds 14 keys.
  EXPECT_EQ(KWDifferenceInstanceClass::shared().classesForClass(nullptr)->size(), 14u);

  // Further apart on one axis: not the same instance.
  nodes =
      compareInstances(fontWithInstance("Book", 400, 100), fontWithInstance("Regular", 401, 100));
  ASSERT_EQ(nodes.size(), 2u);
}

TEST(KWDifferenceInstance, ApplyingEveryNodeMakesTheInstancesEqual) {
  auto makeLeft = [] {
    auto font = fontWithInstance("Bold", 700, 100);
    auto instance = font->instances()[0];
    instance->isBold = true;
    instance->weightClass = "Bold";
    instance->instanceInterpolations = Value::Dictionary{{"m1", 0.3}, {"m2", 0.7}};
    auto parameter = std::make_shared<KWCustomParameter>();
    parameter->name = "panose";
    parameter->value = Value::List{2, 0, 5};
    instance->addCustomParameter(parameter);
    return font;
  };
  auto makeRight = [] {
    // The same name "Bold" with wght 700 against 690 still gives a single node at 798.
    auto font = fontWithInstance("Bold", 690, 100);
    auto instance = font->instances()[0];
    instance->exports = false;
    instance->instanceInterpolations = Value::Dictionary{{"m1", 0.5}};
    auto parameter = std::make_shared<KWCustomParameter>();
    parameter->name = "panose";
    parameter->value = Value::List{2, 0, 6, 1};
    instance->addCustomParameter(parameter);
    return font;
  };
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "discard");
    auto left = makeLeft(), right = makeRight();
    KWDifferenceList nodes = compareInstances(left, right);
    ASSERT_EQ(nodes.size(), 1u);
    commit ? test::useLeftAll(nodes) : test::useRightAll(nodes);
    EXPECT_TRUE(compareInstances(left, right).empty());
    // The wght value ends as the chosen side's value.
    EXPECT_EQ(right->instances()[0]->axisValueValueForId("wght"), commit ? 700 : 690);
  }
}

} // namespace
} // namespace kw
