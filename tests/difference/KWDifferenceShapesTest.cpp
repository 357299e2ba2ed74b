/*
 * Exercises the shared KWDifferenceShapesClass comparer on a layer's "shapes" key. Small helpers
 * build square paths, components and layers, and compareShapes runs the comparer with the left
 * layer first; each test then checks the nodes it returns. The checks cover the key table picked
 * for each shape class, a path facing a component being replaced whole, same-kind shapes split
 * into per-key rows, the text shown for values, unchanged shapes adding no rows, and that applying
 * every node in either direction leaves the two layers equal. Every test builds its own layers, so
 * only the comparer's shared instance is common to all tests.
 */
#include "difference/KWDifferenceShapes.h"

#include "KWComparerTestSupport.h"
#include "difference/KWDifferenceGroup.h"
#include "model/KWComponent.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// Corners are (x,0), (x+10,0), (x+10,10) and (x,10), all Line nodes; square(40) spans x 40 to 50.
// The closed flag lets two paths differ in that key alone.
std::shared_ptr<KWPath> square(double x, bool closed = true) {
  auto path = std::make_shared<KWPath>();
  for (auto [dx, dy] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
    path->nodes.push_back(KWNodeData{x + dx, double(dy), KWNodeType::Line});
  path->closed = closed;
  return path;
}

// With the defaults (origin position, scale 1 by 1), component("A") differs from a customised one
// only in the fields passed here.
std::shared_ptr<KWComponent> component(const char* name, KWPoint position = {},
                                       KWPoint scale = {1, 1}) {
  auto c = std::make_shared<KWComponent>();
  c->componentName = name;
  c->offset = position;
  c->scale = scale;
  return c;
}

std::shared_ptr<KWLayer> layerWith(std::vector<std::shared_ptr<KWShape>> shapes) {
  auto layer = std::make_shared<KWLayer>();
  layer->setShapes(std::move(shapes));
  return layer;
}

// Left is passed first, so useLeft on a returned node writes left content into the right layer.
KWDifferenceList compareShapes(const std::shared_ptr<KWLayer>& left,
                               const std::shared_ptr<KWLayer>& right) {
  return KWDifferenceShapesClass::shared().differenceForKey(std::string("shapes"), left, right);
}

// The path table holds four keys, and its nodes entry is a comparison rather than a plain value;
// the component table holds eleven. A null class gets the very same pointer as KWComponent's
// table.
TEST(KWDifferenceShapes, KeyTablesByTheLeftShapesClass) {
  const auto& cls = KWDifferenceShapesClass::shared();
  const KWKeyTable* path = cls.classesForClass(&KWPath::staticClassInfo());
  const KWKeyTable* comp = cls.classesForClass(&KWComponent::staticClassInfo());
  ASSERT_TRUE(path && comp);
  EXPECT_EQ(path->size(), 4u);
  EXPECT_TRUE(path->at("nodes").isComparison());
  EXPECT_EQ(comp->size(), 11u);
  EXPECT_EQ(comp->at("scale").valueKindName(), "scale");
  EXPECT_EQ(cls.classesForClass(nullptr), comp);
}

// Shapes of different classes at the same index give one whole-shape change node spanning index 0
// on both sides. needsDetails is false, so no per-key rows are made.
TEST(KWDifferenceShapes, APathMatchedWithAComponentIsReplacedWhole) {
  auto left = layerWith({square(0)});
  auto right = layerWith({component("A")});
  KWDifferenceList nodes = compareShapes(left, right);
  ASSERT_EQ(nodes.size(), 1u);
  auto node = std::dynamic_pointer_cast<KWDifferenceShapes>(nodes[0]);
  ASSERT_TRUE(node) << nodes[0]->description();
  EXPECT_EQ(node->change(), KWChangeChange);
  EXPECT_EQ(node->leftRange(), (KWRange{0, 1}));
  EXPECT_EQ(node->rightRange(), (KWRange{0, 1}));
  EXPECT_FALSE(
      KWDifferenceShapesClass::shared().needsDetails(left->shapes()[0], right->shapes()[0]));
  // Applying the left side swaps the right layer's component for the path; the shape count stays
  // at one.
  node->useLeft();
  ASSERT_EQ(right->countOfShapes(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<KWPath>(right->shapes()[0]));
}

// The paths differ only in closed and the components only in position and scale. The result is one
// group per shape, and the path group lists just "closed" because the nodes are equal.
TEST(KWDifferenceShapes, MatchingShapesOfOneKindAreComparedKeyByKey) {
  auto left = layerWith({square(0, false), component("A", {5, 5}, {0.75, 1})});
  auto right = layerWith({square(0, true), component("A")});
  KWDifferenceList nodes = compareShapes(left, right);
  ASSERT_EQ(nodes.size(), 2u);
  auto pathGroup = std::dynamic_pointer_cast<KWDifferenceGroup>(nodes[0]);
  auto componentGroup = std::dynamic_pointer_cast<KWDifferenceGroup>(nodes[1]);
  ASSERT_TRUE(pathGroup && componentGroup);
  EXPECT_EQ(pathGroup->title(), "PATH (0)");
  ASSERT_EQ(pathGroup->children()->size(), 1u);
  EXPECT_EQ((*pathGroup->children())[0]->key(), "closed");

  // Plain values first, each part in key order: position, then scale.
  ASSERT_EQ(componentGroup->children()->size(), 2u);
  const auto& position = (*componentGroup->children())[0];
  const auto& scale = (*componentGroup->children())[1];
  EXPECT_EQ(position->key(), "position");
  EXPECT_EQ(position->leftValueDisplayString(), "(5, 5)");
  EXPECT_EQ(position->rightValueDisplayString(), "(0, 0)");
  EXPECT_EQ(scale->leftValueDisplayString(), "(75%, 100%)");
  EXPECT_EQ(scale->rightValueDisplayString(), "(100%, 100%)");
}

// Alignment -1, 0, 2 and 3 map to words, and any other number is printed as is. Points round to
// three decimals (1.23456 gives 1.235), and an absent point shows as (0, 0). Scales show as
// percentages (0.755 gives 75.5%). An absent string gives no text at all.
TEST(KWDifferenceShapes, DisplayTexts) {
  const auto& cls = KWDifferenceShapesClass::shared();
  struct Case {
    Value value;
    const char* key;
    const char* type;
    std::optional<std::string> text;
  } cases[] = {
      {-1, "alignment", "bool", "Disabled"},
      {0, "alignment", "bool", "Default"},
      {2, "alignment", "bool", "Aligned"},
      {3, "alignment", "bool", "Horizontal"},
      {5, "alignment", "bool", "5"},
      {KWPoint{1.23456, -2}, "position", "point", "(1.235, -2)"},
      {Value(), "position", "point", "(0, 0)"},
      {KWPoint{1, 0.5}, "scale", "scale", "(100%, 50%)"},
      {KWPoint{0.755, 1}, "scale", "scale", "(75.5%, 100%)"},
      {"A", "componentName", "string", "A"},
      {Value(), "anchor", "string", std::nullopt},
  };
  // The key and type are streamed so a failure names its case.
  for (const Case& c : cases)
    EXPECT_EQ(cls.displayForValue(c.value, c.key, c.type), c.text) << c.key << " " << c.type;
}

// Nine equal components with only indexes 1 and 7 changed give exactly two nodes, and neither is
// informational. The five unchanged shapes between them add no context row.
TEST(KWDifferenceShapes, UnchangedShapesBetweenChangesAddNoContext) {
  std::vector<std::shared_ptr<KWShape>> leftShapes, rightShapes;
  for (int i = 0; i < 9; ++i) {
    leftShapes.push_back(component(("c" + std::to_string(i)).c_str()));
    rightShapes.push_back(component(("c" + std::to_string(i)).c_str()));
  }
  std::static_pointer_cast<KWComponent>(leftShapes[1])->angle = 10;
  std::static_pointer_cast<KWComponent>(leftShapes[7])->angle = 20;
  KWDifferenceList nodes = compareShapes(layerWith(leftShapes), layerWith(rightShapes));
  ASSERT_EQ(nodes.size(), 2u);
  for (const auto& node : nodes)
    EXPECT_NE(node->type(), KWDifferenceTypeInformational);
}

// The two sides differ by a moved node, several component fields, a changed component name and
// unequal shape counts (five against four). The lambdas rebuild fresh layers on each pass, so the
// commit pass leaves nothing behind for the discard pass.
TEST(KWDifferenceShapes, ApplyingEveryNodeMakesTheLayersEqual) {
  auto makeLeft = [] {
    auto moved = square(0);
    moved->nodes[2].x = 12;
    auto c = component("B", {3, 4}, {0.5, 0.5});
    c->alignment = -1;
    c->anchor = "top";
    c->pieceSettings = Value::Dictionary{{"w", 1}};
    return layerWith({moved, c, square(40), component("C"), square(100, false)});
  };
  auto makeRight = [] {
    return layerWith({square(0), component("B"), component("X"), square(200)});
  };
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "discard");
    auto left = makeLeft(), right = makeRight();
    KWDifferenceList nodes = compareShapes(left, right);
    ASSERT_FALSE(nodes.empty());
    commit ? test::useLeftAll(nodes) : test::useRightAll(nodes);
    EXPECT_TRUE(compareShapes(left, right).empty());
    // Comparing with a freshly built layer shows the chosen side kept its content rather than both
    // sides meeting somewhere else.
    EXPECT_EQ(left->compareString(), (commit ? makeLeft() : makeRight())->compareString());
    EXPECT_EQ(right->compareString(), left->compareString());
  }
}

} // namespace
} // namespace kw
