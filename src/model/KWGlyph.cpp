#include "model/KWGlyph.h"

#include "model/KWFont.h"
#include "model/KWLayer.h"
#include "model/KWPartProperty.h"
#include "model/KWPropertyBuilders.h"

#include <algorithm>
#include <cctype>

namespace kw {

std::string KWNormalizedUnicode(std::string_view hex) {
  std::string s;
  for (char c : hex)
    s += char(std::toupper(static_cast<unsigned char>(c)));
  size_t firstNonZero = s.find_first_not_of('0');
  s.erase(0, std::min(firstNonZero == std::string::npos ? s.size() : firstNonZero, s.size()));
  if (s.size() < 4)
    s.insert(0, 4 - s.size(), '0');
  return s;
}

KWGlyph::~KWGlyph() = default;

const KWClassInfo& KWGlyph::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("name",
          kwAccessor<KWGlyph>(
              [](const KWGlyph& g) { return KWValueTraits<std::string>::get(g.name_); },
              [](KWGlyph& g, const Value& v) { g.setName(KWValueTraits<std::string>::set(v)); }));
    t.add("id",
          kwAccessor<KWGlyph>(
              [](const KWGlyph& g) { return KWValueTraits<std::string>::get(g.id_); },
              [](KWGlyph& g, const Value& v) { g.setId(KWValueTraits<std::string>::set(v)); }));
    t.add("unicodes", kwAccessor<KWGlyph>(
                          [](const KWGlyph& g) {
                            return KWValueTraits<std::vector<std::string>>::get(g.unicodes_);
                          },
                          [](KWGlyph& g, const Value& v) {
                            g.setUnicodes(KWValueTraits<std::vector<std::string>>::set(v));
                          }));
    t.add("category", kwField(&KWGlyph::category));
    t.add("subCategory", kwField(&KWGlyph::subCategory));
    t.add("script", kwField(&KWGlyph::script));
    t.add("production", kwField(&KWGlyph::production));
    t.add("note", kwField(&KWGlyph::note));
    t.add("color", kwField(&KWGlyph::color));
    t.add("colorIndex", kwField(&KWGlyph::colorIndex));
    t.add("export",
          kwAccessor<KWGlyph>([](const KWGlyph& g) { return g.exportGlyph; },
                              [](KWGlyph& g, const Value& v) { g.exportGlyph = v.boolValue(); }));
    t.add("leftKerningGroup", kwField(&KWGlyph::leftKerningGroup));
    t.add("rightKerningGroup", kwField(&KWGlyph::rightKerningGroup));
    t.add("topKerningGroup", kwField(&KWGlyph::topKerningGroup));
    t.add("bottomKerningGroup", kwField(&KWGlyph::bottomKerningGroup));
    t.add("leftMetricsKey", kwField(&KWGlyph::leftMetricsKey));
    t.add("widthMetricsKey", kwField(&KWGlyph::widthMetricsKey));
    t.add("rightMetricsKey", kwField(&KWGlyph::rightMetricsKey));
    t.add("topMetricsKey", kwField(&KWGlyph::topMetricsKey));
    t.add("vertWidthMetricsKey", kwField(&KWGlyph::vertWidthMetricsKey));
    t.add("bottomMetricsKey", kwField(&KWGlyph::bottomMetricsKey));
    t.add("userData", kwField(&KWGlyph::userData));
    t.add("lastChange", kwField(&KWGlyph::lastChange));
    t.add("partsSettings", kwObjectList(&KWGlyph::partsSettings_, KWNoParent{}));
    // id -> layer; written from a dictionary (keys become the layer ids) or a list of layers.
    t.add("layers", kwAccessor<KWGlyph>(
                        [](const KWGlyph& g) {
                          Value::Dictionary d;
                          for (const auto& l : g.layers_)
                            d.emplace(l->layerId, Value(l));
                          return d;
                        },
                        [](KWGlyph& g, const Value& v) {
                          while (!g.layers_.empty())
                            g.removeLayerForId(std::string(g.layers_.back()->layerId));
                          for (const auto& [id, e] : v.dictionaryValue())
                            if (auto l = e.objectAs<KWLayer>())
                              g.setLayer(l, id);
                          for (const Value& e : v.listValue())
                            if (auto l = e.objectAs<KWLayer>())
                              g.setLayer(l, l->layerId);
                        }));
    t.add("font", kwDerived<KWGlyph>([](const KWGlyph& g) { return g.font(); }));
    t.add("leftKerningGroupId", kwDerived<KWGlyph>([](const KWGlyph& g) {
            return KWValueTraits<std::string>::get(g.leftKerningGroupId());
          }));
    t.add("rightKerningGroupId", kwDerived<KWGlyph>([](const KWGlyph& g) {
            return KWValueTraits<std::string>::get(g.rightKerningGroupId());
          }));
    return t;
  }();
  static const KWClassInfo info{"KWGlyph", nullptr, &table};
  return info;
}

void KWGlyph::keysChanged() {
  if (auto f = font())
    f->glyphKeysDidChange();
}

void KWGlyph::setName(std::string name) {
  if (name == name_)
    return;
  name_ = std::move(name);
  keysChanged();
}

void KWGlyph::setId(std::string id) {
  if (id == id_)
    return;
  id_ = std::move(id);
  keysChanged();
}

void KWGlyph::setUnicodes(std::vector<std::string> unicodes) {
  std::vector<std::string> normalized;
  for (const auto& u : unicodes) {
    std::string n = KWNormalizedUnicode(u);
    if (std::find(normalized.begin(), normalized.end(), n) == normalized.end())
      normalized.push_back(std::move(n));
  }
  if (normalized == unicodes_)
    return;
  unicodes_ = std::move(normalized);
  keysChanged();
}

std::shared_ptr<KWLayer> KWGlyph::layerForId(std::string_view layerId) const {
  // Glyphs hold a handful of layers; a scan beats hashing here.
  for (const auto& l : layers_)
    if (l->layerId == layerId)
      return l;
  return nullptr;
}

void KWGlyph::setLayer(std::shared_ptr<KWLayer> layer, const std::string& layerId) {
  if (!layer) {
    removeLayerForId(layerId);
    return;
  }
  layer->layerId = layerId;
  layer->setGlyph(kwSelf(this));
  for (auto& l : layers_)
    if (l->layerId == layerId) {
      if (l != layer)
        l->setGlyph(nullptr);
      l = std::move(layer);
      return;
    }
  layers_.push_back(std::move(layer));
}

void KWGlyph::removeLayerForId(std::string_view layerId) {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i]->layerId == layerId) {
      layers_[i]->setGlyph(nullptr);
      layers_.erase(layers_.begin() + i);
      return;
    }
}

std::string KWGlyph::leftKerningGroupId() const {
  return leftKerningGroup.empty() ? std::string() : "@MMK_R_" + leftKerningGroup;
}

std::string KWGlyph::rightKerningGroupId() const {
  return rightKerningGroup.empty() ? std::string() : "@MMK_L_" + rightKerningGroup;
}

void KWGlyph::addPartProperty(std::shared_ptr<KWPartProperty> property) {
  partsSettings_.push_back(std::move(property));
}

std::shared_ptr<KWGlyph> KWGlyph::copyThin(bool, int64_t options) const {
  auto c = std::make_shared<KWGlyph>();
  c->name_ = name_;
  c->id_ = id_;
  c->unicodes_ = unicodes_;
  c->category = category;
  c->subCategory = subCategory;
  c->script = script;
  c->production = production;
  c->note = note;
  c->color = color;
  c->colorIndex = colorIndex;
  c->exportGlyph = exportGlyph;
  c->leftKerningGroup = leftKerningGroup;
  c->rightKerningGroup = rightKerningGroup;
  c->topKerningGroup = topKerningGroup;
  c->bottomKerningGroup = bottomKerningGroup;
  c->leftMetricsKey = leftMetricsKey;
  c->widthMetricsKey = widthMetricsKey;
  c->rightMetricsKey = rightMetricsKey;
  c->topMetricsKey = topMetricsKey;
  c->vertWidthMetricsKey = vertWidthMetricsKey;
  c->bottomMetricsKey = bottomMetricsKey;
  c->userData = userData.copy();
  c->lastChange = lastChange;
  c->partsSettings_ = kwCopyObjects(partsSettings_);
  if (options & KWGlyphCopyWithLayers)
    for (const auto& l : layers_)
      c->setLayer(std::static_pointer_cast<KWLayer>(l->copy()), l->layerId);
  return c;
}

KWObjectRef KWGlyph::copy() const {
  return copyThin(false, KWGlyphCopyWithLayers);
}

void KWGlyph::setNilValueForKey(std::string_view key) {
  if (key == "colorIndex")
    colorIndex = KWNotFound;
  else
    KWObject::setNilValueForKey(key);
}

std::string KWGlyph::description() const {
  return "<KWGlyph \"" + name_ + "\">";
}

} // namespace kw
