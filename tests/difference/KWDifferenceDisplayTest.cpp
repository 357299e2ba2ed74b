/*
 * Tests how difference nodes turn values into display text, how description() renders a node and
 * its subtree, and how copy() duplicates a node. valueDisplayString is the shared formatter behind
 * the left and right display strings. A non-empty precomputed display text replaces it, and a
 * display-string function registered for a scope overrides an object's description. copy() creates
 * the new node through newInstance, which a subclass must override to keep its class. The copy
 * keeps only identity fields and children.
 */
#include "KWDifferenceTestRecord.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWModelSemantics.h"

#include <gtest/gtest.h>
#include <regex>

namespace kw {
namespace {

using test::makeRecord;

TEST(KWDifferenceKeyValue, ValueDisplayString) {
  // Dictionaries list their entries in key order whatever the insertion order, so {b, a} shows as
  // "a : 1, b : 2". Their values are formatted recursively, so an empty string inside still shows
  // "[empty]". An empty list gives "", unlike the empty string value.
  struct Case {
    Value value;
    std::string expected;
  } cases[] = {
      {Value(), "[not set]"},
      {"", "[empty]"},
      {"Regular", "Regular"},
      {Value(Value::List{1, "a", 2.5}), "1, a, 2.5"},
      {Value(Value::List{}), ""},
      {Value(Value::Dictionary{{"b", 2}, {"a", 1}}), "a : 1, b : 2"},
      {Value(Value::Dictionary{{"k", ""}}), "k : [empty]"},
      {Value(Value::Dictionary{{"k", Value::Dictionary{{"x", 1}}}}), "k : x : 1"},
      {0.5, "0.5"},
  };
  // One default node formats every case.
  KWDifferenceKeyValue node;
  for (const Case& c : cases)
    EXPECT_EQ(node.valueDisplayString(c.value), c.expected) << c.value.description();
}

TEST(KWDifferenceKeyValue, RegisteredDisplayStringsWinOverDescriptions) {
  KWDifferenceKeyValue node;
  node.setKey("sub");
  node.setLeftValue(makeRecord("A"));
  {
    // The function is registered only for this block. Returning nullopt passes the value on to the
    // usual formatting.
    KWScopedDisplayStrings records([](const Value& v) -> std::optional<std::string> {
      if (auto record = v.objectAs<test::TestRecord>())
        return "Record " + record->name.stringValue();
      return std::nullopt;
    });
    EXPECT_EQ(node.leftValueDisplayString(), "Record A");
    // List elements appear by their description, not their display string.
    EXPECT_EQ(node.valueDisplayString(Value::List{makeRecord("B")}).rfind("<TestRecord", 0), 0u);
    std::string text = node.description();
    // The description shows the key with the left display string, and "(null)" for the absent
    // right value.
    EXPECT_NE(text.find("(sub = Record A | (null))"), std::string::npos) << text;
  }
  // The model has no text for the test's own record: its description.
  EXPECT_EQ(node.leftValueDisplayString()->rfind("<TestRecord 0x", 0), 0u);
}

TEST(KWDifferenceKeyValue, PrecomputedDisplayTextUnlessEmpty) {
  KWDifferenceKeyValue node;
  node.setLeftValue(true);
  node.setLeftDisplay("☑️");
  EXPECT_EQ(node.leftValueDisplayString(), "☑️");
  node.setLeftDisplay("");
  // An empty display text counts as none, so the value true is formatted and shows as "1".
  EXPECT_EQ(node.leftValueDisplayString(), "1");
  node.setRightDisplay(std::nullopt);
  // A right side with neither display text nor value shows "[not set]".
  EXPECT_EQ(node.rightValueDisplayString(), "[not set]");
}

TEST(KWDifferenceGroup, DisplaysItsValuesOrNotSet) {
  auto group = KWDifferenceGroup::make("g");
  // Groups format their own left and right values like key/value nodes do.
  group->setLeftValue("Bold");
  EXPECT_EQ(group->leftValueDisplayString(), "Bold");
  EXPECT_EQ(group->rightValueDisplayString(), "[not set]");
}

TEST(KWDifferenceDescription, Lines) {
  auto line = std::make_shared<KWDifferenceBase>();
  line->setTitle("skipped 3");
  // A base line shows an empty mark "( )" followed by its title.
  EXPECT_TRUE(std::regex_match(line->description(),
                               std::regex(R"(<KWDifferenceBase 0x[0-9a-f]+> \( \) skipped 3)")))
      << line->description();

  auto kv = std::make_shared<KWDifferenceKeyValue>("width", Value(), Value(), 500, Value(),
                                                   KWChangeDelete);
  kv->setTitle("width");
  kv->setMarkedState(1);
  // State 1 shows as "(√)". After the title come the key, the left value and the right value, with
  // absent ones written as "(null)".
  EXPECT_TRUE(std::regex_match(
      kv->description(),
      std::regex(
          R"(<KWDifferenceKeyValue 0x[0-9a-f]+> \(√\) width 2 \(width = 500 \| \(null\)\))")))
      << kv->description();

  auto untitled = std::make_shared<KWDifferenceKeyValue>();
  EXPECT_NE(untitled->description().find("> ( ) (null) 0 ((null) = (null) | (null))"),
            std::string::npos)
      << untitled->description();
}

TEST(KWDifferenceDescription, IndentsTheSubtree) {
  auto a = std::make_shared<KWDifferenceKeyValue>();
  a->setTitle("a");
  a->setMarkedState(1);
  auto b = std::make_shared<KWDifferenceKeyValue>();
  b->setTitle("b");
  auto inner = KWDifferenceGroup::make("inner", {a, b});
  auto root = KWDifferenceGroup::make("root", {inner});
  // Removes the addresses so the whole text can be compared exactly.
  auto strip = [](std::string s) { return std::regex_replace(s, std::regex(" 0x[0-9a-f]+"), ""); };
  // Each group's children are a mix of 1 and 0, which shows as "(–)". Every level sits one tab
  // deeper, and every line ends with a newline.
  EXPECT_EQ(strip(root->description()),
            "<KWDifferenceGroup> (–) root\n"
            "\t<KWDifferenceGroup> (–) inner\n"
            "\t\t<KWDifferenceKeyValue> (√) a 0 ((null) = (null) | (null))\n"
            "\t\t<KWDifferenceKeyValue> ( ) b 0 ((null) = (null) | (null))\n");
  // The node's own line gets no tabs; its children start at depth + 1 tabs.
  EXPECT_EQ(strip(root->descriptionIndent(2)),
            "<KWDifferenceGroup> (–) root\n"
            "\t\t\t<KWDifferenceGroup> (–) inner\n"
            "\t\t\t\t<KWDifferenceKeyValue> (√) a 0 ((null) = (null) | (null))\n"
            "\t\t\t\t<KWDifferenceKeyValue> ( ) b 0 ((null) = (null) | (null))\n");
  // A negative depth writes no tabs of its own; one level down the depth is 0 again.
  EXPECT_EQ(strip(root->descriptionIndent(-1)),
            "<KWDifferenceGroup> (–) root\n"
            "<KWDifferenceGroup> (–) inner\n"
            "\t<KWDifferenceKeyValue> (√) a 0 ((null) = (null) | (null))\n"
            "\t<KWDifferenceKeyValue> ( ) b 0 ((null) = (null) | (null))\n");
  // At -5 the children sit at -4 and the grandchildren at -3, so no line gets a tab.
  EXPECT_EQ(strip(root->descriptionIndent(-5)).find('\t'), std::string::npos);
}

// A comparer's node class, to see that copies keep the concrete class.
class ColourNode : public KWDifferenceKeyValue {
protected:
  // This override is what lets copy() return a ColourNode.
  KWDifferenceRef newInstance() const override { return std::make_shared<ColourNode>(); }
};
// ForgetfulNode has no newInstance override, so copying it throws.
class ForgetfulNode : public KWDifferenceKeyValue {};

TEST(KWDifferenceCopy, KeyValueCopyKeepsIdentityFieldsOnly) {
  auto child = std::make_shared<KWDifferenceKeyValue>();
  auto node = std::make_shared<ColourNode>();
  node->setTitle("color");
  node->setType(1);
  node->setKey("color");
  node->setLeftValue("red");
  node->setRightValue("blue");
  node->setChildren(KWDifferenceList{child});
  node->setChange(KWChangeChange);
  node->setLeftObject(makeRecord());
  node->setRightDisplay("Blue");
  node->setMarkedState(1);

  // The copy keeps class, title, type, key, values and children. It drops the change, the objects,
  // the display texts and the mark.
  auto copy = std::dynamic_pointer_cast<ColourNode>(node->copy());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isEqualToDifference(*node));
  EXPECT_EQ(copy->key(), node->key());
  // The children are shared with the original, not duplicated.
  EXPECT_EQ(copy->children()->at(0), child);
  EXPECT_EQ(copy->change(), 0);
  EXPECT_TRUE(copy->leftObject().isAbsent());
  EXPECT_FALSE(copy->rightDisplay());
  EXPECT_EQ(copy->markedState(), 0);

  EXPECT_THROW(std::make_shared<ForgetfulNode>()->copy(), std::logic_error);
}

TEST(KWDifferenceCopy, GroupCopySharesChildrenWhichThenReportToTheCopy) {
  auto left = makeRecord(), right = makeRecord();
  auto a = std::make_shared<KWDifferenceKeyValue>();
  auto b = std::make_shared<KWDifferenceKeyValue>();
  auto original = KWDifferenceGroup::make("Glyphs", {a, b});
  original->setKey("glyphs");
  original->setLeftValue("L");
  original->setLeftObject(left);
  original->setRightObject(right);
  auto root = KWDifferenceGroup::make("Font", {original});

  auto copy = std::dynamic_pointer_cast<KWDifferenceGroup>(original->copy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->title(), "Glyphs");
  EXPECT_EQ(copy->key(), "glyphs");
  EXPECT_EQ(copy->leftValue(), Value("L"));
  EXPECT_TRUE(copy->leftObject().isAbsent());
  EXPECT_TRUE(copy->rightObject().isAbsent());
  EXPECT_EQ(*copy->children(), *original->children());
  // Copying a group re-parents the shared children to the copy.
  EXPECT_EQ(std::dynamic_pointer_cast<KWDifferenceGroup>(a->parent()), copy);

  int copyDids = 0, originalDids = 0;
  auto count = [](int& n) {
    return [&n](const void*, std::string_view, KWObservationPhase phase, const Value&) {
      n += phase == KWObservationPhase::DidChange;
    };
  };
  auto t1 = KWObserve(copy->observationIdentity(), KWMarkedStateKey, count(copyDids));
  auto t2 = KWObserve(original->observationIdentity(), KWMarkedStateKey, count(originalDids));
  // The child's mark is announced only on the copy, its current parent.
  a->setMarkedState(1);
  EXPECT_EQ(copyDids, 1);
  EXPECT_EQ(originalDids, 0);
  // Both still read the shared children.
  EXPECT_EQ(original->markedState(), -1);
  EXPECT_EQ(copy->markedState(), -1);
}

} // namespace
} // namespace kw
