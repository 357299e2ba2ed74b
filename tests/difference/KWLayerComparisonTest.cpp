// Layer comparison: outline result codes, width and side-bearing lines, backgrounds, pair labels.

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceLayer.h"
#include "difference/KWModelSemantics.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWModelFixtures.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

using test::line;
using test::makeComponent;
using test::makePath;
using test::makeRect;

class LayerComparison : public ::testing::Test {
protected:
  static std::shared_ptr<KWLayer> layer(std::string name = "Regular", double width = 600) {
    auto l = std::make_shared<KWLayer>();
    l->name = std::move(name);
    l->width = width;
    l->layerId = "m1";
    l->associatedMasterId = "m1";
    return l;
  }

  static std::vector<std::string> titles(const KWDifferenceList& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes)
      out.push_back(n->title().value_or("(null)"));
    return out;
  }
  static std::vector<std::string> childTitles(const KWDifferenceRef& group) {
    return group && group->children() ? titles(*group->children()) : std::vector<std::string>{};
  }
};

// Cases pin the start-node choice: the smallest x wins, ties go to the greater y, then to the
// earlier index, and an empty path gives -1. In the last case, 5 and 5.000005 differ by 5e-6,
// which is under 1e-5, so they count as equal x, and y 3 beats y 0 to pick index 1.
TEST_F(LayerComparison, FindStartNodePicksLeftmostThenUpperThenEarlier) {
  struct Case {
    const char* what;
    std::vector<KWNodeData> nodes;
    int64_t start;
  } cases[] = {
      {"no nodes", {}, -1},
      {"leftmost", {line(10, 0), line(5, 0), line(7, 3)}, 1},
      {"equal x, greater y wins", {line(5, 0), line(5, 9), line(8, 0)}, 1},
      {"equal x and y: earlier", {line(5, 4), line(5, 4)}, 0},
      {"x within 1e-5 counts as equal", {line(5, 0), line(5.000005, 3)}, 1},
  };
  for (const Case& c : cases) {
    KWPath path;
    path.nodes = c.nodes;
    EXPECT_EQ(KWDifferenceLayerClass::findStartNode(path), c.start) << c.what;
  }
}

// Each edit changes only the left layer. The thresholds read from these cases are: a 0.005 nudge
// is equal, 0.02 is moved, and two nodes moved 1.5 each (3 in total, over 2) is moved far. A
// uniform shift of 10 is only moved, even though its per-node total is far above 2.
TEST_F(LayerComparison, OutlineResultCodes) {
  struct Case {
    const char* what;
    std::function<void(KWLayer&)> edit;
    unsigned result;
  } cases[] = {
      {"unchanged", [](KWLayer&) {}, KWOutlinesEqual},
      {"node moved by 0.005 is noise",
       [](KWLayer& l) { std::static_pointer_cast<KWPath>(l.shapes()[0])->nodes[1].x += 0.005; },
       KWOutlinesEqual},
      {"node moved by 0.02",
       [](KWLayer& l) { std::static_pointer_cast<KWPath>(l.shapes()[0])->nodes[1].x += 0.02; },
       KWOutlinesMoved},
      {"nodes moved by more than 2 in total",
       [](KWLayer& l) {
         auto p = std::static_pointer_cast<KWPath>(l.shapes()[0]);
         p->nodes[1].x += 1.5;
         p->nodes[2].x += 1.5;
       },
       KWOutlinesMovedFar},
      {"whole outline moved",
       [](KWLayer& l) {
         // Shapes in this fixture are paths or components, so a component is moved through its
         // offset and the whole layer translates together.
         for (auto& s : l.shapes())
           if (auto p = std::dynamic_pointer_cast<KWPath>(s))
             for (auto& n : p->nodes)
               n.x += 10;
           else
             std::static_pointer_cast<KWComponent>(s)->offset.x += 10;
       },
       KWOutlinesMoved},
      {"node added",
       [](KWLayer& l) {
         std::static_pointer_cast<KWPath>(l.shapes()[0])->nodes.push_back(line(1, 1));
       },
       KWOutlinesStructure},
      {"component scaled",
       [](KWLayer& l) {
         std::static_pointer_cast<KWComponent>(l.shapes()[1])->scale = {0.9, 0.9};
       },
       KWOutlinesStructure},
      {"component rotated",
       [](KWLayer& l) { std::static_pointer_cast<KWComponent>(l.shapes()[1])->angle = 0.5; },
       KWOutlinesStructure},
      {"start node rotated, same points",
       [](KWLayer& l) {
         auto p = std::static_pointer_cast<KWPath>(l.shapes()[0]);
         // Makes node 2 the first node while keeping the same closed outline, so the result must
         // not depend on which node the path lists first.
         std::rotate(p->nodes.begin(), p->nodes.begin() + 2, p->nodes.end());
       },
       KWOutlinesEqual},
  };
  for (const Case& c : cases) {
    // A fresh layer per case keeps one case's edits from leaking into the next, and the copy is
    // taken before the edit so right keeps the original.
    auto left = layer();
    left->addShape(makeRect(50, 0, 400, 700));
    left->addShape(makeComponent("acute", {100, 0}));
    auto right = std::static_pointer_cast<KWLayer>(left->copy());
    c.edit(*left);
    EXPECT_EQ(KWDifferenceLayerClass::compareOutlines(left.get(), right.get()), c.result) << c.what;
  }
}

// A missing layer on either side counts as a structure change, never as equal or moved.
TEST_F(LayerComparison, MissingLayerIsAStructureChange) {
  auto l = layer();
  EXPECT_EQ(KWDifferenceLayerClass::compareOutlines(l.get(), nullptr), KWOutlinesStructure);
  EXPECT_EQ(KWDifferenceLayerClass::compareOutlines(nullptr, l.get()), KWOutlinesStructure);
}

TEST_F(LayerComparison, AverageShiftReceivesTheTotalOfTheLastPass) {
  auto left = layer();
  left->addShape(makeRect(0, 0, 100, 100));
  auto right = std::static_pointer_cast<KWLayer>(left->copy());
  std::static_pointer_cast<KWPath>(left->shapes()[0])->nodes[2].y += 3;
  // Starting at -1 proves compareOutlines wrote the value rather than leaving it untouched.
  double shift = -1;
  // Moving one node of the 100-unit square up by 3 is a total of 3, which is over 2, so the result
  // is moved far.
  EXPECT_EQ(KWDifferenceLayerClass::compareOutlines(left.get(), right.get(), &shift),
            KWOutlinesMovedFar);
  // Second pass, relative to the bounds (unchanged origin): one node 3 units away.
  EXPECT_NEAR(shift, 3.0, 1e-6);
}

// The rect spans 50..450 in a 600 width: LSB goes from 50 to 60 and RSB from 150 (600 - 450) to
// 140. The width itself is unchanged, so no Width row appears.
TEST_F(LayerComparison, WholeOutlineMoveGivesSideBearingLinesButNoWidth) {
  auto left = layer();
  left->addShape(makeRect(50, 0, 400, 700));
  auto right = std::static_pointer_cast<KWLayer>(left->copy());
  for (auto& n : std::static_pointer_cast<KWPath>(left->shapes()[0])->nodes)
    n.x += 10;
  KWDifferenceList result = KWDifferenceLayerClass::compareLayer(left, right);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0]->title(), "LAYER (Regular)");
  // The side-bearing lines, then the moved points themselves.
  EXPECT_EQ(childTitles(result[0]),
            (std::vector<std::string>{"60.00 LSB 50.00", "140.00 RSB 150.00", "Shapes"}));
  EXPECT_EQ(result[0]->children()->at(0)->type(), KWDifferenceTypeInformational);
  EXPECT_EQ(result[0]->children()->at(1)->type(), KWDifferenceTypeInformational);
}

// A 0.0005 width difference is below the width tolerance and 0.002 is above it. Only the names
// differ otherwise, so the first case lists just the name row.
TEST_F(LayerComparison, WidthToleranceAndSideBearingsOnlyWithAChange) {
  struct Case {
    double delta;
    std::vector<std::string> titles;
  } cases[] = {
      {0.0005, {"name"}},
      // An empty layer's right side bearing is its width.
      {0.002, {"Width", "600.00 RSB 600.00", "name"}},
  };
  for (const Case& c : cases) {
    auto left = layer("Regular", 600 + c.delta);
    auto right = layer("Other", 600);
    KWDifferenceList result = KWDifferenceLayerClass::compareLayer(left, right);
    ASSERT_EQ(result.size(), 1u) << c.delta;
    EXPECT_EQ(result[0]->title(), "LAYER (Regular, Other)");
    EXPECT_EQ(childTitles(result[0]), c.titles) << c.delta;
    // Three titles mark the case where the width changed.
    if (c.titles.size() == 3) {
      auto width = std::dynamic_pointer_cast<KWDifferenceKeyValue>(result[0]->children()->at(0));
      ASSERT_TRUE(width);
      EXPECT_EQ(width->type(), KWDifferenceTypeWidth);
      EXPECT_EQ(width->key(), "width");
      EXPECT_EQ(width->change(), KWChangeChange);
      EXPECT_EQ(width->leftValueDisplayString(), "600.00");
      // Applying it commits the width.
      width->useLeft();
      EXPECT_DOUBLE_EQ(right->width, 600 + c.delta);
    }
  }
}

TEST_F(LayerComparison, EqualLayersStillGetTheKeyedComparison) {
  auto left = layer();
  auto right = layer();
  // The keyed comparison still runs when the layers are otherwise equal, so this key alone yields
  // a group.
  left->leftMetricsKey = "=H"; // not part of layer equality
  KWDifferenceList result = KWDifferenceLayerClass::compareLayer(left, right);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(childTitles(result[0]), (std::vector<std::string>{"leftMetricsKey"}));
  // Two default layers produce no group at all, not an empty one.
  EXPECT_TRUE(KWDifferenceLayerClass::compareLayer(layer(), layer()).empty());
}

// The component's base is not resolved, so scaling it leaves the layer bounds and side bearings as
// they were.
TEST_F(LayerComparison, ComponentScaleChangeComparesSideBearings) {
  auto left = layer();
  left->addShape(makeRect(50, 0, 100, 100));
  left->addShape(makeComponent("missing-base"));
  auto right = std::static_pointer_cast<KWLayer>(left->copy());
  std::static_pointer_cast<KWComponent>(left->shapes()[1])->scale = {0.9, 0.9};
  // Unresolved components do not move the bounds: no side bearing changes, so only the shapes
  // entry remains, but the comparison must have looked (structure result).
  EXPECT_EQ(KWDifferenceLayerClass::compareOutlines(left.get(), right.get()), KWOutlinesStructure);
  KWDifferenceList result = KWDifferenceLayerClass::compareLayer(left, right);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(childTitles(result[0]), (std::vector<std::string>{"Shapes"}));
}

// Both sides get a background so that their contents are compared, not the presence of a
// background.
TEST_F(LayerComparison, BackgroundOnlyChangeIsTheSingleEntry) {
  auto left = layer();
  auto right = layer();
  left->setBackground(std::make_shared<KWBackgroundLayer>());
  right->setBackground(std::make_shared<KWBackgroundLayer>());
  left->background()->addShape(makeRect(0, 0, 10, 10));
  KWDifferenceList result = KWDifferenceLayerClass::compareLayer(left, right);
  ASSERT_EQ(result.size(), 1u);
  // When only the background differs, its group is returned at the top level, with the left
  // background as its value.
  EXPECT_EQ(result[0]->title(), "Backgound (Regular)");
  EXPECT_EQ(result[0]->key(), "background");
  EXPECT_EQ(result[0]->leftValue().objectValue(), left->background());

  // With a foreground change too, the background group goes inside the layer group.
  left->width = 700;
  result = KWDifferenceLayerClass::compareLayer(left, right);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(childTitles(result[0]).back(), "Backgound (Regular)");
  // The nested background group's parent must be the layer group itself.
  EXPECT_EQ(std::dynamic_pointer_cast<KWDifferenceBase>(result[0]->children()->back()->parent()),
            result[0]);
}

// Comparing background layers must not produce a background row, even when the shapes differ.
TEST_F(LayerComparison, BackgroundLayersHaveNoBackgroundCompared) {
  auto left = std::make_shared<KWBackgroundLayer>();
  auto right = std::make_shared<KWBackgroundLayer>();
  left->addShape(makeRect(0, 0, 10, 10));
  for (const auto& node : KWDifferenceLayerClass::compareLayer(left, right))
    for (const auto& child : *node->children())
      EXPECT_NE(child->key(), "background");
}

// Equal names collapse into one label, and a null side is named as missing on that side.
TEST_F(LayerComparison, PairLabels) {
  auto regular = layer("Regular");
  auto bold = layer("Bold");
  struct Case {
    std::shared_ptr<KWLayer> left, right;
    const char* title;
  } cases[] = {
      {regular, layer("Regular", 700), "LAYER (Regular)"},
      {regular, bold, "LAYER (Regular, Bold)"},
      {nullptr, bold, "LAYER (Missing in Left, Bold)"},
      {regular, nullptr, "LAYER (Regular, Missing in Right)"},
  };
  for (const Case& c : cases) {
    KWDifferenceList result = KWDifferenceLayerClass::compareLayer(c.left, c.right);
    ASSERT_EQ(result.size(), 1u) << c.title;
    EXPECT_EQ(result[0]->title(), c.title);
  }
}

} // namespace
} // namespace kw
