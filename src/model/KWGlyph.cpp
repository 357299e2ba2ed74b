/*
 * Implements a glyph's field registration, its identity setters and its ordered layer table. Name,
 * id and Unicode values end in keysChanged whether set through setters or through the registered
 * fields, and it tells the owning font to refresh its index when a font is attached. Layers live
 * in a vector searched by layerId. setLayer, addLayer and removeLayerForId keep each layer's id
 * and glyph link in step with its slot, and the "layers" field reads as a dictionary keyed by
 * layer id.
 */
#include "model/KWGlyph.h"

#include "model/KWField.h"
#include "model/KWFont.h"
#include "model/KWKerning.h"
#include "model/KWLayer.h"
#include "model/KWPartProperty.h"

#include <algorithm>
#include <cctype>

namespace kw {

std::string KWNormalizedUnicode(std::string_view hex) {
  std::string s;
  for (char c : hex)
    s += char(std::toupper(static_cast<unsigned char>(c)));
  // Characters are upper-cased but not checked, so non-hex text passes through. An empty or
  // all-zero input strips to nothing and is padded to "0000".
  size_t firstNonZero = s.find_first_not_of('0');
  s.erase(0, std::min(firstNonZero == std::string::npos ? s.size() : firstNonZero, s.size()));
  // For example, "000041" strips to "41" and pads to "0041"; "1f600" becomes "1F600" with no
  // padding.
  if (s.size() < 4)
    s.insert(0, 4 - s.size(), '0');
  return s;
}

KWGlyph::~KWGlyph() = default;

const KWClassInfo& KWGlyph::staticClassInfo() {
  static const KWRecordFields record = [] {
    // Runs after these fields are set through the record, so the font's index follows file reads
    // too.
    auto keysChanged = [](KWObject& o) { static_cast<KWGlyph&>(o).keysChanged(); };
    auto r = kwRecord<KWGlyph>(
        "glyph", KWRecordLayout::Block,
        {
            kwValue<&KWGlyph::name_>("name", KWFieldAlways, keysChanged),
            kwValue<&KWGlyph::id_>("id", 0, keysChanged),
            kwValue<&KWGlyph::unicodes_>("unicodes", 0,
                                         [](KWObject& o) {
                                           auto& g = static_cast<KWGlyph&>(o);
                                           // Emptying the field first and passing its old contents
                                           // through setUnicodes applies normalisation and
                                           // duplicate removal. keysChanged then runs even when
                                           // setUnicodes returned early.
                                           g.setUnicodes(std::exchange(g.unicodes_, {}));
                                           g.keysChanged();
                                         }),
            kwValue<&KWGlyph::category>("category"),
            kwValue<&KWGlyph::subCategory>("subCategory"),
            kwValue<&KWGlyph::script>("script"),
            kwValue<&KWGlyph::production>("production"),
            kwValue<&KWGlyph::note>("note"),
            kwValue<&KWGlyph::color>("color"),
            kwValue<&KWGlyph::colorIndex>("colorIndex", KWFieldClearsToDefault),
            kwValue<&KWGlyph::exportGlyph>("export"),
            kwValue<&KWGlyph::leftKerningGroup>("leftKerningGroup"),
            kwValue<&KWGlyph::rightKerningGroup>("rightKerningGroup"),
            kwValue<&KWGlyph::topKerningGroup>("topKerningGroup"),
            kwValue<&KWGlyph::bottomKerningGroup>("bottomKerningGroup"),
            kwValue<&KWGlyph::leftMetricsKey>("leftMetricsKey"),
            kwValue<&KWGlyph::widthMetricsKey>("widthMetricsKey"),
            kwValue<&KWGlyph::rightMetricsKey>("rightMetricsKey"),
            kwValue<&KWGlyph::topMetricsKey>("topMetricsKey"),
            kwValue<&KWGlyph::vertWidthMetricsKey>("vertWidthMetricsKey"),
            kwValue<&KWGlyph::bottomMetricsKey>("bottomMetricsKey"),
            kwValue<&KWGlyph::lastChange>("lastChange"),
            kwValue<&KWGlyph::userData>("userData"),
            kwRecords<&KWGlyph::partsSettings_, &KWGlyph::addPartProperty>(
                "partsSettings", kwObjectList(&KWGlyph::partsSettings_, KWNoParent{})),
            // id -> layer; written from a dictionary (keys become the layer ids) or a list.
            kwRecords<&KWGlyph::layers_, &KWGlyph::addLayer>(
                "layers",
                kwAccessor<KWGlyph>(
                    [](const KWGlyph& g) {
                      // The getter builds a dictionary from layer id to layer.
                      Value::Dictionary d;
                      for (const auto& l : g.layers_)
                        d.emplace(l->layerId, Value(l));
                      return d;
                    },
                    [](KWGlyph& g, const Value& v) {
                      // Layers are removed one by one so each loses its glyph link. The id is
                      // copied because a view would point into the layer being removed.
                      while (!g.layers_.empty())
                        g.removeLayerForId(std::string(g.layers_.back()->layerId));
                      // Both loops run: dictionary keys override each layer's own id, while list
                      // entries keep theirs. Elements that are not layers are skipped.
                      for (const auto& [id, e] : v.dictionaryValue())
                        if (auto l = e.objectAs<KWLayer>())
                          g.setLayer(l, id);
                      for (const Value& e : v.listValue())
                        if (auto l = e.objectAs<KWLayer>())
                          g.setLayer(l, l->layerId);
                    }),
                KWFieldUnique),
        });
    // Read-only derived entries. The kerning ids are read as strings through KWValueTraits.
    r.properties.add("font", kwDerived<KWGlyph>([](const KWGlyph& g) { return g.font(); }));
    r.properties.add("leftKerningGroupId", kwDerived<KWGlyph>([](const KWGlyph& g) {
                       return KWValueTraits<std::string>::get(g.leftKerningGroupId());
                     }));
    r.properties.add("rightKerningGroupId", kwDerived<KWGlyph>([](const KWGlyph& g) {
                       return KWValueTraits<std::string>::get(g.rightKerningGroupId());
                     }));
    return r;
  }();
  static const KWClassInfo info{"KWGlyph", nullptr, &record.properties, &record};
  return info;
}

void KWGlyph::keysChanged() {
  // A glyph without a font has no index to refresh.
  if (auto f = font())
    f->glyphKeysDidChange();
}

void KWGlyph::setName(std::string name) {
  // Unchanged names skip the index refresh.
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
    // Duplicates are judged after normalisation, so "41" and "0041" collapse into one "0041" at
    // the first one's position.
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
  // The id and glyph link are set before the search, so the stored layer always carries the id it
  // is stored under.
  layer->layerId = layerId;
  layer->setGlyph(kwSelf(this));
  for (auto& l : layers_)
    if (l->layerId == layerId) {
      // The replaced layer keeps its slot, so layer order is unchanged. It loses its glyph link
      // unless it is the same object being stored again.
      if (l != layer)
        l->setGlyph(nullptr);
      l = std::move(layer);
      return;
    }
  layers_.push_back(std::move(layer));
}

void KWGlyph::addLayer(std::shared_ptr<KWLayer> layer) {
  // The id is copied first because `layer` is moved into the call and setLayer writes this id back
  // into the layer's own field.
  std::string layerId = layer->layerId;
  setLayer(std::move(layer), layerId);
}

void KWGlyph::removeLayerForId(std::string_view layerId) {
  // Only the first layer with that id is removed. An unknown id changes nothing.
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i]->layerId == layerId) {
      layers_[i]->setGlyph(nullptr);
      layers_.erase(layers_.begin() + i);
      return;
    }
}

std::string KWGlyph::leftKerningGroupId() const {
  // For example, leftKerningGroup "O" gives KWSecondGroupPrefix followed by "O". No group gives an
  // empty string.
  return leftKerningGroup.empty() ? std::string() : KWSecondGroupPrefix + leftKerningGroup;
}

std::string KWGlyph::rightKerningGroupId() const {
  return rightKerningGroup.empty() ? std::string() : KWFirstGroupPrefix + rightKerningGroup;
}

void KWGlyph::addPartProperty(std::shared_ptr<KWPartProperty> property) {
  partsSettings_.push_back(std::move(property));
}

std::shared_ptr<KWGlyph> KWGlyph::copyThin(bool, int64_t options) const {
  auto c = std::make_shared<KWGlyph>(*this);
  // The bit test picks the name passed to kwCopyOwnedFields. Options 2 or 3 pass an empty name; 0
  // passes "layers".
  kwCopyOwnedFields(*this, *c, options & KWGlyphCopyWithLayers ? "" : "layers");
  return c;
}

KWObjectRef KWGlyph::copy() const {
  // A plain copy always asks for the layers as well.
  return copyThin(false, KWGlyphCopyWithLayers);
}

std::string KWGlyph::description() const {
  return "<KWGlyph \"" + name_ + "\">";
}

} // namespace kw
