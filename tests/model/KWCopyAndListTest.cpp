/*
 * Tests two model facilities. The first is list proxies from mutableArrayValueForKey, which edit a
 * parent's child list in place and set or clear each child's link back to that parent. The second
 * is copy, which builds deep, independent objects whose children link to the copy while the copy's
 * own parent link stays empty. A last test checks that a font master's metric, stem and axis
 * values follow the font's definitions, and that edits made through the returned value objects
 * stay in the master. Fixtures such as makeFont, addGlyph, makeRect and makeComponent come from
 * the shared test namespace.
 */
#include "KWModelFixtures.h"
#include "model/KWAnchor.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWGuide.h"
#include "model/KWHint.h"
#include "model/KWInstance.h"
#include "model/KWMetric.h"
#include "model/KWStemDefinition.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

using namespace test;

// The "shapes" proxy holds paths and components in one ordered list, while the layer also counts
// each kind separately.
TEST(KWListProxy, ShapesProxyEditsTheLayerAndLinksShapes) {
  auto layer = std::make_shared<KWLayer>();
  KWListProxy shapes = layer->mutableArrayValueForKey("shapes");
  auto path = makeRect(0, 0, 1, 1);
  auto component = makeComponent("a");
  shapes.addObject(Value(path));
  // The component is inserted in front of the path that was added first, so the order becomes
  // component, path.
  shapes.insertObjectAt(Value(component), 0);
  shapes.addObject(Value("not a shape")); // ignored
  // Only the path and the component are kept, so the count is 2.
  ASSERT_EQ(layer->countOfShapes(), 2u);
  EXPECT_EQ(layer->objectInShapesAtIndex(0), component);
  EXPECT_EQ(layer->indexOfObjectInShapes(path.get()), 1);
  EXPECT_EQ(path->layer(), layer);
  EXPECT_EQ(layer->countOfPaths(), 1u);
  EXPECT_EQ(layer->countOfComponents(), 1u);
  // The range (0, 1) covers only the component, so removing it clears its layer link and its index
  // lookup gives KWNotFound.
  shapes.removeObjectsInRange(0, 1);
  EXPECT_EQ(component->layer(), nullptr);
  EXPECT_EQ(layer->indexOfObjectInShapes(component.get()), KWNotFound);
}

// The proxy hands out KWNode objects linked to the path, but writes plain KWNodeData values into
// path->nodes.
TEST(KWListProxy, NodesProxyWritesIntoCompactStorage) {
  auto path = makePath({line(0, 0), line(10, 0)});
  KWListProxy nodes = path->mutableArrayValueForKey("nodes");
  ASSERT_EQ(nodes.count(), 2u);
  auto node = nodes.objectAt(1).objectAs<KWNode>();
  EXPECT_EQ(node->elementString(), "line 10 0");
  EXPECT_EQ(node->path(), path);
  // Inserting at index 1 puts the curve node between the two lines, making three stored nodes.
  nodes.insertObjectAt(Value(std::make_shared<KWNode>(KWNodeData{5, 7.5, KWNodeType::Curve, true})),
                       1);
  EXPECT_EQ(path->nodes[1], (KWNodeData{5, 7.5, KWNodeType::Curve, true}));
  nodes.replaceObjectAt(0, Value(std::make_shared<KWNode>(off(1, 2))));
  EXPECT_EQ(path->nodes[0], off(1, 2));
  // The range (1, 5) reaches past the three stored nodes, yet the test expects node 0 to remain,
  // so removal is clipped at the end of the list.
  nodes.removeObjectsInRange(1, 5);
  EXPECT_EQ(path->nodes.size(), 1u);
  // The node type reads back as the string "offcurve", and elementString joins type and
  // coordinates, so off(1, 2) gives "offcurve 1 2".
  EXPECT_EQ(path->objectInNodesAtIndex(0)->valueForKey("type"), Value("offcurve"));
  EXPECT_EQ(path->objectInNodesAtIndex(0)->elementString(), "offcurve 1 2");
  // A node built straight from data, with no path, still answers key reads.
  EXPECT_EQ(KWNode(curve(3, 4)).valueForKey("elementString"), Value("curve 3 4"));
}

TEST(KWListProxy, MasterGuidesAndFontInstances) {
  auto font = makeFont();
  auto master = font->fontMasters()[0];
  master->mutableArrayValueForKey("guides").addObject(Value(std::make_shared<KWGuide>()));
  EXPECT_EQ(master->guides().size(), 1u);
  auto instance = std::make_shared<KWInstance>();
  font->mutableArrayValueForKey("instances").addObject(Value(instance));
  EXPECT_EQ(instance->font(), font);
  // The key here is the singular "fontMaster"; removing range (0, 1) takes out the only master
  // makeFont made and clears its font link.
  font->mutableArrayValueForKey("fontMaster").removeObjectsInRange(0, 1);
  EXPECT_EQ(master->font(), nullptr);
  EXPECT_TRUE(font->fontMasters().empty());
}

TEST(KWCopy, LayerCopyIsIndependentAndUnlinked) {
  auto font = makeFont();
  auto layer = addGlyph(*font, "a");
  layer->addShape(makeRect(0, 0, 10, 10));
  layer->addAnchor(std::make_shared<KWAnchor>("top", KWPoint{5, 10}));
  layer->addHint(std::make_shared<KWHint>());
  layer->setBackground(std::make_shared<KWBackgroundLayer>());
  layer->background()->addShape(makeRect(0, 0, 1, 1));
  layer->userData = Value::Dictionary{{"k", Value::List{1, 2}}};

  // copy() returns a base-class pointer, hence the cast; the copy of a layer that belongs to a
  // glyph gets no glyph of its own.
  auto copy = std::static_pointer_cast<KWLayer>(layer->copy());
  // The copy is equal while the glyph links differ, so isEqual does not compare the parent link.
  EXPECT_TRUE(copy->isEqual(*layer));
  EXPECT_EQ(copy->glyph(), nullptr);
  EXPECT_EQ(copy->shapes()[0]->layer(), copy);
  EXPECT_EQ(copy->anchors()[0]->layer(), copy);
  EXPECT_EQ(copy->background()->foreground(), copy);

  // Editing the copy's node, anchor and background must leave the original untouched, which shows
  // the children were copied rather than shared.
  std::static_pointer_cast<KWPath>(copy->shapes()[0])->nodes[0].x = 3;
  copy->anchors()[0]->position = {0, 0};
  copy->background()->removeShapeAtIndex(0);
  EXPECT_EQ(std::static_pointer_cast<KWPath>(layer->shapes()[0])->nodes[0].x, 0);
  EXPECT_EQ(layer->anchors()[0]->position, (KWPoint{5, 10}));
  EXPECT_EQ(layer->background()->countOfShapes(), 1u);
  EXPECT_FALSE(copy->isEqual(*layer));
}

TEST(KWCopy, GlyphCopyThinWithAndWithoutLayers) {
  auto font = makeFont();
  addGlyph(*font, "a", {"0061"})->addShape(makeRect(0, 0, 1, 1));
  auto glyph = font->glyphForName("a");
  // With KWGlyphCopyWithLayers the layers are copied and relinked to the new glyph; with 0 only
  // glyph-level data such as unicodes carries over.
  auto full = glyph->copyThin(false, KWGlyphCopyWithLayers);
  auto bare = glyph->copyThin(false, 0);
  EXPECT_EQ(full->font(), nullptr);
  EXPECT_EQ(full->countOfLayers(), 1u);
  EXPECT_EQ(full->layerForId("m1")->glyph(), full);
  // Pointer comparison: the copied layer is a distinct object.
  EXPECT_NE(full->layerForId("m1"), glyph->layerForId("m1"));
  EXPECT_EQ(bare->countOfLayers(), 0u);
  EXPECT_EQ(bare->unicodes(), glyph->unicodes());
  EXPECT_TRUE(full->isEqual(*glyph));
}

TEST(KWCopy, FontCopyHasItsOwnLinksAndLookups) {
  auto font = makeFont();
  addGlyph(*font, "dot")->addShape(makeRect(0, 0, 10, 10));
  addGlyph(*font, "colon")->addShape(makeComponent("dot", {0, 100}));
  // "id-dot" is the id the fixture gave the dot glyph, so this pair kerns dot against itself in
  // master "m1".
  font->setKerningForFontMasterID("m1", "id-dot", "id-dot", -5, 0);
  auto copy = std::static_pointer_cast<KWFont>(font->copy());
  EXPECT_TRUE(copy->isEqual(*font));
  auto colon = copy->glyphForName("colon");
  EXPECT_EQ(colon->font(), copy);
  EXPECT_EQ(copy->fontMasters()[0]->font(), copy);
  // Components of the copy resolve inside the copy.
  copy->glyphForName("dot")->layerForId("m1")->removeShapeAtIndex(0);
  // Emptying dot in the copy empties colon only in the copy, so the copy's component resolves
  // against the copy's dot.
  EXPECT_TRUE(colon->layerForId("m1")->bounds().isEmpty());
  EXPECT_FALSE(font->glyphForName("colon")->layerForId("m1")->bounds().isEmpty());
  // Removing the copy's only pair must leave the original's table, so the kerning tables are not
  // shared.
  copy->removeKerningForFontMasterID("m1", "id-dot", "id-dot", 0);
  EXPECT_NE(font->kerningPairs("m1", 0), nullptr);
}

TEST(KWMasterValues, ValuesFollowTheFontDefinitionsAndEditsStick) {
  auto font = makeFont();
  auto master = font->fontMasters()[0];
  auto xHeight = std::make_shared<KWMetric>();
  xHeight->id = "x";
  xHeight->type = "xHeight";
  auto ascender = std::make_shared<KWMetric>();
  ascender->id = "a";
  ascender->type = "ascender";
  // Ascender is added before xHeight, so metricValues follows that font order even though
  // xHeight's value was written first.
  font->addMetric(ascender);
  font->addMetric(xHeight);
  // valueForMetric returns the master's own value object, so writing position through it changes
  // the master.
  master->valueForMetric(xHeight)->position = 500;
  auto values = master->metricValues();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0]->metricId, "a");
  EXPECT_EQ(values[1]->position, 500);
  values[0]->position = 720; // the value objects are the master's own
  // defaultAscender reads the ascender metric's value object, which was just set to 720.
  EXPECT_EQ(master->defaultAscender(), 720);
  // Read through the key interface, each value object carries a link to its metric definition.
  EXPECT_EQ(master->valueForKey("metricValues").listValue()[1].objectAs<KWMetricValue>()->metric,
            xHeight);

  // Written in font order, untagged values are tied to the definition at their position.
  auto other = std::make_shared<KWFontMaster>();
  font->addFontMaster(other);
  auto first = std::make_shared<KWMetricValue>();
  first->position = 800;
  // The single untagged value sits at position 0, so it binds to ascender, the first metric in
  // font order; the master still reports one value for each of the two metrics.
  other->setValueForKey(Value(Value::List{Value(first)}), "metricValues");
  EXPECT_EQ(other->valueForMetric(ascender), first);
  EXPECT_EQ(other->metricValues().size(), 2u);

  // Stems follow the same pattern: valueForStem gives the master's value object, and the "stems"
  // key lists those objects.
  auto stem = std::make_shared<KWStemDefinition>();
  stem->id = "s";
  font->addStem(stem);
  master->valueForStem(stem)->value = 80;
  EXPECT_EQ(master->valueForKey("stems").listValue()[0].objectAs<KWInfoValue>()->value, 80);

  // Axis values are keyed by axis id; an id never set, such as "wdth", reads 0.
  master->setAxisValueValue("wght", 400);
  EXPECT_EQ(master->axisValueValueForId("wght"), 400);
  EXPECT_EQ(master->axisValueValueForId("wdth"), 0);
  // "axesValues" reads as a dictionary keyed by axis id whose entries are KWInfoValue objects;
  // their position reads back as the double 400.0.
  auto axisValue =
      master->valueForKey("axesValues").valueForDictionaryKey("wght")->objectAs<KWInfoValue>();
  EXPECT_EQ(axisValue->valueForKey("position"), Value(400.0));
}

} // namespace
} // namespace kw
