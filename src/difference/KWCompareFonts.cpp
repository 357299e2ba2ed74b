#include "difference/KWCompareFonts.h"

#include "base/KWLocalization.h"
#include "base/KWProgressCounter.h"
#include "difference/KWDifferenceAxes.h"
#include "difference/KWDifferenceBackground.h"
#include "difference/KWDifferenceDictionary.h"
#include "difference/KWDifferenceFeatures.h"
#include "difference/KWDifferenceFontMaster.h"
#include "difference/KWDifferenceGlyph.h"
#include "difference/KWDifferenceGlyphOrder.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceIds.h"
#include "difference/KWDifferenceInstance.h"
#include "difference/KWDifferenceLayer.h"
#include "difference/KWDifferenceMasterOrder.h"
#include "difference/KWDifferenceMasterPresence.h"
#include "difference/KWDifferenceObjects.h"
#include "difference/KWDifferenceShape.h"
#include "difference/KWFontValue.h"
#include "difference/KWGlyphPairing.h"
#include "difference/KWGroupTitles.h"
#include "difference/KWIdenticalGlyphs.h"
#include "difference/KWMasterPairing.h"
#include "difference/KWModelSemantics.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"

#include <algorithm>

namespace kw {
namespace {

bool skipsIdentical = true;

Value objectOrAbsent(const KWObjectRef& object) {
  return object ? Value(object) : Value();
}

std::optional<std::string> masterNameUI(const std::shared_ptr<KWFontMaster>& master) {
  if (!master)
    return std::nullopt;
  return master->nameUI();
}

std::string masterTitle(const std::shared_ptr<KWFontMaster>& left,
                        const std::shared_ptr<KWFontMaster>& right) {
  std::string master = KWLocalizedString(KWTitleMaster);
  // A master on one side only is named by that side: "Master" alone would not say which.
  if (!left != !right)
    return master + " (" + (left ? left : right)->nameUI() + ")";
  // Two absent masters have equal (absent) names; a model name "" is no name.
  std::string leftName = left ? left->name : std::string();
  std::string rightName = right ? right->name : std::string();
  if (leftName != rightName)
    return master;
  return master + " (" + kwPairLabel(masterNameUI(left), masterNameUI(right)) + ")";
}

std::shared_ptr<KWDifferenceGroup> missingGlyph(const std::string& name, KWRowKind presence,
                                                const Value& leftFont, const Value& rightFont,
                                                const Value& leftMaster, const Value& rightMaster) {
  auto node = std::make_shared<KWDifferenceShape>();
  node->setRowKind(presence);
  node->setTitle(KWLocalizedString(KWRowKindTitle(presence)));
  node->setKey(name);
  node->setLeftObject(leftFont);
  node->setRightObject(rightFont);
  node->setLeftValue(leftMaster);
  node->setRightValue(rightMaster);
  auto group = KWDifferenceGroup::make(name, {std::move(node)});
  group->setType(KWDifferenceTypeGlyph);
  group->setRowKind(KWRowKind::glyph);
  return group;
}

// The layers of `glyph` that belong to the master `masterId` besides its own layer, by layer id.
// The glyph keeps its layers in insertion order, which differs between two versions as soon as a
// layer was added on one side and later copied to the other (it is appended there); ordered by
// id, the same layers line up in both versions.
Value::List extraLayers(const KWGlyph& glyph, const KWLayer* masterLayer,
                        const std::optional<std::string>& masterId) {
  Value::List layers;
  if (!masterId)
    return layers;
  std::vector<const std::shared_ptr<KWLayer>*> found;
  for (const std::shared_ptr<KWLayer>& layer : glyph.layers())
    if (layer.get() != masterLayer && layer->associatedMasterId == *masterId)
      found.push_back(&layer);
  std::stable_sort(found.begin(), found.end(),
                   [](const auto* a, const auto* b) { return (*a)->layerId < (*b)->layerId; });
  for (const auto* layer : found)
    layers.push_back(Value(*layer));
  return layers;
}

// Extra layers that are the same layer on both sides: the same id, or the same name with
// everything layer equality looks at equal (ids, colours, metrics keys and user data do not take
// part in it, so the list matching would pass over a change of those). Their differences, and
// both taken out of the lists.
KWDifferenceList pairedLayers(Value::List& left, Value::List& right) {
  KWDifferenceList nodes;
  for (auto l = left.begin(); l != left.end();) {
    auto a = l->objectAs<KWLayer>();
    auto r = std::find_if(right.begin(), right.end(), [&](const Value& value) {
      auto b = value.objectAs<KWLayer>();
      return a && b && a->layerId == b->layerId;
    });
    if (r == right.end())
      r = std::find_if(right.begin(), right.end(), [&](const Value& value) {
        auto b = value.objectAs<KWLayer>();
        return a && b && !a->name.empty() && a->name == b->name && kwIsEqual(*l, value);
      });
    if (r == right.end()) {
      ++l;
      continue;
    }
    if (KWDifferenceRef node = KWDifferenceLayerClass::shared().changesForClasses(
            {}, {.key = std::nullopt,
                 .left = {.object = Value(), .value = *l},
                 .right = {.object = Value(), .value = *r}}))
      nodes.push_back(std::move(node));
    right.erase(r);
    l = left.erase(l);
  }
  return nodes;
}

// The differences of one glyph pair: its settings, then per master pair its layer and the
// master's extra layers.
KWDifferenceList compareGlyph(const std::shared_ptr<KWGlyph>& left,
                              const std::shared_ptr<KWGlyph>& right,
                              const KWMasterPairing& masters) {
  KWDifferenceList entries;
  const KWDifferenceGlyphClass& glyphs = KWDifferenceGlyphClass::shared();
  KWDifferenceList settings =
      glyphs.compareLeft(Value(left), Value(right), *glyphs.classesForClass(&left->classInfo()));
  // Kerning pairs are stored under the glyph's id, or its name when it has none.
  kwReplaceKeyRows<KWDifferenceGlyphKey>(settings, "name");
  kwReplaceKeyRows<KWDifferenceGlyphKey>(settings, "id");
  if (!settings.empty())
    entries.push_back(KWDifferenceGroup::make(kwUppercaseLocalized("Glyph"), std::move(settings)));

  const KWDifferenceLayerClass& layers = KWDifferenceLayerClass::shared();
  for (const auto& [m1, m2] : masters.pairs()) {
    // A master on one side only is added or removed whole with its layers (the master's row).
    if (!m1 != !m2)
      continue;
    std::optional<std::string> id1 = m1 ? std::optional<std::string>(m1->id) : std::nullopt;
    std::optional<std::string> id2 = m2 ? std::optional<std::string>(m2->id) : std::nullopt;
    std::shared_ptr<KWLayer> l1 = id1 ? left->layerForId(*id1) : nullptr;
    std::shared_ptr<KWLayer> l2 = id2 ? right->layerForId(*id2) : nullptr;
    if (id1 && id2 && !l1 != !l2) {
      // A master's layer on one side only is added or removed whole.
      auto node = std::make_shared<KWDifferenceLayer>(
          std::nullopt, Value(*id1), Value(*id2), l1 ? Value(l1) : Value(),
          l2 ? Value(l2) : Value(), KWRange{0, l1 ? 1u : 0u}, KWRange{0, l2 ? 1u : 0u},
          l1 ? KWChangeDelete : KWChangeInsert);
      node->setTitle(kwUppercaseLocalized("Layer") + " (" +
                     kwPairLabel(l1 ? std::optional<std::string>(l1->nameUI()) : std::nullopt,
                                 l2 ? std::optional<std::string>(l2->nameUI()) : std::nullopt) +
                     ")");
      entries.push_back(std::move(node));
    } else {
      for (KWDifferenceRef& node : KWDifferenceLayerClass::compareLayer(l1, l2))
        entries.push_back(std::move(node));
    }

    Value::List x1 = extraLayers(*left, l1.get(), id1);
    Value::List x2 = extraLayers(*right, l2.get(), id2);
    if (x1.empty() && x2.empty())
      continue;
    const Value leftId = id1 ? Value(*id1) : Value();
    const Value rightId = id2 ? Value(*id2) : Value();
    KWDifferenceList extras = pairedLayers(x1, x2);
    for (KWDifferenceRef& node :
         layers.differenceForKey(std::nullopt, Value(std::move(x1)), Value(std::move(x2))))
      extras.push_back(std::move(node));
    for (KWDifferenceRef& node : extras) {
      // Layer nodes write into the glyphs under these master ids.
      if (auto keyValue = std::dynamic_pointer_cast<KWDifferenceKeyValue>(node)) {
        keyValue->setLeftObject(leftId);
        keyValue->setRightObject(rightId);
      } else if (auto group = std::dynamic_pointer_cast<KWDifferenceGroup>(node);
                 group && !std::dynamic_pointer_cast<KWDifferenceBackground>(node)) {
        group->setLeftObject(leftId);
        group->setRightObject(rightId);
      }
      entries.push_back(std::move(node));
    }
  }
  return entries;
}

} // namespace

KWDifferenceList KWCompareFonts::compareFont(
    KWFont& left, KWFont& right, const std::vector<std::shared_ptr<KWFontMaster>>& leftMasters,
    const std::vector<std::shared_ptr<KWFontMaster>>& rightMasters, const KWGlyphNameSet* dazura) {
  KWDifferenceList roots;
  const KWMasterPairing masters(leftMasters, rightMasters);
  const Value leftFont = KWFontValue(left);
  const Value rightFont = KWFontValue(right);

  const auto sharedPairing = std::make_shared<const KWGlyphPairing>(left, right);
  const KWGlyphPairing& pairing = *sharedPairing;
  KWDifferenceList settings = KWDifferenceObjectsClass::shared().compareLeft(
      leftFont, rightFont, KWCompareFonts::fontKeys());
  if (auto order = KWDifferenceGlyphOrder::compare(left, right, sharedPairing))
    settings.push_back(std::move(order));
  if (auto order =
          KWDifferenceMasterOrder::compare(left, right, leftMasters, rightMasters, masters))
    settings.push_back(std::move(order));
  if (!settings.empty())
    roots.push_back(KWDifferenceGroup::make(KWRowKind::fontRoot, std::move(settings)));

  for (const auto& [m1, m2] : masters.pairs()) {
    KWDifferenceList master = KWDifferenceFontMasterClass::shared().differenceForKey(
        std::nullopt, objectOrAbsent(m1), objectOrAbsent(m2));
    if (!m1 != !m2)
      master.push_back(std::make_shared<KWDifferenceMasterPresence>(
          leftFont, rightFont, objectOrAbsent(m1), objectOrAbsent(m2)));
    if (!master.empty()) {
      roots.push_back(KWDifferenceGroup::make(masterTitle(m1, m2), std::move(master)));
      roots.back()->setRowKind(KWRowKind::masterRoot);
    }
  }

  // A glyph one side lacks names the first masters that pair (the first masters when none do).
  Value firstLeftMaster = objectOrAbsent(leftMasters.empty() ? nullptr : leftMasters.front());
  Value firstRightMaster = objectOrAbsent(rightMasters.empty() ? nullptr : rightMasters.front());
  for (const auto& [m1, m2] : masters.pairs())
    if (m1 && m2) {
      firstLeftMaster = Value(m1);
      firstRightMaster = Value(m2);
      break;
    }
  const bool restrict = left.fontMasters().size() != right.fontMasters().size() && dazura;
  // Layers are looked up by master id on each side; only when every master pair shares its id
  // does a glyph identical to its counterpart compare without differences.
  const bool skipIdentical = skipsIdentical && masters.sameIds();
  KWDifferenceList glyphEntries;
  KWProgressReporter progress(left.countOfDazura(), "glyphs", KWProgressRecordStride);
  for (size_t i = 0; i < left.countOfDazura(); ++i) {
    progress.reach(i);
    std::shared_ptr<KWGlyph> g1 = left.glyphAtIndex(i);
    std::shared_ptr<KWGlyph> g2 = pairing.rightFor(g1.get());
    if (!g2) {
      glyphEntries.push_back(missingGlyph(g1->name(), KWRowKind::missingInRight, leftFont,
                                          rightFont, firstLeftMaster, firstRightMaster));
      continue;
    }
    if (restrict && !dazura->count(g1->name()) && !dazura->count(g2->name()))
      continue;
    if (skipIdentical && kwGlyphsIdentical(*g1, *g2))
      continue;
    KWDifferenceList entries = compareGlyph(g1, g2, masters);
    if (entries.empty())
      continue;
    auto group = KWDifferenceGroup::make(g1->name(), std::move(entries));
    group->setType(KWDifferenceTypeGlyph);
    group->setRowKind(KWRowKind::glyph);
    group->setLeftValue(Value(g1));
    group->setRightValue(Value(g2));
    glyphEntries.push_back(std::move(group));
  }
  progress.finish();
  for (size_t i = 0; i < right.countOfDazura(); ++i) {
    std::shared_ptr<KWGlyph> g2 = right.glyphAtIndex(i);
    if (!pairing.leftFor(g2.get()))
      glyphEntries.push_back(missingGlyph(g2->name(), KWRowKind::missingInLeft, leftFont, rightFont,
                                          firstLeftMaster, firstRightMaster));
  }

  static const std::pair<uint8_t, KWRowKind> kerningRoots[] = {
      {KWKerningDirectionLTR, KWRowKind::kerningRoot},
      {KWKerningDirectionRTL, KWRowKind::rtlKerningRoot},
      {KWKerningDirectionVertical, KWRowKind::verticalKerningRoot}};
  for (const auto& [direction, kind] : kerningRoots) {
    KWDifferenceList pairs;
    for (const auto& [m1, m2] : masters.pairs()) {
      if (!m1 != !m2)
        continue; // the kerning of a master on one side only goes with the master's row
      for (KWDifferenceRef& node : compareKerningForFont(left, right, m1, m2, direction, pairing))
        pairs.push_back(std::move(node));
    }
    if (!pairs.empty())
      roots.push_back(KWDifferenceGroup::make(kind, std::move(pairs)));
  }
  if (!glyphEntries.empty())
    roots.push_back(KWDifferenceGroup::make(KWRowKind::dazuraRoot, std::move(glyphEntries)));
  return roots;
}

KWDifferenceList KWCompareFonts::compareFont(KWFont& left, KWFont& right,
                                             const std::shared_ptr<KWFontMaster>& leftMaster,
                                             const std::shared_ptr<KWFontMaster>& rightMaster,
                                             const KWGlyphNameSet* dazura) {
  std::vector<std::shared_ptr<KWFontMaster>> leftMasters, rightMasters;
  leftMasters.push_back(leftMaster);
  rightMasters.push_back(rightMaster);
  return compareFont(left, right, leftMasters, rightMasters, dazura);
}

void KWCompareFonts::setSkipsIdenticalGlyphs(bool skips) {
  skipsIdentical = skips;
}

bool KWCompareFonts::skipsIdenticalGlyphs() {
  return skipsIdentical;
}

const KWKeyTable& KWCompareFonts::fontKeys() {
  static const KWKeyTable keys = {
      {"appVersion", KWKeyMarker::kind("string")},
      {"automaticAlignment", KWKeyMarker::kind("int")},
      {"axes", KWKeyMarker::comparer(KWDifferenceAxesClass::shared())},
      {"classes", KWKeyMarker::comparer(KWDifferenceFeaturesClass::shared())},
      {"customParameters", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"date", KWKeyMarker::kind("NSDate")},
      {"disablesNiceNames", KWKeyMarker::kind("bool")},
      {"displayStrings", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"familyName", KWKeyMarker::kind("string")},
      {"featurePrefixes", KWKeyMarker::comparer(KWDifferenceFeaturesClass::shared())},
      {"features", KWKeyMarker::comparer(KWDifferenceFeaturesClass::shared())},
      {"fontMaster", KWKeyMarker::null()}, // masters are paired by id below
      {"dazura", KWKeyMarker::null()},     // glyphs are paired by name below
      {"gridLength", KWKeyMarker::kind("int")},
      {"gridSubDivision", KWKeyMarker::kind("int")},
      {"instances", KWKeyMarker::comparer(KWDifferenceInstanceClass::shared())},
      {"keepAlternatesTogether", KWKeyMarker::kind("bool")},
      {"kerningLTR", KWKeyMarker::null()}, // kerning is matched by name below
      {"kerningRTL", KWKeyMarker::null()},
      {"kerningVertical", KWKeyMarker::null()},
      {"metrics", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"numbers", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"properties", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"stems", KWKeyMarker::comparer(KWDifferenceObjectsClass::shared())},
      {"unitsPerEm", KWKeyMarker::kind("int")},
      {"userData", KWKeyMarker::comparer(KWDifferenceDictionaryClass::shared())},
      {"versionMajor", KWKeyMarker::kind("int")},
      {"versionMinor", KWKeyMarker::kind("int")},
  };
  return keys;
}

KWDifferenceList KWCompareFonts::rootsInApplyOrder(const KWDifferenceList& roots) {
  auto isGlyphLevel = [](const KWDifferenceRef& node) {
    if (!node)
      return false;
    if (node->type() == KWDifferenceTypeGlyph)
      return true;
    const auto& children = node->children();
    if (!children || children->empty())
      return false;
    for (const auto& child : *children)
      if (!child || child->type() != KWDifferenceTypeGlyph)
        return false;
    return true;
  };
  KWDifferenceList ordered(roots);
  std::stable_partition(ordered.begin(), ordered.end(), isGlyphLevel);
  return ordered;
}

} // namespace kw
