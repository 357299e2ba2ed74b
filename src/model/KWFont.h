#pragma once
// A font: settings, masters, instances, feature code, metric/stem/number/axis definitions, the
// glyphs (`dazura`, ordered) and kerning. Glyph lookups by name, id and Unicode value and the
// index of a glyph are answered from hash maps, rebuilt lazily after a change that can move
// entries (insertion in the middle, removal, a rename); appending keeps them up to date.

#include "base/KWError.h"
#include "model/KWKerning.h"
#include "model/KWModelClass.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kw {

class KWAxis;
class KWClass;
class KWCustomParameter;
class KWFeature;
class KWFeaturePrefix;
class KWFontMaster;
class KWGlyph;
class KWInstance;
class KWMetric;
class KWNumberDefinition;
class KWStemDefinition;

class KWFont : public KWObject {
  KW_MODEL_CLASS()
public:
  KWFont();
  ~KWFont() override;

  // --- Files (native single file or package; see model/format/KWFontFormat.h)
  // Reads a `.kernwright` file or `.kernwrightpackage` folder; null with `error` filled on failure.
  static std::shared_ptr<KWFont> initWithURL(const std::string& path, KWError* error);
  // Type 1 writes a single file, type 2 a package. Nothing at `path` changes on failure.
  bool saveToURL(const std::string& path, int type, KWError* error) const;

  // --- Masters
  const std::vector<std::shared_ptr<KWFontMaster>>& fontMasters() const { return masters_; }
  std::shared_ptr<KWFontMaster> fontMasterForId(std::string_view id) const;
  std::shared_ptr<KWFontMaster> fontMasterAtIndex(size_t index) const;
  void addFontMaster(std::shared_ptr<KWFontMaster> master);
  void insertFontMaster(std::shared_ptr<KWFontMaster> master, size_t index);
  void removeFontMasterAtIndex(size_t index);

  // --- Glyphs
  const std::vector<std::shared_ptr<KWGlyph>>& dazura() const { return glyphs_; }
  size_t countOfDazura() const { return glyphs_.size(); }
  std::shared_ptr<KWGlyph> glyphAtIndex(size_t index) const;
  std::shared_ptr<KWGlyph> glyphForName(std::string_view name) const;
  std::shared_ptr<KWGlyph> glyphForId(std::string_view id) const;
  // A hexadecimal code point ("0048", "48" and "0048" are the same).
  std::shared_ptr<KWGlyph> glyphForUnicode(std::string_view hex) const;
  // The glyph (first in glyph order) holding the first of `unicodes`, in their order, that any
  // glyph holds; null for an empty list.
  std::shared_ptr<KWGlyph> glyphForUnicodes(const std::vector<std::string>& unicodes) const;
  // KWNotFound when the glyph is not in this font.
  int64_t indexOfGlyph(const KWGlyph* glyph) const;
  void insertGlyph(std::shared_ptr<KWGlyph> glyph, size_t index); // insertObject:inDazuraAtIndex:
  void addGlyph(std::shared_ptr<KWGlyph> glyph);
  void removeGlyph(const KWGlyph* glyph);
  void removeGlyphAtIndex(size_t index);
  void setDazura(std::vector<std::shared_ptr<KWGlyph>> glyphs);
  // Called by glyphs whose name, id or Unicode values changed.
  void glyphKeysDidChange() { indexValid_ = false; }

  // --- Definitions
  const std::vector<std::shared_ptr<KWMetric>>& metrics() const { return metrics_; }
  const std::vector<std::shared_ptr<KWStemDefinition>>& stems() const { return stems_; }
  const std::vector<std::shared_ptr<KWNumberDefinition>>& numbers() const { return numbers_; }
  const std::vector<std::shared_ptr<KWAxis>>& axes() const { return axes_; }
  void addMetric(std::shared_ptr<KWMetric> metric) { metrics_.push_back(std::move(metric)); }
  void addStem(std::shared_ptr<KWStemDefinition> stem) { stems_.push_back(std::move(stem)); }
  void addNumber(std::shared_ptr<KWNumberDefinition> n) { numbers_.push_back(std::move(n)); }
  void addAxis(std::shared_ptr<KWAxis> axis) { axes_.push_back(std::move(axis)); }
  std::shared_ptr<KWAxis> axisForId(std::string_view axisId) const;

  // --- Other lists
  const std::vector<std::shared_ptr<KWInstance>>& instances() const { return instances_; }
  void addInstance(std::shared_ptr<KWInstance> instance);
  const std::vector<std::shared_ptr<KWFeature>>& features() const { return features_; }
  const std::vector<std::shared_ptr<KWFeaturePrefix>>& featurePrefixes() const {
    return featurePrefixes_;
  }
  const std::vector<std::shared_ptr<KWClass>>& classes() const { return classes_; }
  const std::vector<std::shared_ptr<KWCustomParameter>>& customParameters() const {
    return customParameters_;
  }
  // KWFontInfoValueSingle and KWFontInfoValueLocalized objects.
  const std::vector<KWObjectRef>& properties() const { return properties_; }
  void addFeature(std::shared_ptr<KWFeature> feature) { features_.push_back(std::move(feature)); }
  void addFeaturePrefix(std::shared_ptr<KWFeaturePrefix> prefix);
  void addClass(std::shared_ptr<KWClass> cls) { classes_.push_back(std::move(cls)); }
  void addCustomParameter(std::shared_ptr<KWCustomParameter> parameter);
  void addProperty(KWObjectRef property) { properties_.push_back(std::move(property)); }

  // --- Kerning
  // Null for an unknown direction.
  const KWKerningTable* kerningTable(uint8_t direction) const;
  KWKerningTable* kerningTable(uint8_t direction);
  // The pairs of one master, or null when it has none.
  const KWKerningPairs* kerningPairs(std::string_view masterId, uint8_t direction) const;
  // The same as a dictionary of dictionaries of numbers; absent when the master has no pairs.
  Value masterKerning(std::string_view masterId, uint8_t direction) const;
  // Resolves glyph-glyph, then glyph-group, group-glyph, group-group. The first glyph's right
  // group and the second glyph's left group are used (bottom and top groups vertically).
  // KWNoKerning when no pair applies.
  double kerningForFontMasterID(std::string_view masterId, const KWGlyph* first,
                                const KWGlyph* second, uint8_t direction) const;
  // Ignored for an empty master id or key, or an unknown direction: a pair under no key could
  // never be looked up again.
  void setKerningForFontMasterID(std::string_view masterId, std::string_view leftKey,
                                 std::string_view rightKey, double value, uint8_t direction);
  // An absent master id or pair does nothing; rows left empty are dropped.
  void removeKerningForFontMasterID(std::string_view masterId, std::string_view leftKey,
                                    std::string_view rightKey, uint8_t direction);

  std::string description() const override;

  // --- Plain settings
  std::string appVersion;
  int64_t automaticAlignment = 0;
  std::optional<KWDate> date;
  bool disablesNiceNames = false;
  Value displayStrings; // list of strings or absent
  std::string familyName;
  int64_t gridLength = 1;
  int64_t gridSubDivision = 1;
  bool keepAlternatesTogether = false;
  int64_t unitsPerEm = 1000;
  Value userData; // dictionary or absent
  int64_t versionMajor = 1;
  int64_t versionMinor = 0;

private:
  void ensureIndex() const;
  void indexAppended(const KWGlyph* glyph, size_t position) const;
  void attachGlyph(KWGlyph& glyph, bool attached);

  std::vector<std::shared_ptr<KWFontMaster>> masters_;
  std::vector<std::shared_ptr<KWGlyph>> glyphs_;
  std::vector<std::shared_ptr<KWMetric>> metrics_;
  std::vector<std::shared_ptr<KWStemDefinition>> stems_;
  std::vector<std::shared_ptr<KWNumberDefinition>> numbers_;
  std::vector<std::shared_ptr<KWAxis>> axes_;
  std::vector<std::shared_ptr<KWInstance>> instances_;
  std::vector<std::shared_ptr<KWFeature>> features_;
  std::vector<std::shared_ptr<KWFeaturePrefix>> featurePrefixes_;
  std::vector<std::shared_ptr<KWClass>> classes_;
  std::vector<std::shared_ptr<KWCustomParameter>> customParameters_;
  std::vector<KWObjectRef> properties_;
  KWKerningTable kerningLTR_, kerningRTL_, kerningVertical_;

  // Lookup index over glyphs_; the first glyph in order wins on duplicate keys.
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using GlyphMap = std::unordered_map<std::string, size_t, StringHash, std::equal_to<>>;
  mutable GlyphMap byName_, byId_, byUnicode_;
  mutable std::unordered_map<const KWGlyph*, size_t> position_;
  mutable bool indexValid_ = false;
};

} // namespace kw
