/*
 * Declares the instance's reflected record and implements its axis-value and parameter accessors.
 * Most fields map straight to members. axesValues goes through a custom accessor that converts the
 * id-keyed map to a Value dictionary, linking each value to the font's axis on every read.
 * properties and customParameters are record lists filled through addProperty and
 * addCustomParameter, and font is a read-only derived property. Because axesValues is custom,
 * copy() deep-copies those values itself.
 */
#include "model/KWInstance.h"

#include "model/KWCustomParameter.h"
#include "model/KWField.h"
#include "model/KWFont.h"
#include "model/KWFontInfoValueLocalized.h"
#include "model/KWFontInfoValueSingle.h"

namespace kw {

const KWClassInfo& KWInstance::staticClassInfo() {
  static const KWRecordFields record = [] {
    auto r = kwRecord<KWInstance>(
        "instance", KWRecordLayout::Block,
        {
            kwValue<&KWInstance::name>("name", KWFieldAlways),
            kwValue<&KWInstance::type>("type"),
            kwValue<&KWInstance::exports>("exports"),
            kwValue<&KWInstance::visible>("visible"),
            kwValue<&KWInstance::isBold>("isBold"),
            kwValue<&KWInstance::isItalic>("isItalic"),
            kwValue<&KWInstance::linkStyle>("linkStyle"),
            kwValue<&KWInstance::manualInterpolation>("manualInterpolation"),
            kwValue<&KWInstance::weightClass>("weightClass"),
            kwValue<&KWInstance::widthClass>("widthClass"),
            kwCustom("axesValues", kwAccessor<KWInstance>(
                                       [](const KWInstance& i) {
                                         // Linking happens on each read, so values answer their
                                         // axis even when the font's axes were set after the
                                         // values were loaded.
                                         KWLinkAxisValues(i.axesValues_, i.font());
                                         return KWAxisValuesToValue(i.axesValues_);
                                       },
                                       [](KWInstance& i, const Value& v) {
                                         // Replaces the whole map. Entries that are neither
                                         // KWInfoValue objects nor numbers are dropped, and the
                                         // new values stay unlinked until the next read.
                                         i.axesValues_ = KWAxisValuesFromValue(v);
                                       })),
            kwValue<&KWInstance::instanceInterpolations>("instanceInterpolations"),
            kwRecords<&KWInstance::properties_, &KWInstance::addProperty>(
                "properties", kwObjectList(&KWInstance::properties_, KWNoParent{}),
                KWFieldFirstClassByDefault,
                {&KWFontInfoValueSingle::staticClassInfo,
                 &KWFontInfoValueLocalized::staticClassInfo}),
            kwRecords<&KWInstance::customParameters_, &KWInstance::addCustomParameter>(
                "customParameters", kwObjectList(&KWInstance::customParameters_, KWNoParent{})),
        });
    // Computed from the weak parent link, so it answers empty once the font is gone. It has no
    // setter.
    r.properties.add("font", kwDerived<KWInstance>([](const KWInstance& i) { return i.font(); }));
    return r;
  }();
  static const KWClassInfo info{"KWInstance", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWInstance::copy() const {
  auto c = kwCopy(*this);
  // Replaces the copied map with fresh KWInfoValue objects, so editing the copy's axis values
  // leaves this instance unchanged.
  c->axesValues_ = KWCopyAxisValues(axesValues_); // the custom field
  return c;
}

double KWInstance::axisValueValueForId(std::string_view axisId) const {
  auto it = axesValues_.find(std::string(axisId));
  // A missing id answers 0.0, the same as a stored 0, so callers cannot tell the two apart.
  return it == axesValues_.end() ? 0.0 : it->second->value;
}

void KWInstance::setAxisValueValue(const std::string& axisId, double value) {
  // operator[] inserts a null entry for a new id, which is then filled with a fresh KWInfoValue.
  // An existing value keeps its metricId and metric, and only its number changes.
  auto& v = axesValues_[axisId];
  if (!v)
    v = std::make_shared<KWInfoValue>();
  v->value = value;
}

void KWInstance::addCustomParameter(std::shared_ptr<KWCustomParameter> parameter) {
  // Appends with no null or duplicate check, and sets no parent link.
  customParameters_.push_back(std::move(parameter));
}

std::string KWInstance::description() const {
  // An instance named Bold, for example, gives <KWInstance "Bold">.
  return "<KWInstance \"" + name + "\">";
}

} // namespace kw
