#include "model/format/KWRecordReader.h"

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
#include "model/format/KWJsonLocation.h"

#include <cmath>
#include <set>

namespace kw::format {

namespace od = simdjson::ondemand;

bool KWRecordReader::fail(long code, const char* at, const std::string& message) {
  std::string_view text(text_.data(), text_.size());
  size_t offset = at ? size_t(at - text_.data()) : 0;
  KWTextPosition p = KWTextPositionOfOffset(text, offset);
  std::string where =
      fileName_ + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": ";
  return kwSetError(error_, KWFontFormatErrorDomain, code, where + message);
}

bool KWRecordReader::simdFail(simdjson::error_code e, const char* at, const std::string& expected) {
  switch (e) {
  case simdjson::INCORRECT_TYPE:
    return fail(KWFontFormatErrorWrongType, at, "expected " + expected);
  case simdjson::NUMBER_OUT_OF_RANGE:
    return fail(KWFontFormatErrorOutOfRange, at, "number out of range, expected " + expected);
  case simdjson::CAPACITY:
    return fail(KWFontFormatErrorOutOfRange, at, "the file is too large");
  case simdjson::DEPTH_ERROR:
    return fail(KWFontFormatErrorOutOfRange, at, "values are nested too deeply");
  default:
    break;
  }
  // A structural or encoding fault: find exactly where, with a plain scan of the text.
  if (auto fault = KWFindJsonFault(std::string_view(text_.data(), text_.size())))
    return fail(fault->encoding ? KWFontFormatErrorEncoding : KWFontFormatErrorSyntax,
                text_.data() + fault->offset, fault->message);
  if (e == simdjson::NUMBER_ERROR)
    return fail(KWFontFormatErrorOutOfRange, at, "number out of range, expected " + expected);
  return fail(KWFontFormatErrorSyntax, at,
              std::string("malformed document (") + simdjson::error_message(e) + ")");
}

// The record readers. Kept out of the class declaration so the header stays small.
struct KWRecordReaderAccess {
  enum class R { Ok, Fail, Unknown };
  using value = od::value;

  KWRecordReader& r;
  // References checked once the whole font is read (definitions may come after masters).
  struct Reference {
    std::string id;
    const char* at;
    int kind; // 0 metric, 1 stem, 2 number
  };
  std::vector<Reference> references;

  static R ok(bool b) { return b ? R::Ok : R::Fail; }

  static const char* pos(value& v) { return v.raw_json_token().data(); }

  // Walks the members of an object, rejecting repeated keys; `handle(key, value, keyPosition)`.
  template <class F>
  bool fields(value& v, const char* what, F&& handle) {
    const char* at = pos(v);
    od::object object;
    if (auto e = v.get_object().get(object))
      return r.simdFail(e, at, std::string("an object (") + what + ")");
    std::string_view seen[48];
    size_t seenCount = 0;
    for (auto member : object) {
      od::field field;
      if (auto e = std::move(member).get(field))
        return r.simdFail(e, at, what);
      const char* keyAt = field.key().raw() - 1;
      std::string_view key;
      if (auto e = field.unescaped_key().get(key))
        return r.simdFail(e, keyAt, "a key");
      for (size_t i = 0; i < seenCount; ++i)
        if (seen[i] == key)
          return r.fail(KWFontFormatErrorDuplicate, keyAt,
                        "key \"" + std::string(key) + "\" appears twice in " + what);
      if (seenCount < std::size(seen))
        seen[seenCount++] = key;
      value fieldValue = field.value();
      switch (handle(key, fieldValue, keyAt)) {
      case R::Ok:
        break;
      case R::Fail:
        return false;
      case R::Unknown:
        return r.fail(KWFontFormatErrorUnknownKey, keyAt,
                      "unknown key \"" + std::string(key) + "\" in " + what);
      }
    }
    return true;
  }

  template <class F>
  bool elements(value& v, const char* what, F&& each) {
    const char* at = pos(v);
    od::array array;
    if (auto e = v.get_array().get(array))
      return r.simdFail(e, at, std::string("a list (") + what + ")");
    for (auto element : array) {
      value item;
      if (auto e = element.get(item))
        return r.simdFail(e, at, what);
      if (!each(item))
        return false;
    }
    return true;
  }

  bool str(value& v, std::string& out) {
    const char* at = pos(v);
    std::string_view s;
    if (auto e = v.get_string().get(s))
      return r.simdFail(e, at, "a string");
    out.assign(s);
    return true;
  }
  bool num(value& v, double& out) {
    const char* at = pos(v);
    if (auto e = v.get_double().get(out))
      return r.simdFail(e, at, "a number");
    return true;
  }
  bool integer(value& v, int64_t& out) {
    const char* at = pos(v);
    if (auto e = v.get_int64().get(out)) {
      // Digits only, but no int64: too large rather than the wrong kind.
      std::string_view token = v.raw_json_token();
      size_t digits = token.find_first_not_of("-0123456789");
      if (e == simdjson::INCORRECT_TYPE && !token.empty() && digits != 0 &&
          (digits == std::string_view::npos || token.find_first_of(".eE") > digits))
        e = simdjson::NUMBER_OUT_OF_RANGE;
      return r.simdFail(e, at, "an integer");
    }
    return true;
  }
  bool flag(value& v, bool& out) {
    const char* at = pos(v);
    if (auto e = v.get_bool().get(out))
      return r.simdFail(e, at, "true or false");
    return true;
  }
  bool numbers(value& v, std::vector<double>& out, size_t min, size_t max, const char* what) {
    const char* at = pos(v);
    out.clear();
    if (!elements(v, what,
                  [&](value& e) {
                    double d;
                    if (!num(e, d))
                      return false;
                    out.push_back(d);
                    return out.size() <= max;
                  }) ||
        out.size() < min) {
      if (out.size() > max || out.size() < min)
        return r.fail(KWFontFormatErrorWrongType, at, std::string("expected ") + what);
      return false;
    }
    return true;
  }
  bool point(value& v, KWPoint& p) {
    std::vector<double> xy;
    if (!numbers(v, xy, 2, 2, "a point [x, y]"))
      return false;
    p = {xy[0], xy[1]};
    return true;
  }
  bool color(value& v, std::optional<KWColor>& c) {
    std::vector<double> components;
    if (!numbers(v, components, 1, 8, "a colour [components]"))
      return false;
    c = KWColor{std::move(components)};
    return true;
  }
  bool date(value& v, std::optional<KWDate>& d) {
    double seconds;
    if (!num(v, seconds))
      return false;
    d = KWDate{seconds};
    return true;
  }
  bool indices(value& v, std::vector<int64_t>& out) {
    out.clear();
    return elements(v, "a list of integers", [&](value& e) {
      int64_t i;
      if (!integer(e, i))
        return false;
      out.push_back(i);
      return true;
    });
  }
  bool strings(value& v, std::vector<std::string>& out) {
    out.clear();
    return elements(v, "a list of strings", [&](value& e) {
      out.emplace_back();
      return str(e, out.back());
    });
  }

  // Any model value (see KWRecordWriter::value).
  // A dictionary read without decoding, made a tagged value when it is one.
  bool retag(Value& v, const char* at) {
    if (!v.isDictionary() || v.count() != 1 || !v.dictionaryValue().begin()->first.starts_with('$'))
      return true;
    auto [tag, content] = *v.dictionaryValue().begin();
    return tagged(tag, content, v, at);
  }

  bool any(value& v, Value& out, int depth = 0, bool rawDictionary = false) {
    const char* at = pos(v);
    if (depth > 200)
      return r.fail(KWFontFormatErrorOutOfRange, at, "values are nested too deeply");
    od::json_type type;
    if (auto e = v.type().get(type))
      return r.simdFail(e, at, "a value");
    switch (type) {
    case od::json_type::null: {
      bool isNull = false;
      if (auto e = v.is_null().get(isNull); e || !isNull)
        return r.simdFail(e ? e : simdjson::INCORRECT_TYPE, at, "null");
      out = Value();
      return true;
    }
    case od::json_type::boolean: {
      bool b;
      if (!flag(v, b))
        return false;
      out = Value(b);
      return true;
    }
    case od::json_type::string: {
      std::string s;
      if (!str(v, s))
        return false;
      out = Value(std::move(s));
      return true;
    }
    case od::json_type::number: {
      od::number_type numberType;
      if (auto e = v.get_number_type().get(numberType))
        return r.simdFail(e, at, "a number");
      if (numberType == od::number_type::floating_point_number) {
        double d;
        if (!num(v, d))
          return false;
        out = Value(d);
      } else {
        int64_t i;
        if (!integer(v, i))
          return false;
        out = Value(static_cast<long long>(i));
      }
      return true;
    }
    case od::json_type::array: {
      Value::List list;
      if (!elements(v, "a list", [&](value& e) {
            list.emplace_back();
            return any(e, list.back(), depth + 1);
          }))
        return false;
      out = Value(std::move(list));
      return true;
    }
    case od::json_type::object: {
      Value::Dictionary dictionary;
      const char* firstKeyAt = nullptr;
      if (!fieldsOpen(v, "a dictionary", [&](std::string_view key, value& e, const char* keyAt) {
            if (!firstKeyAt)
              firstKeyAt = keyAt;
            auto [it, inserted] = dictionary.try_emplace(std::string(key));
            if (!inserted) {
              r.fail(KWFontFormatErrorDuplicate, keyAt,
                     "key \"" + std::string(key) + "\" appears twice in a dictionary");
              return R::Fail;
            }
            // The content of a "$dict" wrapper is taken as it is (decided below).
            return ok(any(e, it->second, depth + 1, key == "$dict"));
          }))
        return false;
      if (rawDictionary) {
        out = Value(std::move(dictionary));
        return true;
      }
      if (dictionary.size() == 1 && dictionary.begin()->first.starts_with('$'))
        return tagged(dictionary.begin()->first, dictionary.begin()->second, out, firstKeyAt);
      // A "$dict" key among others is an ordinary key whose value still needs decoding.
      if (auto it = dictionary.find("$dict"); it != dictionary.end())
        if (!retag(it->second, firstKeyAt))
          return false;
      out = Value(std::move(dictionary));
      return true;
    }
    }
    return r.simdFail(simdjson::INCORRECT_TYPE, at, "a value");
  }

  // Like `fields`, without the fixed-size duplicate check (the caller checks).
  template <class F>
  bool fieldsOpen(value& v, const char* what, F&& handle) {
    const char* at = pos(v);
    od::object object;
    if (auto e = v.get_object().get(object))
      return r.simdFail(e, at, what);
    for (auto member : object) {
      od::field field;
      if (auto e = std::move(member).get(field))
        return r.simdFail(e, at, what);
      const char* keyAt = field.key().raw() - 1;
      std::string_view key;
      if (auto e = field.unescaped_key().get(key))
        return r.simdFail(e, keyAt, "a key");
      value fieldValue = field.value();
      if (handle(key, fieldValue, keyAt) != R::Ok)
        return false;
    }
    return true;
  }

  bool tagged(const std::string& tag, const Value& content, Value& out, const char* at) {
    auto numbers = [&](size_t n, double* into) {
      if (content.kind() != Value::Kind::List || content.count() != n)
        return false;
      for (size_t i = 0; i < n; ++i) {
        if (!content.listValue()[i].isNumber() ||
            content.listValue()[i].kind() == Value::Kind::Bool)
          return false;
        into[i] = content.listValue()[i].doubleValue();
      }
      return true;
    };
    double d[6];
    if (tag == "$dict" && content.isDictionary()) {
      out = content;
      return true;
    }
    if (tag == "$date" && content.isNumber() && content.kind() != Value::Kind::Bool) {
      out = Value(KWDate{content.doubleValue()});
      return true;
    }
    if (tag == "$point" && numbers(2, d)) {
      out = Value(KWPoint{d[0], d[1]});
      return true;
    }
    if (tag == "$rect" && numbers(4, d)) {
      out = Value(KWRect{{d[0], d[1]}, {d[2], d[3]}});
      return true;
    }
    if (tag == "$transform" && numbers(6, d)) {
      out = Value(KWAffineTransform{d[0], d[1], d[2], d[3], d[4], d[5]});
      return true;
    }
    if (tag == "$color" && content.kind() == Value::Kind::List) {
      KWColor c;
      for (const Value& e : content.listValue()) {
        if (!e.isNumber() || e.kind() == Value::Kind::Bool)
          return r.fail(KWFontFormatErrorWrongType, at, "expected a colour [components]");
        c.components.push_back(e.doubleValue());
      }
      out = Value(std::move(c));
      return true;
    }
    if (tag == "$set" && content.kind() == Value::Kind::List) {
      out = Value::orderedSet(content.listValue());
      return true;
    }
    static const std::set<std::string> known = {"$dict",      "$date",  "$point", "$rect",
                                                "$transform", "$color", "$set"};
    if (known.count(tag))
      return r.fail(KWFontFormatErrorWrongType, at, "malformed " + tag + " value");
    return r.fail(KWFontFormatErrorUnknownKey, at, "unknown tagged value \"" + tag + "\"");
  }

  bool metricsKey(std::string_view k, value& v, KWGlyph* g, KWLayer* l, R& result) {
    static const char* names[] = {"leftMetricsKey", "widthMetricsKey",     "rightMetricsKey",
                                  "topMetricsKey",  "vertWidthMetricsKey", "bottomMetricsKey"};
    for (int i = 0; i < 6; ++i)
      if (k == names[i]) {
        std::string* targets[2][6] = {
            {g ? &g->leftMetricsKey : nullptr, g ? &g->widthMetricsKey : nullptr,
             g ? &g->rightMetricsKey : nullptr, g ? &g->topMetricsKey : nullptr,
             g ? &g->vertWidthMetricsKey : nullptr, g ? &g->bottomMetricsKey : nullptr},
            {l ? &l->leftMetricsKey : nullptr, l ? &l->widthMetricsKey : nullptr,
             l ? &l->rightMetricsKey : nullptr, l ? &l->topMetricsKey : nullptr,
             l ? &l->vertWidthMetricsKey : nullptr, l ? &l->bottomMetricsKey : nullptr}};
        result = ok(str(v, *targets[g ? 0 : 1][i]));
        return true;
      }
    return false;
  }

  bool customParameter(value& v, std::shared_ptr<KWCustomParameter>& out) {
    auto p = std::make_shared<KWCustomParameter>();
    out = p;
    return fields(v, "custom parameter", [&](std::string_view k, value& x, const char*) {
      if (k == "name")
        return ok(str(x, p->name));
      if (k == "value")
        return ok(any(x, p->value));
      if (k == "disabled")
        return ok(flag(x, p->disabled));
      return R::Unknown;
    });
  }

  template <class Owner>
  bool customParameters(value& v, Owner& owner) {
    return elements(v, "custom parameters", [&](value& e) {
      std::shared_ptr<KWCustomParameter> p;
      if (!customParameter(e, p))
        return false;
      owner.addCustomParameter(p);
      return true;
    });
  }

  bool axesValues(value& v, KWAxisValues& out) {
    return fieldsOpen(v, "axis values", [&](std::string_view k, value& x, const char* keyAt) {
      auto info = std::make_shared<KWInfoValue>();
      if (!out.try_emplace(std::string(k), info).second) {
        r.fail(KWFontFormatErrorDuplicate, keyAt,
               "axis \"" + std::string(k) + "\" appears twice in axis values");
        return R::Fail;
      }
      od::json_type type;
      const char* at = pos(x);
      if (auto e = x.type().get(type)) {
        r.simdFail(e, at, "a number");
        return R::Fail;
      }
      if (type != od::json_type::object)
        return ok(num(x, info->value));
      return ok(fields(x, "axis value", [&](std::string_view key, value& y, const char*) {
        if (key == "value")
          return ok(num(y, info->value));
        if (key == "metricId")
          return ok(str(y, info->metricId));
        return R::Unknown;
      }));
    });
  }

  bool properties(value& v, std::vector<KWObjectRef>& out) {
    return elements(v, "properties", [&](value& e) {
      std::string key, single;
      bool hasValue = false, hasValues = false;
      std::vector<std::shared_ptr<KWLocalizedValue>> values;
      const char* at = pos(e);
      if (!fields(e, "property", [&](std::string_view k, value& x, const char*) {
            if (k == "key")
              return ok(str(x, key));
            if (k == "value") {
              hasValue = true;
              return ok(str(x, single));
            }
            if (k == "values") {
              hasValues = true;
              return ok(elements(x, "localized values", [&](value& y) {
                auto lv = std::make_shared<KWLocalizedValue>();
                values.push_back(lv);
                return fields(y, "localized value",
                              [&](std::string_view kk, value& z, const char*) {
                                if (kk == "language")
                                  return ok(str(z, lv->languageTag));
                                if (kk == "value")
                                  return ok(str(z, lv->value));
                                return R::Unknown;
                              });
              }));
            }
            return R::Unknown;
          }))
        return false;
      if (hasValue && hasValues)
        return r.fail(KWFontFormatErrorWrongType, at,
                      "a property has either \"value\" or \"values\", not both");
      if (hasValues) {
        auto p = std::make_shared<KWFontInfoValueLocalized>();
        p->key = std::move(key);
        p->values = std::move(values);
        out.push_back(p);
      } else {
        auto p = std::make_shared<KWFontInfoValueSingle>();
        p->key = std::move(key);
        p->value = std::move(single);
        out.push_back(p);
      }
      return true;
    });
  }

  bool guide(value& v, KWGuide& g) {
    return fields(v, "guide", [&](std::string_view k, value& x, const char*) {
      if (k == "name")
        return ok(str(x, g.name));
      if (k == "position")
        return ok(point(x, g.position));
      if (k == "angle")
        return ok(num(x, g.angle));
      if (k == "orientation")
        return ok(integer(x, g.orientation));
      if (k == "locked")
        return ok(flag(x, g.locked));
      if (k == "showMeasurement")
        return ok(flag(x, g.showMeasurement));
      if (k == "filter")
        return ok(str(x, g.filter));
      return R::Unknown;
    });
  }

  template <class V>
  bool definitionValues(value& v, const char* what, int kind,
                        std::vector<std::shared_ptr<V>>& out) {
    std::set<std::string> ids;
    return elements(v, what, [&](value& e) {
      auto value = std::make_shared<V>();
      const char* at = pos(e);
      if (!fields(e, what, [&](std::string_view k, od::value& x, const char*) {
            if (k == "metricId")
              return ok(str(x, value->metricId));
            if constexpr (std::is_same_v<V, KWMetricValue>) {
              if (k == "position")
                return ok(num(x, value->position));
              if (k == "overshoot")
                return ok(num(x, value->overshoot));
            } else {
              if (k == "value")
                return ok(num(x, value->value));
            }
            return R::Unknown;
          }))
        return false;
      if (!ids.insert(value->metricId).second)
        return r.fail(KWFontFormatErrorDuplicate, at,
                      "\"" + value->metricId + "\" has two values in " + what);
      references.push_back({value->metricId, at, kind});
      out.push_back(value);
      return true;
    });
  }

  bool master(value& v, KWFontMaster& m) {
    return fields(v, "font master", [&](std::string_view k, value& x, const char*) {
      if (k == "id")
        return ok(str(x, m.id));
      if (k == "name")
        return ok(str(x, m.name));
      if (k == "iconName")
        return ok(str(x, m.iconName));
      if (k == "visible")
        return ok(flag(x, m.visible));
      if (k == "axesValues") {
        KWAxisValues values;
        if (!axesValues(x, values))
          return R::Fail;
        m.setAxesValues(std::move(values));
        return R::Ok;
      }
      if (k == "metricValues") {
        std::vector<std::shared_ptr<KWMetricValue>> values;
        if (!definitionValues(x, "metric values", 0, values))
          return R::Fail;
        m.setMetricValues(std::move(values));
        return R::Ok;
      }
      if (k == "stemValues" || k == "numberValues") {
        bool stems = k == "stemValues";
        std::vector<std::shared_ptr<KWInfoValue>> values;
        if (!definitionValues(x, stems ? "stem values" : "number values", stems ? 1 : 2, values))
          return R::Fail;
        stems ? m.setStemValues(std::move(values)) : m.setNumberValues(std::move(values));
        return R::Ok;
      }
      if (k == "alignmentZones")
        return ok(elements(x, "alignment zones", [&](value& e) {
          auto z = std::make_shared<KWAlignmentZone>();
          m.addAlignmentZone(z);
          return fields(e, "alignment zone", [&](std::string_view kk, value& y, const char*) {
            if (kk == "position")
              return ok(num(y, z->position));
            if (kk == "size")
              return ok(num(y, z->size));
            if (kk == "name")
              return ok(str(y, z->name));
            return R::Unknown;
          });
        }));
      if (k == "guides")
        return ok(elements(x, "guides", [&](value& e) {
          auto g = std::make_shared<KWGuide>();
          m.addGuide(g);
          return guide(e, *g);
        }));
      if (k == "customParameters")
        return ok(customParameters(x, m));
      if (k == "userData")
        return ok(any(x, m.userData));
      return R::Unknown;
    });
  }

  bool instance(value& v, KWInstance& i) {
    return fields(v, "instance", [&](std::string_view k, value& x, const char*) {
      if (k == "name")
        return ok(str(x, i.name));
      if (k == "type")
        return ok(integer(x, i.type));
      if (k == "exports")
        return ok(flag(x, i.exports));
      if (k == "visible")
        return ok(flag(x, i.visible));
      if (k == "isBold")
        return ok(flag(x, i.isBold));
      if (k == "isItalic")
        return ok(flag(x, i.isItalic));
      if (k == "linkStyle")
        return ok(str(x, i.linkStyle));
      if (k == "manualInterpolation")
        return ok(flag(x, i.manualInterpolation));
      if (k == "weightClass")
        return ok(str(x, i.weightClass));
      if (k == "widthClass")
        return ok(str(x, i.widthClass));
      if (k == "axesValues") {
        KWAxisValues values;
        if (!axesValues(x, values))
          return R::Fail;
        i.setAxesValues(std::move(values));
        return R::Ok;
      }
      if (k == "instanceInterpolations")
        return ok(any(x, i.instanceInterpolations));
      if (k == "properties") {
        std::vector<KWObjectRef> list;
        if (!properties(x, list))
          return R::Fail;
        for (auto& p : list)
          i.addProperty(p);
        return R::Ok;
      }
      if (k == "customParameters")
        return ok(customParameters(x, i));
      return R::Unknown;
    });
  }

  // Feature prefixes, classes and features share one record shape.
  template <class T>
  bool code(value& v, T& t, const char* what) {
    return fields(v, what, [&](std::string_view k, value& x, const char*) {
      if constexpr (std::is_same_v<T, KWFeature>) {
        if (k == "tag")
          return ok(str(x, t.tag));
        if (k == "labels")
          return ok(any(x, t.labels));
      } else {
        if (k == "name")
          return ok(str(x, t.name));
      }
      if (k == "automatic")
        return ok(flag(x, t.automatic));
      if (k == "disabled")
        return ok(flag(x, t.disabled));
      if (k == "notes")
        return ok(str(x, t.notes));
      if (k == "code")
        return ok(str(x, t.code));
      return R::Unknown;
    });
  }

  bool transformKey(std::string_view k, value& x, KWTransformableElement& t, R& result) {
    if (k == "position")
      result = ok(point(x, t.offset));
    else if (k == "scale")
      result = ok(point(x, t.scale));
    else if (k == "angle")
      result = ok(num(x, t.angle));
    else if (k == "slantHorizontal")
      result = ok(num(x, t.slantHorizontal));
    else if (k == "slantVertical")
      result = ok(num(x, t.slantVertical));
    else
      return false;
    return true;
  }

  bool node(value& v, KWNodeData& n) {
    const char* at = pos(v);
    od::array array;
    if (auto e = v.get_array().get(array))
      return r.simdFail(e, at, "a node [x, y, type]");
    size_t index = 0;
    for (auto element : array) {
      value item;
      if (auto e = element.get(item))
        return r.simdFail(e, at, "a node [x, y, type]");
      if (index < 2) {
        if (!num(item, index == 0 ? n.x : n.y))
          return false;
      } else if (index < 4) {
        const char* itemAt = pos(item);
        std::string_view s;
        if (auto e = item.get_string().get(s))
          return r.simdFail(e, itemAt, index == 2 ? "a node type" : "\"smooth\"");
        if (index == 2) {
          if (s == "line")
            n.type = KWNodeType::Line;
          else if (s == "curve")
            n.type = KWNodeType::Curve;
          else if (s == "offcurve")
            n.type = KWNodeType::OffCurve;
          else if (s == "qcurve")
            n.type = KWNodeType::QCurve;
          else
            return r.fail(KWFontFormatErrorWrongType, itemAt,
                          "unknown node type \"" + std::string(s) + "\"");
        } else {
          if (s != "smooth")
            return r.fail(KWFontFormatErrorWrongType, itemAt, "expected \"smooth\"");
          n.smooth = true;
        }
      } else {
        return r.fail(KWFontFormatErrorWrongType, at, "a node has at most four elements");
      }
      ++index;
    }
    if (index < 3)
      return r.fail(KWFontFormatErrorWrongType, at, "expected a node [x, y, type]");
    return true;
  }

  bool shape(value& v, KWLayer& layer) {
    const char* at = pos(v);
    auto path = std::make_shared<KWPath>();
    auto component = std::make_shared<KWComponent>();
    const char* pathKey = nullptr;      // first key only a path has
    const char* componentKey = nullptr; // first key only a component has
    bool locked = false;
    Value attributes;
    if (!fields(v, "shape", [&](std::string_view k, value& x, const char* keyAt) {
          if (k == "nodes") {
            pathKey = pathKey ? pathKey : keyAt;
            return ok(elements(x, "nodes", [&](value& e) {
              path->nodes.emplace_back();
              return node(e, path->nodes.back());
            }));
          }
          if (k == "closed") {
            pathKey = pathKey ? pathKey : keyAt;
            return ok(flag(x, path->closed));
          }
          if (k == "locked")
            return ok(flag(x, locked));
          if (k == "attributes")
            return ok(any(x, attributes));
          R result;
          if (k == "componentName" || k == "alignment" || k == "anchor" || k == "pieceSettings" ||
              transformKey(k, x, *component, result)) {
            componentKey = componentKey ? componentKey : keyAt;
            if (k == "componentName")
              return ok(str(x, component->componentName));
            if (k == "alignment")
              return ok(integer(x, component->alignment));
            if (k == "anchor")
              return ok(str(x, component->anchor));
            if (k == "pieceSettings")
              return ok(any(x, component->pieceSettings));
            return result;
          }
          return R::Unknown;
        }))
      return false;
    if (pathKey && componentKey)
      return r.fail(KWFontFormatErrorWrongType, std::max(pathKey, componentKey),
                    "a shape is either a path (\"nodes\") or a component (\"componentName\")");
    if (!pathKey && !componentKey)
      return r.fail(KWFontFormatErrorWrongType, at,
                    "a shape needs \"nodes\" (a path) or \"componentName\" (a component)");
    std::shared_ptr<KWShape> shape;
    if (pathKey)
      shape = path;
    else
      shape = component;
    shape->locked = locked;
    shape->attributes = std::move(attributes);
    layer.addShape(std::move(shape));
    return true;
  }

  bool backgroundImage(value& v, KWBackgroundImage& image) {
    return fields(v, "background image", [&](std::string_view k, value& x, const char*) {
      R result;
      if (transformKey(k, x, image, result))
        return result;
      if (k == "imagePath")
        return ok(str(x, image.imagePath));
      if (k == "alpha")
        return ok(integer(x, image.alpha));
      if (k == "crop") {
        std::vector<double> d;
        if (!numbers(x, d, 4, 4, "a rectangle [x, y, width, height]"))
          return R::Fail;
        image.crop = KWRect{{d[0], d[1]}, {d[2], d[3]}};
        return R::Ok;
      }
      if (k == "locked")
        return ok(flag(x, image.locked));
      if (k == "attributes")
        return ok(any(x, image.attributes));
      return R::Unknown;
    });
  }

  bool layer(value& v, KWLayer& l, bool isBackground) {
    const char* what = isBackground ? "background layer" : "layer";
    return fields(v, what, [&](std::string_view k, value& x, const char*) {
      R result;
      if (metricsKey(k, x, nullptr, &l, result))
        return result;
      if (k == "layerId")
        return ok(str(x, l.layerId));
      if (k == "associatedMasterId")
        return ok(str(x, l.associatedMasterId));
      if (k == "name")
        return ok(str(x, l.name));
      if (k == "width")
        return ok(num(x, l.width));
      if (k == "vertWidth")
        return ok(num(x, l.vertWidth));
      if (k == "color")
        return ok(color(x, l.color));
      if (k == "colorIndex")
        return ok(integer(x, l.colorIndex));
      if (k == "locked")
        return ok(flag(x, l.locked));
      if (k == "userData")
        return ok(any(x, l.userData));
      if (k == "attributes")
        return ok(any(x, l.attributes));
      if (k == "partSelection")
        return ok(any(x, l.partSelection));
      if (k == "guides")
        return ok(elements(x, "guides", [&](value& e) {
          auto g = std::make_shared<KWGuide>();
          l.addGuide(g);
          return guide(e, *g);
        }));
      if (k == "annotations")
        return ok(elements(x, "annotations", [&](value& e) {
          auto a = std::make_shared<KWAnnotation>();
          l.addAnnotation(a);
          return fields(e, "annotation", [&](std::string_view kk, value& y, const char*) {
            if (kk == "type")
              return ok(integer(y, a->type));
            if (kk == "position")
              return ok(point(y, a->position));
            if (kk == "text")
              return ok(str(y, a->text));
            if (kk == "angle")
              return ok(num(y, a->angle));
            if (kk == "width")
              return ok(num(y, a->width));
            return R::Unknown;
          });
        }));
      if (k == "hints")
        return ok(elements(x, "hints", [&](value& e) {
          auto h = std::make_shared<KWHint>();
          l.addHint(h);
          return fields(e, "hint", [&](std::string_view kk, value& y, const char*) {
            if (kk == "name")
              return ok(str(y, h->name));
            if (kk == "type")
              return ok(integer(y, h->type));
            if (kk == "horizontal")
              return ok(flag(y, h->horizontal));
            if (kk == "originIndex")
              return ok(indices(y, h->originIndex));
            if (kk == "targetIndex")
              return ok(indices(y, h->targetIndex));
            if (kk == "otherIndex1")
              return ok(indices(y, h->otherIndex1));
            if (kk == "otherIndex2")
              return ok(indices(y, h->otherIndex2));
            if (kk == "origin")
              return ok(num(y, h->origin));
            if (kk == "width")
              return ok(num(y, h->width));
            if (kk == "stem")
              return ok(integer(y, h->stem));
            if (kk == "options")
              return ok(integer(y, h->options));
            if (kk == "scale")
              return ok(point(y, h->scale));
            if (kk == "settings")
              return ok(any(y, h->settings));
            return R::Unknown;
          });
        }));
      if (k == "anchors")
        return ok(elements(x, "anchors", [&](value& e) {
          auto a = std::make_shared<KWAnchor>();
          const char* at = pos(e);
          if (!fields(e, "anchor", [&](std::string_view kk, value& y, const char*) {
                if (kk == "name")
                  return ok(str(y, a->name));
                if (kk == "position")
                  return ok(point(y, a->position));
                if (kk == "userData")
                  return ok(any(y, a->userData));
                return R::Unknown;
              }))
            return false;
          // A second anchor of the same name would replace the first one.
          if (l.anchorForName(a->name))
            return r.fail(KWFontFormatErrorDuplicate, at,
                          "anchor \"" + a->name + "\" appears twice in a layer");
          l.addAnchor(a);
          return true;
        }));
      if (k == "shapes")
        return ok(elements(x, "shapes", [&](value& e) { return shape(e, l); }));
      if (k == "backgroundImage") {
        auto image = std::make_shared<KWBackgroundImage>();
        if (!backgroundImage(x, *image))
          return R::Fail;
        l.setBackgroundImage(image);
        return R::Ok;
      }
      if (k == "background" && !isBackground) {
        auto background = std::make_shared<KWBackgroundLayer>();
        if (!layer(x, *background, true))
          return R::Fail;
        l.setBackground(background);
        return R::Ok;
      }
      return R::Unknown;
    });
  }

  bool glyph(value& v, std::shared_ptr<KWGlyph>& out) {
    auto g = std::make_shared<KWGlyph>();
    out = g;
    return fields(v, "glyph", [&](std::string_view k, value& x, const char*) {
      R result;
      if (metricsKey(k, x, g.get(), nullptr, result))
        return result;
      std::string s;
      if (k == "name") {
        if (!str(x, s))
          return R::Fail;
        g->setName(std::move(s));
        return R::Ok;
      }
      if (k == "id") {
        if (!str(x, s))
          return R::Fail;
        g->setId(std::move(s));
        return R::Ok;
      }
      if (k == "unicodes") {
        std::vector<std::string> unicodes;
        if (!strings(x, unicodes))
          return R::Fail;
        g->setUnicodes(std::move(unicodes));
        return R::Ok;
      }
      if (k == "category")
        return ok(str(x, g->category));
      if (k == "subCategory")
        return ok(str(x, g->subCategory));
      if (k == "script")
        return ok(str(x, g->script));
      if (k == "production")
        return ok(str(x, g->production));
      if (k == "note")
        return ok(str(x, g->note));
      if (k == "color")
        return ok(color(x, g->color));
      if (k == "colorIndex")
        return ok(integer(x, g->colorIndex));
      if (k == "export")
        return ok(flag(x, g->exportGlyph));
      if (k == "leftKerningGroup")
        return ok(str(x, g->leftKerningGroup));
      if (k == "rightKerningGroup")
        return ok(str(x, g->rightKerningGroup));
      if (k == "topKerningGroup")
        return ok(str(x, g->topKerningGroup));
      if (k == "bottomKerningGroup")
        return ok(str(x, g->bottomKerningGroup));
      if (k == "lastChange")
        return ok(date(x, g->lastChange));
      if (k == "userData")
        return ok(any(x, g->userData));
      if (k == "partsSettings")
        return ok(elements(x, "parts settings", [&](value& e) {
          auto p = std::make_shared<KWPartProperty>();
          g->addPartProperty(p);
          return fields(e, "part property", [&](std::string_view kk, value& y, const char*) {
            if (kk == "name")
              return ok(str(y, p->name));
            if (kk == "bottomValue")
              return ok(integer(y, p->bottomValue));
            if (kk == "topValue")
              return ok(integer(y, p->topValue));
            return R::Unknown;
          });
        }));
      if (k == "layers")
        return ok(elements(x, "layers", [&](value& e) {
          auto l = std::make_shared<KWLayer>();
          const char* at = pos(e);
          if (!layer(e, *l, false))
            return false;
          // A second layer of the same id would replace the first one.
          if (g->layerForId(l->layerId))
            return r.fail(KWFontFormatErrorDuplicate, at,
                          "layer id \"" + l->layerId + "\" appears twice in a glyph");
          std::string id = l->layerId;
          g->setLayer(l, id);
          return true;
        }));
      return R::Unknown;
    });
  }

  bool addGlyph(value& v, KWFont& font) {
    const char* at = pos(v);
    std::shared_ptr<KWGlyph> g;
    if (!glyph(v, g))
      return false;
    if (!r.glyphNames.insert(g->name()).second)
      return r.fail(KWFontFormatErrorDuplicate, at,
                    "glyph name \"" + g->name() + "\" appears twice");
    font.addGlyph(g);
    return true;
  }

  bool kerning(value& v, KWFont& font, uint8_t direction) {
    KWKerningTable& table = *font.kerningTable(direction);
    return fieldsOpen(v, "kerning", [&](std::string_view masterId, value& x, const char* keyAt) {
      if (table.count(masterId)) {
        r.fail(KWFontFormatErrorDuplicate, keyAt,
               "master \"" + std::string(masterId) + "\" appears twice in kerning");
        return R::Fail;
      }
      KWKerningPairs& pairs = table[std::string(masterId)];
      bool good = elements(x, "kerning pairs", [&](value& e) {
        const char* at = pos(e);
        std::string first, second;
        double amount = 0;
        size_t index = 0;
        if (!elements(e, "a kerning pair [first, second, value]", [&](value& item) {
              ++index;
              if (index == 1)
                return str(item, first);
              if (index == 2)
                return str(item, second);
              if (index == 3)
                return num(item, amount);
              return r.fail(KWFontFormatErrorWrongType, at,
                            "expected a kerning pair [first, second, value]");
            }))
          return false;
        if (index != 3)
          return r.fail(KWFontFormatErrorWrongType, at,
                        "expected a kerning pair [first, second, value]");
        if (first.empty() || second.empty())
          return r.fail(KWFontFormatErrorWrongType, at, "a kerning pair needs two keys");
        if (!pairs[first].emplace(second, amount).second)
          return r.fail(KWFontFormatErrorDuplicate, at,
                        "kerning pair \"" + first + "\" \"" + second + "\" appears twice");
        return true;
      });
      if (pairs.empty())
        table.erase(std::string(masterId));
      return ok(good);
    });
  }

  bool kerningKey(std::string_view k, value& x, KWFont& font, R& result) {
    if (k == "kerningLTR")
      result = ok(kerning(x, font, KWKerningDirectionLTR));
    else if (k == "kerningRTL")
      result = ok(kerning(x, font, KWKerningDirectionRTL));
    else if (k == "kerningVertical")
      result = ok(kerning(x, font, KWKerningDirectionVertical));
    else
      return false;
    return true;
  }

  bool checkReferences(const KWFont& font) {
    std::set<std::string> ids[3];
    for (const auto& m : font.metrics())
      ids[0].insert(m->id);
    for (const auto& s : font.stems())
      ids[1].insert(s->id);
    for (const auto& n : font.numbers())
      ids[2].insert(n->id);
    static const char* kinds[] = {"metric", "stem", "number"};
    for (const Reference& ref : references)
      if (!ids[ref.kind].count(ref.id))
        return r.fail(KWFontFormatErrorReference, ref.at,
                      std::string("no ") + kinds[ref.kind] + " with the id \"" + ref.id + "\"");
    return true;
  }

  bool font(value& v, KWFont& font, bool everything) {
    size_t index = 0;
    std::set<std::string> masterIds;
    bool good = fields(v, "font", [&](std::string_view k, value& x, const char* keyAt) {
      if (index++ == 0) {
        if (k != "formatVersion") {
          r.fail(KWFontFormatErrorMissingVersion, keyAt, "the first key must be \"formatVersion\"");
          return R::Fail;
        }
        int64_t version = 0;
        const char* at = pos(x);
        if (!integer(x, version))
          return R::Fail;
        if (version < 1) {
          r.fail(KWFontFormatErrorMissingVersion, at, "formatVersion must be 1 or more");
          return R::Fail;
        }
        if (version > KWFontFormatVersion) {
          r.fail(KWFontFormatErrorNewerVersion, at,
                 "formatVersion " + std::to_string(version) +
                     " is newer than this version of the application reads (" +
                     std::to_string(KWFontFormatVersion) + ")");
          return R::Fail;
        }
        return R::Ok;
      }
      R result;
      if (everything && kerningKey(k, x, font, result))
        return result;
      if (k == "appVersion")
        return ok(str(x, font.appVersion));
      if (k == "familyName")
        return ok(str(x, font.familyName));
      if (k == "versionMajor")
        return ok(integer(x, font.versionMajor));
      if (k == "versionMinor")
        return ok(integer(x, font.versionMinor));
      if (k == "unitsPerEm")
        return ok(integer(x, font.unitsPerEm));
      if (k == "date")
        return ok(date(x, font.date));
      if (k == "automaticAlignment")
        return ok(integer(x, font.automaticAlignment));
      if (k == "disablesNiceNames")
        return ok(flag(x, font.disablesNiceNames));
      if (k == "gridLength")
        return ok(integer(x, font.gridLength));
      if (k == "gridSubDivision")
        return ok(integer(x, font.gridSubDivision));
      if (k == "keepAlternatesTogether")
        return ok(flag(x, font.keepAlternatesTogether));
      if (k == "displayStrings")
        return ok(any(x, font.displayStrings));
      if (k == "userData")
        return ok(any(x, font.userData));
      if (k == "properties") {
        std::vector<KWObjectRef> list;
        if (!properties(x, list))
          return R::Fail;
        for (auto& p : list)
          font.addProperty(p);
        return R::Ok;
      }
      if (k == "customParameters")
        return ok(customParameters(x, font));
      if (k == "axes")
        return ok(elements(x, "axes", [&](value& e) {
          auto a = std::make_shared<KWAxis>();
          font.addAxis(a);
          return fields(e, "axis", [&](std::string_view kk, value& y, const char*) {
            if (kk == "axisId")
              return ok(str(y, a->axisId));
            if (kk == "name")
              return ok(str(y, a->name));
            if (kk == "tag")
              return ok(str(y, a->tag));
            if (kk == "hidden")
              return ok(flag(y, a->hidden));
            return R::Unknown;
          });
        }));
      if (k == "metrics")
        return ok(elements(x, "metrics", [&](value& e) {
          auto m = std::make_shared<KWMetric>();
          font.addMetric(m);
          return fields(e, "metric", [&](std::string_view kk, value& y, const char*) {
            if (kk == "id")
              return ok(str(y, m->id));
            if (kk == "name")
              return ok(str(y, m->name));
            if (kk == "type")
              return ok(str(y, m->type));
            if (kk == "filter")
              return ok(str(y, m->filter));
            if (kk == "horizontal")
              return ok(flag(y, m->horizontal));
            return R::Unknown;
          });
        }));
      if (k == "stems")
        return ok(elements(x, "stems", [&](value& e) {
          auto s = std::make_shared<KWStemDefinition>();
          font.addStem(s);
          return fields(e, "stem", [&](std::string_view kk, value& y, const char*) {
            if (kk == "id")
              return ok(str(y, s->id));
            if (kk == "name")
              return ok(str(y, s->name));
            if (kk == "horizontal")
              return ok(flag(y, s->horizontal));
            if (kk == "filter")
              return ok(str(y, s->filter));
            return R::Unknown;
          });
        }));
      if (k == "numbers")
        return ok(elements(x, "numbers", [&](value& e) {
          auto n = std::make_shared<KWNumberDefinition>();
          font.addNumber(n);
          return fields(e, "number", [&](std::string_view kk, value& y, const char*) {
            if (kk == "id")
              return ok(str(y, n->id));
            if (kk == "name")
              return ok(str(y, n->name));
            return R::Unknown;
          });
        }));
      if (k == "fontMasters")
        return ok(elements(x, "font masters", [&](value& e) {
          auto m = std::make_shared<KWFontMaster>();
          const char* at = pos(e);
          if (!master(e, *m))
            return false;
          if (!masterIds.insert(m->id).second)
            return r.fail(KWFontFormatErrorDuplicate, at,
                          "master id \"" + m->id + "\" appears twice");
          font.addFontMaster(m);
          return true;
        }));
      if (k == "instances")
        return ok(elements(x, "instances", [&](value& e) {
          auto i = std::make_shared<KWInstance>();
          if (!instance(e, *i))
            return false;
          font.addInstance(i);
          return true;
        }));
      if (k == "featurePrefixes")
        return ok(elements(x, "feature prefixes", [&](value& e) {
          auto p = std::make_shared<KWFeaturePrefix>();
          font.addFeaturePrefix(p);
          return code(e, *p, "feature prefix");
        }));
      if (k == "classes")
        return ok(elements(x, "classes", [&](value& e) {
          auto c = std::make_shared<KWClass>();
          font.addClass(c);
          return code(e, *c, "class");
        }));
      if (k == "features")
        return ok(elements(x, "features", [&](value& e) {
          auto f = std::make_shared<KWFeature>();
          font.addFeature(f);
          return code(e, *f, "feature");
        }));
      if (everything && k == "glyphs")
        return ok(elements(x, "glyphs", [&](value& e) { return addGlyph(e, font); }));
      return R::Unknown;
    });
    if (!good)
      return false;
    if (index == 0)
      return r.fail(KWFontFormatErrorMissingVersion, pos(v), "the file has no formatVersion");
    return checkReferences(font);
  }
};

bool KWRecordReader::font(value v, KWFont& font, bool everything) {
  KWRecordReaderAccess access{*this, {}};
  return access.font(v, font, everything);
}

bool KWRecordReader::glyph(value v, KWFont& font) {
  KWRecordReaderAccess access{*this, {}};
  return access.addGlyph(v, font);
}

bool KWRecordReader::kerningFile(value v, KWFont& font) {
  KWRecordReaderAccess access{*this, {}};
  using R = KWRecordReaderAccess::R;
  return access.fields(v, "kerning file", [&](std::string_view k, value& x, const char*) {
    R result;
    if (access.kerningKey(k, x, font, result))
      return result;
    return R::Unknown;
  });
}

bool KWRecordReader::stringList(value v, std::vector<std::string>& out,
                                std::vector<const char*>* positions) {
  KWRecordReaderAccess access{*this, {}};
  return access.elements(v, "a list of strings", [&](value& e) {
    if (positions)
      positions->push_back(KWRecordReaderAccess::pos(e));
    out.emplace_back();
    return access.str(e, out.back());
  });
}

} // namespace kw::format
