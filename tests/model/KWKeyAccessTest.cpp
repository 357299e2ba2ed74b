/*
 * Tests key-value access across the model classes. Each written value must read back, and writing
 * an absent Value must reset the key to its default. Unknown keys are refused, a read-only key
 * rejects writes, and every key named by the whole-object comparisons must exist. Further tests
 * cover class inheritance through isKindOfClass, equality that ignores parent links, and reading
 * anchors and layers as dictionaries keyed by name and by id. The round-trip cases run from a
 * table of RoundTrip entries, each building a fresh object.
 */
#include "KWModelFixtures.h"
#include "model/KWAlignmentZone.h"
#include "model/KWAnchor.h"
#include "model/KWBackgroundImage.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWFeature.h"
#include "model/KWGuide.h"
#include "model/KWHint.h"
#include "model/KWInstance.h"
#include "model/KWMetric.h"

#include <functional>
#include <gtest/gtest.h>

namespace kw {
namespace {

using test::makeFont;

// One round-trip case. make builds a new object each time, so a value written in one case cannot
// carry into the next.
struct RoundTrip {
  const char* what;
  std::function<KWObjectRef()> make;
  const char* key;
  Value value;
  Value cleared; // what the key reads after writing an absent value
};

// The cleared column shows that defaults depend on the key: text, dictionaries and dates clear to
// an absent Value, indexes to KWNotFound, flags to false, scales to (1, 1), positions to the
// origin and numbers to 0.
TEST(KWKeyAccess, WrittenValuesReadBackAndAbsentClears) {
  auto glyph = [] { return KWObjectRef(std::make_shared<KWGlyph>("A")); };
  auto layer = [] { return KWObjectRef(std::make_shared<KWLayer>()); };
  auto hint = [] { return KWObjectRef(std::make_shared<KWHint>()); };
  auto component = [] { return KWObjectRef(std::make_shared<KWComponent>()); };
  auto font = [] { return KWObjectRef(std::make_shared<KWFont>()); };
  auto master = [] { return KWObjectRef(std::make_shared<KWFontMaster>()); };
  auto instance = [] { return KWObjectRef(std::make_shared<KWInstance>()); };
  auto guide = [] { return KWObjectRef(std::make_shared<KWGuide>()); };
  auto image = [] { return KWObjectRef(std::make_shared<KWBackgroundImage>()); };
  Value::Dictionary dict{{"a", 1}, {"b", "x"}};
  KWColor red{{1, 0, 0, 1}};
  RoundTrip cases[] = {
      {"glyph name", glyph, "name", "B", Value()},
      {"glyph unicodes", glyph, "unicodes", Value::orderedSet({"0041", "00C0"}), Value()},
      {"glyph colorIndex", glyph, "colorIndex", 3, Value(KWNotFound)},
      {"glyph export", glyph, "export", false, false},
      {"glyph lastChange", glyph, "lastChange", KWDate{1000}, Value()},
      {"glyph userData", glyph, "userData", dict, Value()},
      {"glyph color", glyph, "color", red, Value()},
      {"glyph kerning group", glyph, "rightKerningGroup", "H", Value()},
      {"layer width", layer, "width", 512.5, 0.0},
      {"layer colorIndex", layer, "colorIndex", 2, Value(KWNotFound)},
      {"layer partSelection", layer, "partSelection", dict, Value()},
      {"layer metrics key", layer, "leftMetricsKey", "=H", Value()},
      {"hint originIndex", hint, "originIndex", Value::List{1, 4}, Value()},
      {"hint stem", hint, "stem", 2, Value(KWNotFound)},
      {"hint scale", hint, "scale", KWPoint{0.5, 2}, KWPoint{1, 1}},
      {"hint settings", hint, "settings", dict, Value()},
      {"component scale", component, "scale", KWPoint{0.75, 1}, KWPoint{1, 1}},
      {"component position", component, "position", KWPoint{10, -20}, KWPoint{}},
      {"component angle", component, "angle", 30.0, 0.0},
      {"component pieceSettings", component, "pieceSettings", dict, Value()},
      {"font unitsPerEm", font, "unitsPerEm", 2048, 0},
      {"font date", font, "date", KWDate{5}, Value()},
      {"font displayStrings", font, "displayStrings", Value::List{"HOH", "non"}, Value()},
      {"master visible", master, "visible", false, false},
      {"master iconName", master, "iconName", "Bold", Value()},
      {"instance interpolations", instance, "instanceInterpolations", dict, Value()},
      {"instance weightClass", instance, "weightClass", "Bold", Value()},
      {"guide showMeasurement", guide, "showMeasurement", true, false},
      {"guide filter", guide, "filter", "name like 'a*'", Value()},
      {"image imagePath", image, "imagePath", "/tmp/scan.png", Value()},
  };
  for (const auto& c : cases) {
    KWObjectRef object = c.make();
    // The key must exist, so a wrong key name fails at this line and not later as a value
    // mismatch.
    ASSERT_TRUE(object->hasKey(c.key)) << c.what;
    EXPECT_TRUE(object->setValueForKey(c.value, c.key)) << c.what;
    EXPECT_EQ(object->valueForKey(c.key), c.value) << c.what;
    // Writing an absent Value also reports success, since clearing is a valid write.
    EXPECT_TRUE(object->setValueForKey(Value(), c.key)) << c.what;
    EXPECT_EQ(object->valueForKey(c.key), c.cleared) << c.what;
  }
}

TEST(KWKeyAccess, LayerColorIndexClearAlsoClearsColour) {
  KWLayer layer;
  layer.color = KWColor{{0.5, 1}};
  layer.colorIndex = 4;
  // Clearing colorIndex also empties the optional colour.
  layer.setValueForKey(Value(), "colorIndex");
  EXPECT_EQ(layer.colorIndex, KWNotFound);
  EXPECT_FALSE(layer.color.has_value());
}

TEST(KWKeyAccess, UnknownAndReadOnlyKeys) {
  auto layer = std::make_shared<KWLayer>();
  EXPECT_TRUE(layer->valueForKey("noSuchKey").isAbsent());
  EXPECT_FALSE(layer->setValueForKey(1, "noSuchKey"));
  // bounds is a known key, but writing to it is refused.
  EXPECT_FALSE(layer->setValueForKey(KWRect{}, "bounds"));
  // An unknown key yields a proxy that reports itself as not valid.
  EXPECT_FALSE(layer->mutableArrayValueForKey("noSuchKey").isValid());
}

// The comparers' own key tables are checked against the model in tests/difference; these
// classes are compared whole, by the keys their equality and display read.
TEST(KWKeyAccess, EveryKeyTheWholeObjectComparisonsNameExists) {
  // Each class is paired with the keys its equality and display read; a missing key fails with the
  // class name and the key.
  struct Keys {
    KWObjectRef object;
    std::vector<const char*> keys;
  } tables[] = {
      {std::make_shared<KWHint>(),
       {"type", "horizontal", "originIndex", "targetIndex", "otherIndex1", "otherIndex2", "origin",
        "width", "stem", "options", "settings", "scale", "name"}},
      {std::make_shared<KWGuide>(),
       {"position", "angle", "orientation", "locked", "showMeasurement", "name", "filter"}},
      {std::make_shared<KWBackgroundImage>(),
       {"imagePath", "alpha", "locked", "position", "scale", "angle", "slantHorizontal",
        "slantVertical"}},
  };
  for (const auto& t : tables)
    for (const char* key : t.keys)
      EXPECT_TRUE(t.object->hasKey(key)) << t.object->className() << "." << key;
}

TEST(KWKeyAccess, ClassChains) {
  EXPECT_TRUE(KWBackgroundLayer().isKindOfClass(KWLayer::staticClassInfo()));
  EXPECT_FALSE(KWLayer().isKindOfClass(KWBackgroundLayer::staticClassInfo()));
  // A component is both a transformable element and a shape, while a path is only a shape.
  EXPECT_TRUE(KWComponent().isKindOfClass(KWTransformableElement::staticClassInfo()));
  EXPECT_TRUE(KWComponent().isKindOfClass(KWShape::staticClassInfo()));
  EXPECT_TRUE(KWPath().isKindOfClass(KWShape::staticClassInfo()));
  EXPECT_FALSE(KWPath().isKindOfClass(KWTransformableElement::staticClassInfo()));
  EXPECT_STREQ(KWBackgroundLayer().className(), "KWBackgroundLayer");
  EXPECT_EQ(KWPath().valueForKey("shapeType"), Value(2));
}

TEST(KWKeyAccess, ParentLinksStayOutOfEquality) {
  auto font = makeFont();
  auto layer = test::addGlyph(*font, "A");
  // The copy has no glyph while the original does, yet isEqual holds, so the glyph link is left
  // out of equality.
  auto loose = std::static_pointer_cast<KWLayer>(layer->copy());
  EXPECT_EQ(loose->glyph(), nullptr);
  EXPECT_NE(layer->glyph(), nullptr);
  EXPECT_TRUE(layer->isEqual(*loose));
  // A master copy compares equal to its source even though only the source is linked to the font.
  EXPECT_TRUE(font->fontMasters()[0]->isEqual(*font->fontMasters()[0]->copy()));
}

TEST(KWKeyAccess, LayerAnchorsReadAsDictionaryByName) {
  auto layer = std::make_shared<KWLayer>();
  layer->addAnchor(std::make_shared<KWAnchor>("top", KWPoint{250, 700}));
  layer->addAnchor(std::make_shared<KWAnchor>("bottom", KWPoint{250, 0}));
  // The later "top" anchor replaces the first one of that name, so the layer keeps two anchors.
  layer->addAnchor(std::make_shared<KWAnchor>("top", KWPoint{260, 710})); // replaces
  Value anchors = layer->valueForKey("anchors");
  ASSERT_EQ(anchors.count(), 2u);
  // "top" here is the replacing anchor, at (260, 710).
  auto top = anchors.valueForDictionaryKey("top")->objectAs<KWAnchor>();
  EXPECT_EQ(top->position, (KWPoint{260, 710}));
  EXPECT_EQ(top->layer(), layer);
  layer->removeAnchorWithName("top");
  // Removing a name that is not present does nothing.
  layer->removeAnchorWithName("missing");
  EXPECT_EQ(layer->countOfAnchors(), 1u);
  // Removing an anchor clears its layer link.
  EXPECT_EQ(top->layer(), nullptr);

  auto other = std::make_shared<KWLayer>();
  // Writing the name dictionary into another layer adds both anchors and links them to that layer.
  other->setValueForKey(anchors, "anchors");
  EXPECT_EQ(other->countOfAnchors(), 2u);
  EXPECT_EQ(other->anchorForName("bottom")->layer(), other);
}

TEST(KWKeyAccess, GlyphLayersReadAsDictionaryById) {
  auto glyph = std::make_shared<KWGlyph>("a");
  auto l1 = std::make_shared<KWLayer>();
  auto l2 = std::make_shared<KWLayer>();
  // setLayer stores the layer under the given id and also sets its layerId and its link to the
  // glyph.
  glyph->setLayer(l1, "m2");
  glyph->setLayer(l2, "m1");
  Value layers = glyph->valueForKey("layers");
  EXPECT_EQ(layers.valueForDictionaryKey("m1")->objectValue(), l2);
  EXPECT_EQ(l2->layerId, "m1");
  EXPECT_EQ(l2->glyph(), glyph);
  // Insertion order is the enumeration order.
  EXPECT_EQ(glyph->layers()[0], l1);
  auto replacement = std::make_shared<KWLayer>();
  // Replacing "m2" keeps its slot at index 0 and clears the old layer's glyph link.
  glyph->setLayer(replacement, "m2");
  EXPECT_EQ(glyph->layers()[0], replacement);
  EXPECT_EQ(l1->glyph(), nullptr);
  glyph->removeLayerForId("m2");
  // Removing an id that is not present does nothing, so one layer remains.
  glyph->removeLayerForId("missing");
  EXPECT_EQ(glyph->countOfLayers(), 1u);
}

} // namespace
} // namespace kw
