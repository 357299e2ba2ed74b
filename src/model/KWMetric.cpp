#include "model/KWMetric.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWMetric::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("id", kwField(&KWMetric::id));
    t.add("name", kwField(&KWMetric::name));
    t.add("type", kwField(&KWMetric::type));
    t.add("filter", kwField(&KWMetric::filter));
    t.add("horizontal", kwField(&KWMetric::horizontal));
    t.add("title", kwDerived<KWMetric>([](const KWMetric& m) { return m.title(); }));
    return t;
  }();
  static const KWClassInfo info{"KWMetric", nullptr, &table};
  return info;
}

KWObjectRef KWMetric::copy() const {
  auto c = std::make_shared<KWMetric>(*this);
  return c;
}

std::string KWMetric::title() const {
  if (!name.empty())
    return name;
  static const std::pair<const char*, const char*> titles[] = {
      {"ascender", "Ascender"}, {"capHeight", "Cap Height"}, {"xHeight", "x-Height"},
      {"baseline", "Baseline"}, {"descender", "Descender"},  {"italicAngle", "Italic Angle"}};
  for (const auto& [key, text] : titles)
    if (type == key)
      return text;
  return type;
}

} // namespace kw
