#include "model/format/KWFontRecords.h"

#include "model/KWAlignmentZone.h"
#include "model/KWAnchor.h"
#include "model/KWAnnotation.h"
#include "model/KWAxis.h"
#include "model/KWBackgroundImage.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWClass.h"
#include "model/KWComponent.h"
#include "model/KWCustomParameter.h"
#include "model/KWFeature.h"
#include "model/KWFeaturePrefix.h"
#include "model/KWFont.h"
#include "model/KWFontInfoValueLocalized.h"
#include "model/KWFontInfoValueSingle.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWGuide.h"
#include "model/KWHint.h"
#include "model/KWInstance.h"
#include "model/KWLayer.h"
#include "model/KWMetric.h"
#include "model/KWNumberDefinition.h"
#include "model/KWPartProperty.h"
#include "model/KWPath.h"
#include "model/KWStemDefinition.h"
#include "model/format/KWFontFormat.h"

#include <cmath>

namespace kw::format {
namespace {

// Field helpers: each writes its key only when the value differs from the default.
struct Fields {
  KWRecordWriter& r;
  KWJsonWriter& w;

  void str(const char* key, const std::string& s) {
    if (!s.empty()) {
      w.key(key);
      w.string(s);
    }
  }
  void num(const char* key, double d, double def = 0) {
    if (d != def || std::signbit(d) != std::signbit(def)) {
      w.key(key);
      w.number(d);
    }
  }
  void integer(const char* key, int64_t i, int64_t def = 0) {
    if (i != def) {
      w.key(key);
      w.integer(i);
    }
  }
  void flag(const char* key, bool b, bool def = false) {
    if (b != def) {
      w.key(key);
      w.boolean(b);
    }
  }
  void point(const char* key, KWPoint p, KWPoint def = {}) {
    if (!(p == def)) {
      w.key(key);
      w.beginArray(true);
      w.number(p.x);
      w.number(p.y);
      w.endArray();
    }
  }
  void value(const char* key, const Value& v) {
    if (v.isPresent()) {
      w.key(key);
      r.value(v);
    }
  }
  void color(const char* key, const std::optional<KWColor>& c) {
    if (c) {
      w.key(key);
      w.beginArray(true);
      for (double component : c->components)
        w.number(component);
      w.endArray();
    }
  }
  void date(const char* key, const std::optional<KWDate>& d) {
    if (d) {
      w.key(key);
      w.number(d->secondsSince1970);
    }
  }
  void indices(const char* key, const std::vector<int64_t>& list) {
    if (!list.empty()) {
      w.key(key);
      w.beginArray(true);
      for (int64_t i : list)
        w.integer(i);
      w.endArray();
    }
  }
  void strings(const char* key, const std::vector<std::string>& list) {
    if (!list.empty()) {
      w.key(key);
      w.beginArray(true);
      for (const auto& s : list)
        w.string(s);
      w.endArray();
    }
  }
  // A list of records, one per line; `each` writes one record.
  template <class T, class F>
  void list(const char* key, const std::vector<T>& items, F each) {
    if (items.empty())
      return;
    w.key(key);
    w.beginArray();
    for (const auto& item : items)
      if (item)
        each(*item);
    w.endArray();
  }
  void metricsKeys(const std::string& left, const std::string& width, const std::string& right,
                   const std::string& top, const std::string& vertWidth,
                   const std::string& bottom) {
    str("leftMetricsKey", left);
    str("widthMetricsKey", width);
    str("rightMetricsKey", right);
    str("topMetricsKey", top);
    str("vertWidthMetricsKey", vertWidth);
    str("bottomMetricsKey", bottom);
  }
};

void writeCustomParameter(Fields& f, const KWCustomParameter& p) {
  f.w.beginObject(true);
  f.w.key("name");
  f.w.string(p.name);
  f.value("value", p.value);
  f.flag("disabled", p.disabled);
  f.w.endObject();
}

void writeAxesValues(Fields& f, const KWAxisValues& values) {
  if (values.empty())
    return;
  f.w.key("axesValues");
  f.w.beginObject(true);
  for (const auto& [axisId, v] : values) {
    f.w.key(axisId);
    // The value's own metricId is only written when it says more than the key.
    if (v->metricId.empty()) {
      f.w.number(v->value);
    } else {
      f.w.beginObject(true);
      f.w.key("value");
      f.w.number(v->value);
      f.w.key("metricId");
      f.w.string(v->metricId);
      f.w.endObject();
    }
  }
  f.w.endObject();
}

void writeInfoValues(Fields& f, const char* key,
                     const std::vector<std::shared_ptr<KWInfoValue>>& values) {
  f.list(key, values, [&](const KWInfoValue& v) {
    f.w.beginObject(true);
    f.w.key("metricId");
    f.w.string(v.metricId);
    f.num("value", v.value);
    f.w.endObject();
  });
}

void writeProperties(Fields& f, const std::vector<KWObjectRef>& properties) {
  f.list("properties", properties, [&](const KWObject& o) {
    if (auto* single = dynamic_cast<const KWFontInfoValueSingle*>(&o)) {
      f.w.beginObject(true);
      f.w.key("key");
      f.w.string(single->key);
      f.str("value", single->value);
      f.w.endObject();
    } else if (auto* localized = dynamic_cast<const KWFontInfoValueLocalized*>(&o)) {
      f.w.beginObject();
      f.w.key("key");
      f.w.string(localized->key);
      f.w.key("values");
      f.w.beginArray();
      for (const auto& v : localized->values) {
        if (!v)
          continue;
        f.w.beginObject(true);
        f.w.key("language");
        f.w.string(v->languageTag);
        f.w.key("value");
        f.w.string(v->value);
        f.w.endObject();
      }
      f.w.endArray();
      f.w.endObject();
    } else if (f.r.problem.empty()) {
      f.r.problem = std::string("a property of class ") + o.className() + " cannot be stored";
    }
  });
}

void writeCode(Fields& f, const std::string& name, const char* nameKey, bool automatic,
               bool disabled, const std::string& notes, const Value* labels,
               const std::string& code) {
  f.w.beginObject();
  f.w.key(nameKey);
  f.w.string(name);
  f.flag("automatic", automatic);
  f.flag("disabled", disabled);
  f.str("notes", notes);
  if (labels)
    f.value("labels", *labels);
  f.str("code", code);
  f.w.endObject();
}

void writeMaster(Fields& f, const KWFontMaster& m) {
  KWJsonWriter& w = f.w;
  w.beginObject();
  w.key("id");
  w.string(m.id);
  f.str("name", m.name);
  f.str("iconName", m.iconName);
  f.flag("visible", m.visible, true);
  writeAxesValues(f, m.axesValues());
  f.list("metricValues", m.metricValues(), [&](const KWMetricValue& v) {
    w.beginObject(true);
    w.key("metricId");
    w.string(v.metricId);
    f.num("position", v.position);
    f.num("overshoot", v.overshoot);
    w.endObject();
  });
  writeInfoValues(f, "stemValues", m.stemValues());
  writeInfoValues(f, "numberValues", m.numberValues());
  f.list("alignmentZones", m.alignmentZones(), [&](const KWAlignmentZone& z) {
    w.beginObject(true);
    f.num("position", z.position);
    f.num("size", z.size);
    f.str("name", z.name);
    w.endObject();
  });
  f.list("guides", m.guides(), [&](const KWGuide& g) {
    w.beginObject(true);
    f.str("name", g.name);
    f.point("position", g.position);
    f.num("angle", g.angle);
    f.integer("orientation", g.orientation);
    f.flag("locked", g.locked);
    f.flag("showMeasurement", g.showMeasurement);
    f.str("filter", g.filter);
    w.endObject();
  });
  f.list("customParameters", m.customParameters(),
         [&](const KWCustomParameter& p) { writeCustomParameter(f, p); });
  f.value("userData", m.userData);
  w.endObject();
}

void writeInstance(Fields& f, const KWInstance& i) {
  KWJsonWriter& w = f.w;
  w.beginObject();
  w.key("name");
  w.string(i.name);
  f.integer("type", i.type);
  f.flag("exports", i.exports, true);
  f.flag("visible", i.visible, true);
  f.flag("isBold", i.isBold);
  f.flag("isItalic", i.isItalic);
  f.str("linkStyle", i.linkStyle);
  f.flag("manualInterpolation", i.manualInterpolation);
  f.str("weightClass", i.weightClass);
  f.str("widthClass", i.widthClass);
  writeAxesValues(f, i.axesValues());
  f.value("instanceInterpolations", i.instanceInterpolations);
  writeProperties(f, i.properties());
  f.list("customParameters", i.customParameters(),
         [&](const KWCustomParameter& p) { writeCustomParameter(f, p); });
  w.endObject();
}

void writeTransform(Fields& f, const KWTransformableElement& t) {
  f.point("position", t.offset);
  f.point("scale", t.scale, {1, 1});
  f.num("angle", t.angle);
  f.num("slantHorizontal", t.slantHorizontal);
  f.num("slantVertical", t.slantVertical);
}

void writePath(Fields& f, const KWPath& p) {
  KWJsonWriter& w = f.w;
  w.beginObject();
  f.flag("closed", p.closed, true);
  f.flag("locked", p.locked);
  f.value("attributes", p.attributes);
  w.key("nodes");
  w.beginArray();
  for (const KWNodeData& n : p.nodes) {
    // Written directly: millions of nodes make the generic writer's bookkeeping show.
    if (!std::isfinite(n.x) || !std::isfinite(n.y)) {
      w.number(n.x); // records the fault; the output is then discarded
      w.number(n.y);
      continue;
    }
    std::string& out = w.rawElement();
    out += '[';
    KWJsonWriter::appendNumber(out, n.x);
    out += ", ";
    KWJsonWriter::appendNumber(out, n.y);
    out += ", \"";
    out += KWNodeTypeName(n.type);
    out += n.smooth ? "\", \"smooth\"]" : "\"]";
  }
  w.endArray();
  w.endObject();
}

void writeComponent(Fields& f, const KWComponent& c) {
  KWJsonWriter& w = f.w;
  w.beginObject(true);
  w.key("componentName");
  w.string(c.componentName);
  writeTransform(f, c);
  f.integer("alignment", c.alignment);
  f.str("anchor", c.anchor);
  f.flag("locked", c.locked);
  f.value("attributes", c.attributes);
  f.value("pieceSettings", c.pieceSettings);
  w.endObject();
}

void writeLayer(Fields& f, const KWLayer& l) {
  KWJsonWriter& w = f.w;
  w.beginObject();
  f.str("layerId", l.layerId);
  f.str("associatedMasterId", l.associatedMasterId);
  f.str("name", l.name);
  f.num("width", l.width);
  f.num("vertWidth", l.vertWidth);
  f.color("color", l.color);
  f.integer("colorIndex", l.colorIndex, KWNotFound);
  f.flag("locked", l.locked);
  f.metricsKeys(l.leftMetricsKey, l.widthMetricsKey, l.rightMetricsKey, l.topMetricsKey,
                l.vertWidthMetricsKey, l.bottomMetricsKey);
  f.value("userData", l.userData);
  f.value("attributes", l.attributes);
  f.value("partSelection", l.partSelection);
  f.list("guides", l.guides(), [&](const KWGuide& g) {
    w.beginObject(true);
    f.str("name", g.name);
    f.point("position", g.position);
    f.num("angle", g.angle);
    f.integer("orientation", g.orientation);
    f.flag("locked", g.locked);
    f.flag("showMeasurement", g.showMeasurement);
    f.str("filter", g.filter);
    w.endObject();
  });
  f.list("annotations", l.annotations(), [&](const KWAnnotation& a) {
    w.beginObject(true);
    f.integer("type", a.type);
    f.point("position", a.position);
    f.str("text", a.text);
    f.num("angle", a.angle);
    f.num("width", a.width);
    w.endObject();
  });
  f.list("hints", l.hints(), [&](const KWHint& h) {
    w.beginObject(true);
    f.str("name", h.name);
    f.integer("type", h.type);
    f.flag("horizontal", h.horizontal);
    f.indices("originIndex", h.originIndex);
    f.indices("targetIndex", h.targetIndex);
    f.indices("otherIndex1", h.otherIndex1);
    f.indices("otherIndex2", h.otherIndex2);
    f.num("origin", h.origin);
    f.num("width", h.width);
    f.integer("stem", h.stem, KWNotFound);
    f.integer("options", h.options);
    f.point("scale", h.scale, {1, 1});
    f.value("settings", h.settings);
    w.endObject();
  });
  f.list("anchors", l.anchors(), [&](const KWAnchor& a) {
    w.beginObject(true);
    w.key("name");
    w.string(a.name);
    f.point("position", a.position);
    f.value("userData", a.userData);
    w.endObject();
  });
  f.list("shapes", l.shapes(), [&](const KWShape& s) {
    if (auto* path = dynamic_cast<const KWPath*>(&s))
      writePath(f, *path);
    else if (auto* component = dynamic_cast<const KWComponent*>(&s))
      writeComponent(f, *component);
    else if (f.r.problem.empty())
      f.r.problem = std::string("a shape of class ") + s.className() + " cannot be stored";
  });
  if (auto image = l.backgroundImage()) {
    w.key("backgroundImage");
    w.beginObject(true);
    f.str("imagePath", image->imagePath);
    writeTransform(f, *image);
    f.integer("alpha", image->alpha, 50);
    const KWRect& crop = image->crop;
    if (!(crop == KWRect{})) {
      w.key("crop");
      w.beginArray(true);
      w.number(crop.origin.x);
      w.number(crop.origin.y);
      w.number(crop.size.width);
      w.number(crop.size.height);
      w.endArray();
    }
    f.flag("locked", image->locked);
    f.value("attributes", image->attributes);
    w.endObject();
  }
  if (auto background = l.background()) {
    w.key("background");
    writeLayer(f, *background);
  }
  w.endObject();
}

} // namespace

void KWRecordWriter::value(const Value& v) {
  KWJsonWriter& w = json;
  auto numbers = [&](const char* tag, std::initializer_list<double> list) {
    w.beginObject(true);
    w.key(tag);
    w.beginArray(true);
    for (double d : list)
      w.number(d);
    w.endArray();
    w.endObject();
  };
  switch (v.kind()) {
  case Value::Kind::Absent:
    w.null();
    break;
  case Value::Kind::Bool:
    w.boolean(v.boolValue());
    break;
  case Value::Kind::Integer:
    w.integer(v.integerValue());
    break;
  case Value::Kind::Double:
    w.number(v.doubleValue());
    break;
  case Value::Kind::String:
    w.string(v.stringValue());
    break;
  case Value::Kind::Date:
    w.beginObject(true);
    w.key("$date");
    w.number(v.dateValue().secondsSince1970);
    w.endObject();
    break;
  case Value::Kind::Point: {
    KWPoint p = v.pointValue();
    numbers("$point", {p.x, p.y});
    break;
  }
  case Value::Kind::Rect: {
    KWRect r = v.rectValue();
    numbers("$rect", {r.origin.x, r.origin.y, r.size.width, r.size.height});
    break;
  }
  case Value::Kind::Transform: {
    KWAffineTransform t = v.transformValue();
    numbers("$transform", {t.m11, t.m12, t.m21, t.m22, t.tX, t.tY});
    break;
  }
  case Value::Kind::Color:
    w.beginObject(true);
    w.key("$color");
    w.beginArray(true);
    for (double c : v.colorValue()->components)
      w.number(c);
    w.endArray();
    w.endObject();
    break;
  case Value::Kind::List:
  case Value::Kind::OrderedSet: {
    bool set = v.kind() == Value::Kind::OrderedSet;
    if (set) {
      w.beginObject(true);
      w.key("$set");
    }
    w.beginArray(true);
    for (const Value& e : v.listValue())
      value(e);
    w.endArray();
    if (set)
      w.endObject();
    break;
  }
  case Value::Kind::Dictionary: {
    const auto& d = v.dictionaryValue();
    // A one-key dictionary whose key starts with "$" would read as a tagged value: wrap it.
    bool wrap = d.size() == 1 && d.begin()->first.starts_with('$');
    if (wrap) {
      w.beginObject(true);
      w.key("$dict");
    }
    w.beginObject();
    for (const auto& [key, e] : d) {
      w.key(key);
      value(e);
    }
    w.endObject();
    if (wrap)
      w.endObject();
    break;
  }
  case Value::Kind::Object:
    w.null();
    if (problem.empty())
      problem = std::string("a value holding a ") + v.objectValue()->className() +
                " object cannot be stored";
    break;
  }
}

void KWRecordWriter::glyph(const KWGlyph& g) {
  Fields f{*this, json};
  KWJsonWriter& w = json;
  w.beginObject();
  w.key("name");
  w.string(g.name());
  f.str("id", g.id());
  f.strings("unicodes", g.unicodes());
  f.str("category", g.category);
  f.str("subCategory", g.subCategory);
  f.str("script", g.script);
  f.str("production", g.production);
  f.str("note", g.note);
  f.color("color", g.color);
  f.integer("colorIndex", g.colorIndex, KWNotFound);
  f.flag("export", g.exportGlyph, true);
  f.str("leftKerningGroup", g.leftKerningGroup);
  f.str("rightKerningGroup", g.rightKerningGroup);
  f.str("topKerningGroup", g.topKerningGroup);
  f.str("bottomKerningGroup", g.bottomKerningGroup);
  f.metricsKeys(g.leftMetricsKey, g.widthMetricsKey, g.rightMetricsKey, g.topMetricsKey,
                g.vertWidthMetricsKey, g.bottomMetricsKey);
  f.date("lastChange", g.lastChange);
  f.value("userData", g.userData);
  f.list("partsSettings", g.partsSettings(), [&](const KWPartProperty& p) {
    w.beginObject(true);
    w.key("name");
    w.string(p.name);
    f.integer("bottomValue", p.bottomValue);
    f.integer("topValue", p.topValue);
    w.endObject();
  });
  f.list("layers", g.layers(), [&](const KWLayer& l) { writeLayer(f, l); });
  w.endObject();
}

void KWRecordWriter::kerning(const KWFont& font) {
  static const std::pair<const char*, uint8_t> directions[] = {
      {"kerningLTR", KWKerningDirectionLTR},
      {"kerningRTL", KWKerningDirectionRTL},
      {"kerningVertical", KWKerningDirectionVertical}};
  KWJsonWriter& w = json;
  for (const auto& [key, direction] : directions) {
    const KWKerningTable& table = *font.kerningTable(direction);
    if (table.empty())
      continue;
    w.key(key);
    w.beginObject();
    for (const auto& [masterId, pairs] : table) {
      w.key(masterId);
      w.beginArray();
      for (const auto& [first, row] : pairs)
        for (const auto& [second, amount] : row) {
          w.beginArray(true);
          w.string(first);
          w.string(second);
          w.number(amount);
          w.endArray();
        }
      w.endArray();
    }
    w.endObject();
  }
}

void KWRecordWriter::font(const KWFont& font, bool everything) {
  Fields f{*this, json};
  KWJsonWriter& w = json;
  w.beginObject();
  w.key("formatVersion");
  w.integer(KWFontFormatVersion);
  f.str("appVersion", font.appVersion);
  f.str("familyName", font.familyName);
  f.integer("versionMajor", font.versionMajor, 1);
  f.integer("versionMinor", font.versionMinor);
  f.integer("unitsPerEm", font.unitsPerEm, 1000);
  f.date("date", font.date);
  f.integer("automaticAlignment", font.automaticAlignment);
  f.flag("disablesNiceNames", font.disablesNiceNames);
  f.integer("gridLength", font.gridLength, 1);
  f.integer("gridSubDivision", font.gridSubDivision, 1);
  f.flag("keepAlternatesTogether", font.keepAlternatesTogether);
  f.value("displayStrings", font.displayStrings);
  f.value("userData", font.userData);
  writeProperties(f, font.properties());
  f.list("customParameters", font.customParameters(),
         [&](const KWCustomParameter& p) { writeCustomParameter(f, p); });
  f.list("axes", font.axes(), [&](const KWAxis& a) {
    w.beginObject(true);
    w.key("axisId");
    w.string(a.axisId);
    f.str("name", a.name);
    f.str("tag", a.tag);
    f.flag("hidden", a.hidden);
    w.endObject();
  });
  f.list("metrics", font.metrics(), [&](const KWMetric& m) {
    w.beginObject(true);
    w.key("id");
    w.string(m.id);
    f.str("name", m.name);
    f.str("type", m.type);
    f.str("filter", m.filter);
    f.flag("horizontal", m.horizontal);
    w.endObject();
  });
  f.list("stems", font.stems(), [&](const KWStemDefinition& s) {
    w.beginObject(true);
    w.key("id");
    w.string(s.id);
    f.str("name", s.name);
    f.flag("horizontal", s.horizontal);
    f.str("filter", s.filter);
    w.endObject();
  });
  f.list("numbers", font.numbers(), [&](const KWNumberDefinition& n) {
    w.beginObject(true);
    w.key("id");
    w.string(n.id);
    f.str("name", n.name);
    w.endObject();
  });
  f.list("fontMasters", font.fontMasters(), [&](const KWFontMaster& m) { writeMaster(f, m); });
  f.list("instances", font.instances(), [&](const KWInstance& i) { writeInstance(f, i); });
  f.list("featurePrefixes", font.featurePrefixes(), [&](const KWFeaturePrefix& p) {
    writeCode(f, p.name, "name", p.automatic, p.disabled, p.notes, nullptr, p.code);
  });
  f.list("classes", font.classes(), [&](const KWClass& c) {
    writeCode(f, c.name, "name", c.automatic, c.disabled, c.notes, nullptr, c.code);
  });
  f.list("features", font.features(), [&](const KWFeature& feature) {
    writeCode(f, feature.tag, "tag", feature.automatic, feature.disabled, feature.notes,
              &feature.labels, feature.code);
  });
  if (everything) {
    f.list("glyphs", font.dazura(), [&](const KWGlyph& g) { glyph(g); });
    kerning(font);
  }
  w.endObject();
}

} // namespace kw::format
