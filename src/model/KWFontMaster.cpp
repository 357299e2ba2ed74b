/*
 * Implements a font master's field registration and the value lists that mirror its font's metric,
 * stem and number definitions. Lookups by definition go through findOrCreate, which matches on
 * metricId, rebinds the definition and appends a new value when none matches, so even const reads
 * can grow the stored lists. The list getters rebuild the lists in the font's order through those
 * lookups. The setters used by the "metricValues", "stemValues" and "numberValues" fields tie
 * unnamed values to definitions by position. Without a font the lists come back as stored, and
 * ascender and descender fall back to fixed numbers.
 */
#include "model/KWFontMaster.h"

#include "model/KWAlignmentZone.h"
#include "model/KWAxis.h"
#include "model/KWCustomParameter.h"
#include "model/KWField.h"
#include "model/KWFont.h"
#include "model/KWGuide.h"
#include "model/KWNumberDefinition.h"
#include "model/KWStemDefinition.h"

namespace kw {
namespace {

// Shared by the metric, stem and number lookups; V needs metricId and metric, D needs id.
template <class V, class D>
std::shared_ptr<V> findOrCreate(std::vector<std::shared_ptr<V>>& values,
                                const std::shared_ptr<D>& definition) {
  // A null definition yields null and leaves the list unchanged.
  if (!definition)
    return nullptr;
  for (const auto& v : values)
    if (v->metricId == definition->id) {
      // Rebinding on every hit attaches values read from a file, which carry only metricId, to the
      // current definition object.
      v->metric = definition;
      return v;
    }
  // A missing value is appended with default fields, and the same object is returned on later
  // lookups. For example, a font with metrics A and B and a master holding only A gains a value
  // for B on its first lookup of B.
  auto v = std::make_shared<V>();
  v->metricId = definition->id;
  v->metric = definition;
  values.push_back(v);
  return v;
}

// Without a font the stored list is returned untouched. With one, the result has exactly one entry
// per definition, in the font's order. Stored values whose metricId matches no definition stay
// stored but are left out of the result.
template <class V, class D, class Lookup>
std::vector<std::shared_ptr<V>>
inFontOrder(const std::vector<std::shared_ptr<V>>& stored, const std::shared_ptr<KWFont>& font,
            const std::vector<std::shared_ptr<D>>& definitions, Lookup lookup) {
  if (!font)
    return stored;
  std::vector<std::shared_ptr<V>> result;
  result.reserve(definitions.size());
  for (const auto& d : definitions)
    result.push_back(lookup(d));
  return result;
}

template <class V, class D>
void tieToDefinitions(std::vector<std::shared_ptr<V>>& values,
                      const std::vector<std::shared_ptr<D>>* definitions) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (!values[i])
      continue;
    // Positions count null entries too, because nulls are only removed afterwards. With font
    // metrics [A, D] and values [{""}, {"D"}], the first gets A's id. Values past the end of the
    // definitions keep an empty id.
    if (values[i]->metricId.empty() && definitions && i < definitions->size())
      values[i]->metricId = (*definitions)[i]->id;
  }
  std::erase(values, nullptr);
}

// List elements that are not objects of type V are dropped silently.
template <class V>
std::vector<std::shared_ptr<V>> objectsOf(const Value& v) {
  std::vector<std::shared_ptr<V>> result;
  for (const Value& e : v.listValue())
    if (auto o = e.objectAs<V>())
      result.push_back(std::move(o));
  return result;
}

template <class V>
Value::List listOf(const std::vector<std::shared_ptr<V>>& items) {
  return Value::List(items.begin(), items.end());
}

} // namespace

const KWClassInfo& KWFontMaster::staticClassInfo() {
  static const KWRecordFields record = [] {
    // This one accessor serves both "stemValues" and the "stems" alias below.
    auto stems = kwAccessor<KWFontMaster>(
        [](const KWFontMaster& m) { return listOf(m.stemValues()); },
        [](KWFontMaster& m, const Value& v) { m.setStemValues(objectsOf<KWInfoValue>(v)); });
    auto r = kwRecord<KWFontMaster>(
        "font master", KWRecordLayout::Block,
        {
            kwValue<&KWFontMaster::id>("id", KWFieldAlways),
            kwValue<&KWFontMaster::name>("name"),
            kwValue<&KWFontMaster::iconName>("iconName"),
            kwValue<&KWFontMaster::visible>("visible"),
            kwCustom("axesValues", kwAccessor<KWFontMaster>(
                                       [](const KWFontMaster& m) {
                                         // The font is consulted on every read, so the written
                                         // axis values depend on the font the master belongs to at
                                         // that moment.
                                         KWLinkAxisValues(m.axesValues_, m.font());
                                         return KWAxisValuesToValue(m.axesValues_);
                                       },
                                       [](KWFontMaster& m, const Value& v) {
                                         // Replaces all axis values at once, with no lookup
                                         // against the font.
                                         m.axesValues_ = KWAxisValuesFromValue(v);
                                       })),
            kwCustom("metricValues",
                     kwAccessor<KWFontMaster>(
                         [](const KWFontMaster& m) { return listOf(m.metricValues()); },
                         [](KWFontMaster& m, const Value& v) {
                           // Goes through setMetricValues, so unnamed entries are tied to the
                           // font's metrics by position.
                           m.setMetricValues(objectsOf<KWMetricValue>(v));
                         })),
            kwCustom("stemValues", stems),
            kwCustom("numberValues",
                     kwAccessor<KWFontMaster>(
                         [](const KWFontMaster& m) { return listOf(m.numberValues()); },
                         [](KWFontMaster& m, const Value& v) {
                           m.setNumberValues(objectsOf<KWInfoValue>(v));
                         })),
            kwRecords<&KWFontMaster::alignmentZones_, &KWFontMaster::addAlignmentZone>(
                "alignmentZones", kwObjectList(&KWFontMaster::alignmentZones_, KWNoParent{})),
            kwRecords<&KWFontMaster::guides_, &KWFontMaster::addGuide>(
                "guides", kwObjectList(&KWFontMaster::guides_, KWNoParent{})),
            kwRecords<&KWFontMaster::customParameters_, &KWFontMaster::addCustomParameter>(
                "customParameters", kwObjectList(&KWFontMaster::customParameters_, KWNoParent{})),
            kwValue<&KWFontMaster::userData>("userData"),
        });
    stems.partOfEquality = false; // the same list as stemValues
    r.properties.add("stems", stems);
    // Derived entries have only a getter and are computed from the master on each read.
    r.properties.add("font",
                     kwDerived<KWFontMaster>([](const KWFontMaster& m) { return m.font(); }));
    r.properties.add("nameUI",
                     kwDerived<KWFontMaster>([](const KWFontMaster& m) { return m.nameUI(); }));
    r.properties.add("defaultAscender", kwDerived<KWFontMaster>([](const KWFontMaster& m) {
                       return m.defaultAscender();
                     }));
    r.properties.add("defaultDescender", kwDerived<KWFontMaster>([](const KWFontMaster& m) {
                       return m.defaultDescender();
                     }));
    return r;
  }();
  static const KWClassInfo info{"KWFontMaster", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWFontMaster::copy() const {
  // kwCopy covers the plain fields. The four value containers are then reassigned with
  // kwCopyObjects and KWCopyAxisValues.
  auto c = kwCopy(*this);
  // The custom fields: values tied to the font's definitions.
  c->metricValues_ = kwCopyObjects(metricValues_);
  c->stemValues_ = kwCopyObjects(stemValues_);
  c->numberValues_ = kwCopyObjects(numberValues_);
  c->axesValues_ = KWCopyAxisValues(axesValues_);
  return c;
}

std::shared_ptr<KWMetricValue>
KWFontMaster::valueForMetric(const std::shared_ptr<KWMetric>& metric) const {
  // A const lookup that may append to the mutable list. Callers edit the returned object in place.
  return findOrCreate(metricValues_, metric);
}

std::shared_ptr<KWInfoValue>
KWFontMaster::valueForStem(const std::shared_ptr<KWStemDefinition>& stem) const {
  return findOrCreate(stemValues_, stem);
}

std::shared_ptr<KWInfoValue>
KWFontMaster::valueForNumber(const std::shared_ptr<KWNumberDefinition>& number) const {
  return findOrCreate(numberValues_, number);
}

std::vector<std::shared_ptr<KWMetricValue>> KWFontMaster::metricValues() const {
  auto f = font();
  // The empty definition list only fills the argument, since inFontOrder returns the stored list
  // when there is no font.
  return inFontOrder(metricValues_, f, f ? f->metrics() : std::vector<std::shared_ptr<KWMetric>>{},
                     [this](const auto& d) { return valueForMetric(d); });
}

std::vector<std::shared_ptr<KWInfoValue>> KWFontMaster::stemValues() const {
  auto f = font();
  return inFontOrder(stemValues_, f,
                     f ? f->stems() : std::vector<std::shared_ptr<KWStemDefinition>>{},
                     [this](const auto& d) { return valueForStem(d); });
}

std::vector<std::shared_ptr<KWInfoValue>> KWFontMaster::numberValues() const {
  auto f = font();
  return inFontOrder(numberValues_, f,
                     f ? f->numbers() : std::vector<std::shared_ptr<KWNumberDefinition>>{},
                     [this](const auto& d) { return valueForNumber(d); });
}

void KWFontMaster::setMetricValues(std::vector<std::shared_ptr<KWMetricValue>> values) {
  auto f = font();
  // Without a font no positional tying happens, but null entries are still removed.
  tieToDefinitions(values, f ? &f->metrics() : nullptr);
  metricValues_ = std::move(values);
}

void KWFontMaster::setStemValues(std::vector<std::shared_ptr<KWInfoValue>> values) {
  auto f = font();
  tieToDefinitions(values, f ? &f->stems() : nullptr);
  stemValues_ = std::move(values);
}

void KWFontMaster::setNumberValues(std::vector<std::shared_ptr<KWInfoValue>> values) {
  auto f = font();
  tieToDefinitions(values, f ? &f->numbers() : nullptr);
  numberValues_ = std::move(values);
}

double KWFontMaster::metricPositionForType(std::string_view type, double fallback) const {
  auto f = font();
  if (!f)
    return fallback;
  // The first metric of the type wins. Because valueForMetric creates a zero value when the master
  // has none, a font with an ascender metric returns 0, not the fallback, for a master lacking
  // that value.
  for (const auto& metric : f->metrics())
    if (metric->type == type)
      return valueForMetric(metric)->position;
  return fallback;
}

double KWFontMaster::defaultAscender() const {
  auto f = font();
  // With unitsPerEm 1000 the fallback is 800; with 2048 it is 1638.4.
  return metricPositionForType("ascender", f ? 0.8 * f->unitsPerEm : 800);
}

double KWFontMaster::defaultDescender() const {
  auto f = font();
  // With unitsPerEm 2048 the fallback is -409.6.
  return metricPositionForType("descender", f ? -0.2 * f->unitsPerEm : -200);
}

double KWFontMaster::axisValueValueForId(std::string_view axisId) const {
  auto it = axesValues_.find(std::string(axisId));
  // Builds a std::string for the lookup. An absent axis id gives 0.0.
  return it == axesValues_.end() ? 0.0 : it->second->value;
}

void KWFontMaster::setAxisValueValue(const std::string& axisId, double value) {
  // operator[] inserts an empty slot for a new id, which then gets a fresh value. An existing
  // value object is updated in place, so anyone holding it sees the change.
  auto& v = axesValues_[axisId];
  if (!v)
    v = std::make_shared<KWInfoValue>();
  v->value = value;
}

void KWFontMaster::addAlignmentZone(std::shared_ptr<KWAlignmentZone> zone) {
  alignmentZones_.push_back(std::move(zone));
}

void KWFontMaster::addCustomParameter(std::shared_ptr<KWCustomParameter> parameter) {
  customParameters_.push_back(std::move(parameter));
}

std::string KWFontMaster::description() const {
  // An empty name with id "m01" gives <KWFontMaster "Regular" (m01)>.
  return "<KWFontMaster \"" + nameUI() + "\" (" + id + ")>";
}

} // namespace kw
