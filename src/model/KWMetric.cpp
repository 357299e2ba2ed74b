/*
 * Registers KWMetric's five stored fields as a one-line record, only the id always written, and
 * adds a read-only "title" key computed by title(). The record and the class info are built once,
 * on the first call, in function-local statics.
 */
#include "model/KWMetric.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWMetric::staticClassInfo() {
  static const KWRecordFields record = [] {
    auto r = kwRecord<KWMetric>("metric", KWRecordLayout::OneLine,
                                {
                                    kwValue<&KWMetric::id>("id", KWFieldAlways),
                                    kwValue<&KWMetric::name>("name"),
                                    kwValue<&KWMetric::type>("type"),
                                    kwValue<&KWMetric::filter>("filter"),
                                    kwValue<&KWMetric::horizontal>("horizontal"),
                                });
    r.properties.add("title", kwDerived<KWMetric>([](const KWMetric& m) { return m.title(); }));
    return r;
  }();
  static const KWClassInfo info{"KWMetric", nullptr, &record.properties, &record};
  return info;
}

KWObjectRef KWMetric::copy() const {
  return kwCopy(*this);
}

std::string KWMetric::title() const {
  if (!name.empty())
    return name;
  // A linear scan over the six standard types. Example: an empty name with type "xHeight" gives
  // "x-Height"; a type not in the table comes back as it is, and an empty type gives "".
  static const std::pair<const char*, const char*> titles[] = {
      {"ascender", "Ascender"}, {"capHeight", "Cap Height"}, {"xHeight", "x-Height"},
      {"baseline", "Baseline"}, {"descender", "Descender"},  {"italicAngle", "Italic Angle"}};
  for (const auto& [key, text] : titles)
    if (type == key)
      return text;
  return type;
}

} // namespace kw
