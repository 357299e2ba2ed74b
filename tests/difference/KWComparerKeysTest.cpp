// The keys the comparers look at, read from their own tables: each must name a property of the
// model class it is used for, or the comparison silently compares nothing under that key.

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceFeatures.h"
#include "difference/KWDifferenceFontMaster.h"
#include "difference/KWDifferenceGlyph.h"
#include "difference/KWDifferenceInstance.h"
#include "difference/KWDifferenceLayer.h"
#include "difference/KWDifferenceShapes.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWClass.h"
#include "model/KWComponent.h"
#include "model/KWFeature.h"
#include "model/KWFeaturePrefix.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWInstance.h"
#include "model/KWPath.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// Each case pairs a comparer with a default-constructed object of a class it handles;
// classesForClass looks up the key table for that object's class info.
TEST(KWComparerKeys, EveryKeyTheComparersNameExists) {
  struct Case {
    const KWDifferenceObjectsClass& comparer;
    KWObjectRef object;
  };
  const Case cases[] = {
      {KWDifferenceGlyphClass::shared(), std::make_shared<KWGlyph>()},
      {KWDifferenceLayerClass::shared(), std::make_shared<KWLayer>()},
      {KWDifferenceLayerClass::shared(), std::make_shared<KWBackgroundLayer>()},
      {KWDifferenceShapesClass::shared(), std::make_shared<KWPath>()},
      {KWDifferenceShapesClass::shared(), std::make_shared<KWComponent>()},
      {KWDifferenceFontMasterClass::shared(), std::make_shared<KWFontMaster>()},
      {KWDifferenceInstanceClass::shared(), std::make_shared<KWInstance>()},
      {KWDifferenceFeaturesClass::shared(), std::make_shared<KWFeature>()},
      {KWDifferenceFeaturesClass::shared(), std::make_shared<KWClass>()},
      {KWDifferenceFeaturesClass::shared(), std::make_shared<KWFeaturePrefix>()},
  };
  // A table must be non-empty, and the object must answer to every key in it through hasKey; the
  // marker beside each key is not checked.
  auto expectKeys = [](const KWKeyTable& table, const KWObject& object) {
    EXPECT_FALSE(table.empty()) << object.className();
    for (const auto& [key, marker] : table)
      EXPECT_TRUE(object.hasKey(key)) << object.className() << "." << key;
  };
  for (const Case& c : cases) {
    const KWKeyTable* table = c.comparer.classesForClass(&c.object->classInfo());
    // A class with no table at all stops the test here, naming the class.
    ASSERT_TRUE(table) << c.object->className();
    expectKeys(*table, *c.object);
  }
  // The font-level keys come from a table of their own and are checked against a default KWFont.
  expectKeys(KWCompareFonts::fontKeys(), KWFont());
}

} // namespace
} // namespace kw
