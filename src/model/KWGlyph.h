#pragma once
// A glyph of a font: its identity (name, id, Unicode values), settings, and its layers as an
// ordered table from layer id to layer (insertion order, which stays stable).

#include "model/KWField.h"
#include "model/KWModelClass.h"

#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWFont;
class KWLayer;
class KWPartProperty;

// Options of KWGlyph::copyThin.
enum : int64_t { KWGlyphCopyWithLayers = 2 };

// Upper-case hexadecimal with at least four digits ("41" -> "0041", "01f600" -> "1F600").
std::string KWNormalizedUnicode(std::string_view hex);

class KWGlyph : public KWObject {
  KW_MODEL_CLASS()
public:
  KWGlyph() = default;
  explicit KWGlyph(std::string name) : name_(std::move(name)) {}
  ~KWGlyph() override;

  // Name, id and Unicode values are indexed by the font; their setters keep it up to date.
  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& id() const { return id_; }
  void setId(std::string id);
  // Normalised (KWNormalizedUnicode), duplicates dropped, order kept.
  const std::vector<std::string>& unicodes() const { return unicodes_; }
  void setUnicodes(std::vector<std::string> unicodes);

  std::shared_ptr<KWFont> font() const { return font_.lock(); }
  void setFont(const std::shared_ptr<KWFont>& font) { font_ = font; }

  // --- Layers
  const std::vector<std::shared_ptr<KWLayer>>& layers() const { return layers_; }
  size_t countOfLayers() const { return layers_.size(); }
  std::shared_ptr<KWLayer> layerForId(std::string_view layerId) const;
  // Stores `layer` under `layerId` (its layerId is set to it), replacing a layer of that id in
  // its place; a new id is appended. A null layer removes the id.
  void setLayer(std::shared_ptr<KWLayer> layer, const std::string& layerId);
  void removeLayerForId(std::string_view layerId);

  // Kerning keys of the glyph's groups: "@MMK_R_" + leftKerningGroup (used when the glyph is the
  // second of a pair), "@MMK_L_" + rightKerningGroup (first of a pair); empty without a group.
  std::string leftKerningGroupId() const;
  std::string rightKerningGroupId() const;

  const std::vector<std::shared_ptr<KWPartProperty>>& partsSettings() const {
    return partsSettings_;
  }
  void addPartProperty(std::shared_ptr<KWPartProperty> property);

  // A copy without parent links. With KWGlyphCopyWithLayers in `options` the layers are copied
  // too, otherwise the copy has none. `thin` is accepted for callers and changes nothing.
  std::shared_ptr<KWGlyph> copyThin(bool thin, int64_t options) const;

  std::string description() const override;

  std::string category, subCategory, script, production, note;
  std::optional<KWColor> color;
  int64_t colorIndex = KWNotFound; // KWNotFound: no colour
  bool exportGlyph = true;         // the `export` key
  std::string leftKerningGroup, rightKerningGroup, topKerningGroup, bottomKerningGroup;
  std::string leftMetricsKey, widthMetricsKey, rightMetricsKey;
  std::string topMetricsKey, vertWidthMetricsKey, bottomMetricsKey;
  Value userData; // dictionary or absent
  std::optional<KWDate> lastChange;

private:
  void keysChanged();
  void addLayer(std::shared_ptr<KWLayer> layer); // under its own layerId

  std::string name_;
  std::string id_;
  std::vector<std::string> unicodes_;
  KWParentLink<KWFont> font_;
  std::vector<std::shared_ptr<KWLayer>> layers_;
  std::vector<std::shared_ptr<KWPartProperty>> partsSettings_;
};

} // namespace kw
