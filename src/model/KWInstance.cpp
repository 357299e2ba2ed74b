#include "model/KWInstance.h"

#include "model/KWCustomParameter.h"
#include "model/KWFont.h"
#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWInstance::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("name", kwField(&KWInstance::name));
    t.add("type", kwField(&KWInstance::type));
    t.add("exports", kwField(&KWInstance::exports));
    t.add("visible", kwField(&KWInstance::visible));
    t.add("isBold", kwField(&KWInstance::isBold));
    t.add("isItalic", kwField(&KWInstance::isItalic));
    t.add("linkStyle", kwField(&KWInstance::linkStyle));
    t.add("manualInterpolation", kwField(&KWInstance::manualInterpolation));
    t.add("weightClass", kwField(&KWInstance::weightClass));
    t.add("widthClass", kwField(&KWInstance::widthClass));
    t.add("instanceInterpolations", kwField(&KWInstance::instanceInterpolations));
    t.add("customParameters", kwObjectList(&KWInstance::customParameters_, KWNoParent{}));
    t.add("properties", kwObjectList(&KWInstance::properties_, KWNoParent{}));
    t.add("axesValues",
          kwAccessor<KWInstance>(
              [](const KWInstance& i) {
                KWLinkAxisValues(i.axesValues_, i.font());
                return KWAxisValuesToValue(i.axesValues_);
              },
              [](KWInstance& i, const Value& v) { i.axesValues_ = KWAxisValuesFromValue(v); }));
    t.add("font", kwDerived<KWInstance>([](const KWInstance& i) { return i.font(); }));
    return t;
  }();
  static const KWClassInfo info{"KWInstance", nullptr, &table};
  return info;
}

KWObjectRef KWInstance::copy() const {
  auto c = std::make_shared<KWInstance>();
  c->name = name;
  c->type = type;
  c->exports = exports;
  c->visible = visible;
  c->isBold = isBold;
  c->isItalic = isItalic;
  c->linkStyle = linkStyle;
  c->manualInterpolation = manualInterpolation;
  c->weightClass = weightClass;
  c->widthClass = widthClass;
  c->instanceInterpolations = instanceInterpolations.copy();
  c->axesValues_ = KWCopyAxisValues(axesValues_);
  c->customParameters_ = kwCopyObjects(customParameters_);
  c->properties_ = kwCopyObjects(properties_);
  return c;
}

double KWInstance::axisValueValueForId(std::string_view axisId) const {
  auto it = axesValues_.find(std::string(axisId));
  return it == axesValues_.end() ? 0.0 : it->second->value;
}

void KWInstance::setAxisValueValue(const std::string& axisId, double value) {
  auto& v = axesValues_[axisId];
  if (!v)
    v = std::make_shared<KWInfoValue>();
  v->value = value;
}

void KWInstance::addCustomParameter(std::shared_ptr<KWCustomParameter> parameter) {
  customParameters_.push_back(std::move(parameter));
}

std::string KWInstance::description() const {
  return "<KWInstance \"" + name + "\">";
}

} // namespace kw
