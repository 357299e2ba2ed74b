#pragma once
// One master of a font: its identity, guides, zones, parameters and its values for the font's
// metrics, stems, numbers and axes. The value lists follow the font's definitions: asking for the
// value of a definition the master has none for creates and keeps a default (zero) value, so the
// lists always have one element per definition and edits of the returned objects stick.

#include "model/KWField.h"
#include "model/KWInfoValue.h"
#include "model/KWMetricValue.h"
#include "model/KWModelClass.h"

#include <string>
#include <vector>

namespace kw {

class KWAlignmentZone;
class KWCustomParameter;
class KWFont;
class KWGuide;
class KWNumberDefinition;
class KWStemDefinition;

class KWFontMaster : public KWObject {
  KW_MODEL_CLASS()
public:
  std::shared_ptr<KWFont> font() const { return font_.lock(); }
  void setFont(const std::shared_ptr<KWFont>& font) { font_ = font; }

  // `name`, else "Regular".
  std::string nameUI() const { return name.empty() ? "Regular" : name; }

  std::shared_ptr<KWMetricValue> valueForMetric(const std::shared_ptr<KWMetric>& metric) const;
  std::shared_ptr<KWInfoValue> valueForStem(const std::shared_ptr<KWStemDefinition>& stem) const;
  std::shared_ptr<KWInfoValue>
  valueForNumber(const std::shared_ptr<KWNumberDefinition>& number) const;
  // In the font's order when the master belongs to a font, else as stored.
  std::vector<std::shared_ptr<KWMetricValue>> metricValues() const;
  std::vector<std::shared_ptr<KWInfoValue>> stemValues() const;
  std::vector<std::shared_ptr<KWInfoValue>> numberValues() const;
  // Values given in the font's order are tied to the definition at their position when they
  // name none.
  void setMetricValues(std::vector<std::shared_ptr<KWMetricValue>> values);
  void setStemValues(std::vector<std::shared_ptr<KWInfoValue>> values);
  void setNumberValues(std::vector<std::shared_ptr<KWInfoValue>> values);

  // Position of the first metric of that `type` ("ascender", "xHeight"...), else `fallback`.
  double metricPositionForType(std::string_view type, double fallback) const;
  // The ascender metric's position, else 80 % of the em (800 without a font).
  double defaultAscender() const;
  // The descender metric's position, else -20 % of the em (-200 without a font).
  double defaultDescender() const;

  // 0 when the master has no value for that axis.
  double axisValueValueForId(std::string_view axisId) const;
  void setAxisValueValue(const std::string& axisId, double value);
  const KWAxisValues& axesValues() const { return axesValues_; }
  void setAxesValues(KWAxisValues values) { axesValues_ = std::move(values); }

  const std::vector<std::shared_ptr<KWGuide>>& guides() const { return guides_; }
  const std::vector<std::shared_ptr<KWAlignmentZone>>& alignmentZones() const {
    return alignmentZones_;
  }
  const std::vector<std::shared_ptr<KWCustomParameter>>& customParameters() const {
    return customParameters_;
  }
  void addGuide(std::shared_ptr<KWGuide> guide) { guides_.push_back(std::move(guide)); }
  void addAlignmentZone(std::shared_ptr<KWAlignmentZone> zone);
  void addCustomParameter(std::shared_ptr<KWCustomParameter> parameter);

  std::string description() const override;

  std::string id;
  std::string name;
  std::string iconName;
  bool visible = true;
  Value userData; // dictionary or absent

private:
  KWParentLink<KWFont> font_;
  std::vector<std::shared_ptr<KWGuide>> guides_;
  std::vector<std::shared_ptr<KWAlignmentZone>> alignmentZones_;
  std::vector<std::shared_ptr<KWCustomParameter>> customParameters_;
  // Filled lazily by the value lookups, hence mutable.
  mutable std::vector<std::shared_ptr<KWMetricValue>> metricValues_;
  mutable std::vector<std::shared_ptr<KWInfoValue>> stemValues_;
  mutable std::vector<std::shared_ptr<KWInfoValue>> numberValues_;
  KWAxisValues axesValues_;
};

} // namespace kw
