/*
 * Tests the rules the difference engine uses to compare and show model objects. Equality leaves
 * ids out. Layers and hints have their own similarity rules. Guides, components, features, colours
 * and parameters get readable display strings, and shapes get titles from their place in the
 * layer. A nil value assigned by key clears a colour index. Each test builds small model objects
 * through local helpers, wraps them in Value, and checks the result of kwIsEqual, kwIsSimilar,
 * kwHasSimilarityTest, kwDisplayString, kwGroupTitle or kwObjectTitle. The last test checks that
 * KWDifferenceKeyValue nodes get their display text and identity from the same engine.
 */
#include "difference/KWModelSemantics.h"

#include "difference/KWDifferenceKeyValue.h"
#include "model/KWAlignmentZone.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWClass.h"
#include "model/KWComponent.h"
#include "model/KWCustomParameter.h"
#include "model/KWFeature.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWGuide.h"
#include "model/KWHint.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// Width is fixed at 500, so two layers from this helper differ only in name and id. The width test
// below changes exactly that one field.
std::shared_ptr<KWLayer> layer(std::string name, std::string id) {
  auto l = std::make_shared<KWLayer>();
  l->name = std::move(name);
  l->layerId = std::move(id);
  l->width = 500;
  return l;
}

TEST(KWModelSemantics, LayerEqualityAndSimilarity) {
  auto a = layer("", "1");
  auto b = layer("", "2");
  EXPECT_TRUE(kwIsEqual(Value(a), Value(b))); // ids take no part
  EXPECT_FALSE(a->isEqual(*b));               // unlike the model's own equality
  // Even a 1e-9 change in width makes the layers unequal, so layer width has no tolerance here,
  // unlike guide angles in the master test.
  b->width = 500 + 1e-9;
  EXPECT_FALSE(kwIsEqual(Value(a), Value(b)));

  // A shared id is enough for similarity, and so is a shared non-empty name. Two empty names with
  // different ids are not similar.
  EXPECT_TRUE(kwIsSimilar(Value(layer("Bold", "m1")), Value(layer("Other", "m1"))));
  EXPECT_TRUE(kwIsSimilar(Value(layer("Bold", "m1")), Value(layer("Bold", "m2"))));
  EXPECT_FALSE(kwIsSimilar(Value(layer("", "m1")), Value(layer("", "m2"))));
  EXPECT_TRUE(kwHasSimilarityTest(Value(layer("", "m1"))));
  // A path has no similarity test at all, while a layer has one whatever its name.
  EXPECT_FALSE(kwHasSimilarityTest(Value(std::make_shared<KWPath>())));
  EXPECT_FALSE(kwIsSimilar(Value(layer("", "m1")), Value()));
}

TEST(KWModelSemantics, NilSafeEquality) {
  // A nil value equals only another nil value, in either order.
  EXPECT_TRUE(kwIsEqual(Value(), Value()));
  EXPECT_FALSE(kwIsEqual(Value(), Value("a")));
  EXPECT_FALSE(kwIsEqual(Value("a"), Value()));
  // The integer 1 equals the double 1.0, so numbers compare by value across kinds.
  EXPECT_TRUE(kwIsEqual(Value(1), Value(1.0)));
  // Lists compare their objects with the engine's rules.
  EXPECT_TRUE(kwIsEqual(Value(Value::List{layer("", "1")}), Value(Value::List{layer("", "2")})));
}

// Width and name differences do not count for background layers; only their contents do, and one
// added path is enough to break equality.
TEST(KWModelSemantics, BackgroundLayerComparesItsOwnContentsOnly) {
  auto a = std::make_shared<KWBackgroundLayer>();
  auto b = std::make_shared<KWBackgroundLayer>();
  b->width = 10;
  b->name = "other";
  EXPECT_TRUE(kwIsEqual(Value(a), Value(b)));
  b->addShape(std::make_shared<KWPath>());
  EXPECT_FALSE(kwIsEqual(Value(a), Value(b)));
}

// Every hint starts with the same origin and target index, so each case below changes one field
// from a common base.
std::shared_ptr<KWHint> hint(int64_t type) {
  auto h = std::make_shared<KWHint>();
  h->type = type;
  h->originIndex = {0, 3};
  h->targetIndex = {0, 5};
  return h;
}

// Which hint fields count depends on the type. For type 1, the origin index decides and the origin
// value does not. Stem counts for type 3 but not for type 5. For type 16, a scale of 1.005 still
// matches, but a different name does not.
TEST(KWModelSemantics, HintEqualityByType) {
  struct Case {
    int64_t type;
    std::function<void(KWHint&)> change;
    bool equal;
  };
  // Each case builds two hints of the given type, changes only the second one, and states whether
  // they should still be equal.
  const std::vector<Case> cases = {
      {1, [](KWHint&) {}, true},
      {1, [](KWHint& h) { h.origin = 5; }, true}, // index decides
      {1,
       [](KWHint& h) {
         h.originIndex = {0, 4};
       },
       false},
      {0,
       [](KWHint& h) {
         h.targetIndex = {1, 1};
       },
       false},
      {3, [](KWHint& h) { h.stem = 2; }, false},
      {5, [](KWHint& h) { h.stem = 2; }, true},
      {16,
       [](KWHint& h) {
         h.scale = {1.005, 1};
       },
       true},
      {16, [](KWHint& h) { h.name = "x"; }, false},
      // Kinds without a rule of their own: equal when everything stored is.
      {2, [](KWHint&) {}, true},
      {2, [](KWHint& h) { h.origin = 5; }, false},
      {7, [](KWHint& h) { h.name = "x"; }, false},
      {0, [](KWHint& h) { h.horizontal = true; }, false},
  };
  for (const Case& c : cases) {
    auto a = hint(c.type);
    auto b = hint(c.type);
    c.change(*b);
    EXPECT_EQ(kwIsEqual(Value(a), Value(b)), c.equal) << "type " << c.type;
  }
  // With both origin indexes cleared, a width difference of only 0.002 already makes two type 0
  // hints unequal.
  auto a = hint(0), b = hint(0);
  a->originIndex.clear();
  b->originIndex.clear();
  b->width = 0.002;
  EXPECT_FALSE(kwIsEqual(Value(a), Value(b)));
  // Hints of the same type are similar, and hints of different types are not.
  EXPECT_TRUE(kwIsSimilar(Value(hint(4)), Value(hint(4))));
  EXPECT_FALSE(kwIsSimilar(Value(hint(4)), Value(hint(5))));
}

TEST(KWModelSemantics, DisplayTexts) {
  // Each guide has the same position, so the cases differ only in angle and orientation. An angle
  // of 0.0005 is shown as no angle at all, while 90 adds "90.00°" and a marker for orientation 1.
  auto guide = [](double angle, int64_t orientation) {
    auto g = std::make_shared<KWGuide>();
    g->position = {10, 20.5};
    g->angle = angle;
    g->orientation = orientation;
    return g;
  };
  // An untouched component still shows its scale. The moved one adds position, angle, anchor and a
  // lock sign, in that order.
  auto component = std::make_shared<KWComponent>();
  component->componentName = "A";
  auto moved = std::make_shared<KWComponent>();
  moved->componentName = "B";
  moved->offset = {10, 0};
  moved->angle = 45;
  moved->anchor = "top";
  moved->locked = true;
  auto cls = std::make_shared<KWClass>();
  cls->name = "Uc";
  // The code is 301 characters long and the expected text holds 300, so display text cuts class
  // code at 300 characters.
  cls->code = std::string(301, 'A');
  auto feature = std::make_shared<KWFeature>();
  feature->tag = "liga";
  // The newline in the code is shown as ↵, keeping the display text on one line.
  feature->code = "sub f i by fi;\nsub f l by fl;";
  auto automatic = std::make_shared<KWFeature>();
  automatic->tag = "ccmp";
  automatic->automatic = true;
  auto zone = std::make_shared<KWAlignmentZone>();
  zone->size = 16;
  auto corner = hint(16);
  // With options 3 and the default scale, this hint is expected to show "{fit, 100%}" after its
  // name.
  corner->options = 3;
  corner->name = "c";
  auto ghost = hint(-1);
  auto stem = hint(3);
  auto closedPath = std::make_shared<KWPath>();
  closedPath->nodes.resize(4);
  auto parameter = std::make_shared<KWCustomParameter>();
  parameter->name = "Axis Mappings";
  // The dictionary is built with key "b" before "a", yet the display text lists "a:1, b:2", so
  // keys come out sorted.
  parameter->value = Value(Value::List{Value(Value::Dictionary{{"b", Value(2)}, {"a", Value(1)}})});
  auto plainParameter = std::make_shared<KWCustomParameter>();
  plainParameter->name = "codePageRanges";
  plainParameter->value = Value(Value::List{Value(1252), Value(1250)});

  // Colour components are scaled to 0–255 and rounded: 0.5 gives 128. Two components read as
  // White(grey, alpha) and four as RGB with alpha.
  const std::vector<std::pair<Value, std::string>> cases = {
      {guide(0.0005, 0), "pos:10 20.5"},
      {guide(90, 1), "pos:10 20.5, 90.00° >"},
      {component, "A scale:1 1"},
      {moved, "B pos:10 0 scale:1 1 angle:45° ⚓:top 🔒"},
      {cls, "Uc: " + std::string(300, 'A')},
      {feature, "liga: sub f i by fi;↵sub f l by fl;"},
      {automatic, "ccmp: (auto)"},
      {zone, "0 – 16"},
      {Value(KWColor{{0.5, 1}}), "White(128, 255)"},
      {Value(KWColor{{1, 0, 0.5, 1}}), "RGB(255, 0, 128, 255)"},
      {corner, "Corner:c [0,3] {fit, 100%}"},
      {ghost, "Ghost top [0,3]"},
      {stem, "TTSnap v [0,3]"},
      {closedPath, "4 nodes, closed"},
      {layer("", "x"), "n/a"},
      {parameter, "Axis Mappings: a:1, b:2"},
      {plainParameter, "codePageRanges: 1252, 1250"},
      {Value(Value::List{Value("a"), Value(KWColor{{0, 1}})}), "[a, White(0, 255)]"},
      {Value(Value::Dictionary{{"k", Value("x\ny")}}), "{k:x↵y}"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(kwDisplayString(value), text) << value.description();
  // A plain string has no display form of its own, so the result is nullopt rather than the
  // string.
  EXPECT_EQ(kwDisplayString(Value("plain")), std::nullopt);
}

// A shape's title carries its index in the layer in parentheses: the path added first is 0, the
// component added second is 1 and also shows its name.
TEST(KWModelSemantics, ShapeGroupTitlesUseTheIndexInTheLayer) {
  auto l = layer("", "m");
  auto path = std::make_shared<KWPath>();
  auto component = std::make_shared<KWComponent>();
  component->componentName = "A";
  l->addShape(path);
  l->addShape(component);
  EXPECT_EQ(kwGroupTitle(Value(path)), "PATH (0)");
  EXPECT_EQ(kwGroupTitle(Value(component)), "COMPONENT (A) (1)");
  EXPECT_EQ(kwObjectTitle(Value(component)), "COMPONENT (A) (1)");
  // An unnamed layer falls back to its class name as its object title.
  EXPECT_EQ(kwObjectTitle(Value(l)), "KWLayer"); // unnamed
}

// The id does not count for master equality, but userData and guides do.
TEST(KWModelSemantics, MasterEquality) {
  auto master = [] {
    auto m = std::make_shared<KWFontMaster>();
    m->id = "m";
    m->name = "Regular";
    return m;
  };
  auto a = master(), b = master();
  EXPECT_TRUE(kwIsEqual(Value(a), Value(b)));
  b->id = "other"; // ids take no part
  EXPECT_TRUE(kwIsEqual(Value(a), Value(b)));
  b->userData = Value(Value::Dictionary{{"k", Value(1)}});
  EXPECT_FALSE(kwIsEqual(Value(a), Value(b)));
  b = master();
  auto g = std::make_shared<KWGuide>();
  g->angle = 0.0005;
  b->addGuide(g);
  // A guide on only one master makes the masters unequal. A default guide on the other restores
  // equality, because angles 0 and 0.0005 differ by less than 0.001.
  EXPECT_FALSE(kwIsEqual(Value(a), Value(b)));
  a->addGuide(std::make_shared<KWGuide>());
  EXPECT_TRUE(kwIsEqual(Value(a), Value(b))); // guide angles within 0.001
}

// Assigning a nil value by the "colorIndex" key resets the index to KWNotFound. On a layer it also
// clears the colour, as the final check shows.
TEST(KWModelSemantics, ClearingTheColourIndexByKey) {
  auto glyph = std::make_shared<KWGlyph>("a");
  glyph->colorIndex = 3;
  glyph->setValueForKey(Value(), "colorIndex");
  EXPECT_EQ(glyph->colorIndex, KWNotFound);
  auto l = layer("", "m");
  l->colorIndex = 2;
  l->color = KWColor{{1, 0, 0, 1}};
  l->setValueForKey(Value(), "colorIndex");
  EXPECT_EQ(l->colorIndex, KWNotFound);
  EXPECT_FALSE(l->color);
}

TEST(KWModelSemantics, NodesUseTheEngineForDisplayAndIdentity) {
  auto a = std::make_shared<KWDifferenceKeyValue>("layer", Value(), Value(), layer("A", "1"),
                                                  Value(), KWChangeDelete);
  auto b = std::make_shared<KWDifferenceKeyValue>("layer", Value(), Value(), layer("A", "2"),
                                                  Value(), KWChangeDelete);
  // A deleted layer's left value is shown by its name, as the engine does.
  EXPECT_EQ(a->leftValueDisplayString(), "A");
  // The two nodes hold layers that differ only in id, and the nodes still count as the same
  // difference.
  EXPECT_TRUE(a->isEqualToDifference(*b)); // equal layers, although the ids differ
  // Lists and dictionaries keep the value cells' own forms.
  EXPECT_EQ(a->valueDisplayString(Value(Value::Dictionary{{"b", Value(2)}, {"a", Value(1)}})),
            "a : 1, b : 2");
}

} // namespace
} // namespace kw
