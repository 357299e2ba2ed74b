#pragma once
// An instance (a named style exported from the design space) of a font.

#include "model/KWField.h"
#include "model/KWInfoValue.h"
#include "model/KWModelClass.h"

#include <string>
#include <vector>

namespace kw {

class KWCustomParameter;
class KWFont;

// Values of `type`.
enum : int64_t { KWInstanceTypeSingle = 0, KWInstanceTypeVariable = 1 };

class KWInstance : public KWObject {
  KW_MODEL_CLASS()
public:
  std::shared_ptr<KWFont> font() const { return font_.lock(); }
  void setFont(const std::shared_ptr<KWFont>& font) { font_ = font; }

  // 0 when the instance has no value for that axis.
  double axisValueValueForId(std::string_view axisId) const;
  void setAxisValueValue(const std::string& axisId, double value);
  const KWAxisValues& axesValues() const { return axesValues_; }
  void setAxesValues(KWAxisValues values) { axesValues_ = std::move(values); }

  const std::vector<std::shared_ptr<KWCustomParameter>>& customParameters() const {
    return customParameters_;
  }
  void addCustomParameter(std::shared_ptr<KWCustomParameter> parameter);
  // KWFontInfoValueSingle and KWFontInfoValueLocalized objects.
  const std::vector<KWObjectRef>& properties() const { return properties_; }
  void addProperty(KWObjectRef property) { properties_.push_back(std::move(property)); }

  std::string description() const override;

  std::string name;
  int64_t type = KWInstanceTypeSingle;
  bool exports = true;
  bool visible = true;
  bool isBold = false;
  bool isItalic = false;
  std::string linkStyle;
  bool manualInterpolation = false;
  std::string weightClass;
  std::string widthClass;
  Value instanceInterpolations; // master id -> weight, dictionary or absent

private:
  KWParentLink<KWFont> font_;
  KWAxisValues axesValues_;
  std::vector<std::shared_ptr<KWCustomParameter>> customParameters_;
  std::vector<KWObjectRef> properties_;
};

} // namespace kw
