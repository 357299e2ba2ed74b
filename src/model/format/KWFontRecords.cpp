/*
 * Serialises model objects to JSON by walking each class's list of record fields, leaving out
 * fields equal to the class prototype's value unless marked to be always written. Fields that need
 * their own layout (nodes, axis values, master value lists, glyphs, kerning) are dispatched by
 * field name and object type in `custom`. The public `KWRecordWriter` entry points each make a
 * short-lived `Writer` over the same JSON writer; failures are recorded as the first message in
 * `problem` while output continues with placeholders, and the caller discards the text. Optional
 * reuse hooks let previously written glyph and kerning text be spliced in unchanged.
 */
#include "model/format/KWFontRecords.h"

#include "base/KWProgressCounter.h"
#include "model/KWField.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWInstance.h"
#include "model/KWPath.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWRecordKeys.h"

#include <algorithm>
#include <cmath>

namespace kw::format {
namespace {

// Writes records by their classes' field lists. A field at its default is left out.
struct Writer {
  KWRecordWriter& r;
  KWJsonWriter& w;
  // When false, the font's glyphs and kerning fields are skipped, as for a package's font-wide
  // file.
  bool everything; // glyphs and kerning too (the single file)

  void record(const KWObject& o) {
    const KWRecordFields* fields = o.classInfo().record;
    // A null is written so the output stays well-formed JSON, even though it will be discarded.
    if (!fields) {
      problem(std::string("a ") + o.className() + " object cannot be stored");
      w.null();
      return;
    }
    w.beginObject(fields->oneLine);
    for (const KWField& f : fields->fields)
      field(f, o, *fields->prototype);
    w.endObject();
  }

  void problem(std::string message) {
    // Only the first problem is kept, so the message names the earliest fault.
    if (r.problem.empty())
      r.problem = std::move(message);
  }

  void point(KWPoint p) {
    w.beginArray(true);
    w.number(p.x);
    w.number(p.y);
    w.endArray();
  }

  template <class M>
  bool differs(const KWField& f, const KWObject& o, const KWObject& prototype) {
    // `always()` forces the field out even when it equals the prototype.
    return f.always() || !(f.value<M>(o) == f.value<M>(prototype));
  }

  void field(const KWField& f, const KWObject& o, const KWObject& prototype) {
    switch (f.type) {
    case KWFieldType::String:
      if (differs<std::string>(f, o, prototype)) {
        w.key(f.name);
        w.string(f.value<std::string>(o));
      }
      break;
    case KWFieldType::Number: {
      double d = f.value<double>(o), fallback = f.value<double>(prototype);
      // Negative zero equals zero here and is written as 0, so saving twice gives one text.
      if (f.always() || d != fallback) {
        w.key(f.name);
        w.number(d);
      }
      break;
    }
    case KWFieldType::Integer:
      if (differs<int64_t>(f, o, prototype)) {
        w.key(f.name);
        w.integer(f.value<int64_t>(o));
      }
      break;
    case KWFieldType::Flag:
      if (differs<bool>(f, o, prototype)) {
        w.key(f.name);
        w.boolean(f.value<bool>(o));
      }
      break;
    case KWFieldType::Point:
      if (differs<KWPoint>(f, o, prototype)) {
        w.key(f.name);
        point(f.value<KWPoint>(o));
      }
      break;
    case KWFieldType::Rect:
      if (differs<KWRect>(f, o, prototype)) {
        const KWRect& rect = f.value<KWRect>(o);
        w.key(f.name);
        w.beginArray(true);
        w.number(rect.origin.x);
        w.number(rect.origin.y);
        w.number(rect.size.width);
        w.number(rect.size.height);
        w.endArray();
      }
      break;
    case KWFieldType::Color:
      // Colours and dates are optional and written only when set, regardless of the prototype or
      // `always()`.
      if (const auto& c = f.value<std::optional<KWColor>>(o)) {
        w.key(f.name);
        w.beginArray(true);
        for (double component : c->components)
          w.number(component);
        w.endArray();
      }
      break;
    case KWFieldType::Date:
      if (const auto& d = f.value<std::optional<KWDate>>(o)) {
        w.key(f.name);
        w.number(d->secondsSince1970);
      }
      break;
    case KWFieldType::Indices: {
      const auto& list = f.value<std::vector<int64_t>>(o);
      if (!list.empty() || f.always()) {
        w.key(f.name);
        w.beginArray(true);
        for (int64_t i : list)
          w.integer(i);
        w.endArray();
      }
      break;
    }
    case KWFieldType::Strings: {
      const auto& list = f.value<std::vector<std::string>>(o);
      if (!list.empty() || f.always()) {
        w.key(f.name);
        w.beginArray(true);
        for (const auto& s : list)
          w.string(s);
        w.endArray();
      }
      break;
    }
    case KWFieldType::Any: {
      const Value& v = f.value<Value>(o);
      if (v.isPresent() || f.always()) {
        w.key(f.name);
        r.value(v);
      }
      break;
    }
    case KWFieldType::Records: {
      size_t n = f.count(o);
      if (n == 0 && !f.always())
        break;
      w.key(f.name);
      w.beginArray();
      for (size_t i = 0; i < n; ++i)
        if (const KWObject* element = f.at(o, i))
          member(f, *element);
      w.endArray();
      break;
    }
    case KWFieldType::Record:
      // A single record is the field's first element; an empty field writes nothing.
      if (const KWObject* element = f.count(o) ? f.at(o, 0) : nullptr) {
        w.key(f.name);
        member(f, *element);
      }
      break;
    case KWFieldType::Custom:
      custom(f, o);
      break;
    }
  }

  // An element of a list or a single record; it must be of a class the field holds.
  void member(const KWField& f, const KWObject& element) {
    // The element is accepted if it is of any class listed for the field.
    for (auto cls : f.elementClasses)
      if (element.isKindOfClass(cls())) {
        record(element);
        return;
      }
    problem(std::string("a ") + element.className() + " object cannot be stored in \"" + f.name +
            "\"");
    w.null();
  }

  template <class T>
  void list(const char* key, const std::vector<std::shared_ptr<T>>& items,
            KWProgressReporter* progress = nullptr) {
    if (items.empty())
      return;
    w.key(key);
    w.beginArray();
    uint64_t written = 0;
    for (const auto& item : items) {
      // Null items write nothing but still advance the progress count.
      if (item)
        record(*item);
      if (progress)
        progress->reach(++written);
    }
    w.endArray();
  }

  void glyph(const KWGlyph& g) {
    const KWRecordReuse* reuse = r.reuse;
    if (reuse && reuse->glyph)
      if (std::optional<std::string_view> text = reuse->glyph(g)) {
        // Previously written text for this glyph is spliced in verbatim, with no re-serialisation.
        w.rawElement().append(*text);
        return;
      }
    if (!reuse || !reuse->glyphWritten)
      return record(g);
    // The record begins with its brace, after the separator (a comma, a line break, spaces).
    const size_t before = w.written().size();
    record(g);
    const std::string& out = w.written();
    // Reports the span of the new record from its opening brace to the end; `min` keeps the start
    // in range should no brace be found.
    reuse->glyphWritten(std::min(out.find('{', before), out.size()), out.size());
  }

  // The glyphs, the bulk of a font's text, counted for a progress display.
  void glyphs(const std::vector<std::shared_ptr<KWGlyph>>& items) {
    KWProgressReporter progress(items.size(), "glyphs", KWProgressRecordStride);
    if (!items.empty()) {
      w.key("glyphs");
      w.beginArray();
      uint64_t written = 0;
      for (const auto& item : items) {
        if (item)
          glyph(*item);
        if (progress)
          progress.reach(++written);
      }
      w.endArray();
    }
    // Called even for a font without glyphs so the progress display is closed.
    progress.finish();
  }

  void axesValues(const KWAxisValues& values) {
    if (values.empty())
      return;
    w.key("axesValues");
    w.beginObject(true);
    for (const auto& [axisId, v] : values) {
      w.key(axisId);
      // The value's own metricId is only written when it says more than the key.
      if (v->metricId.empty()) {
        // A plain number when there is no metricId, otherwise an object with "value" and
        // "metricId".
        w.number(v->value);
      } else {
        w.beginObject(true);
        w.key("value");
        w.number(v->value);
        w.key("metricId");
        w.string(v->metricId);
        w.endObject();
      }
    }
    w.endObject();
  }

  void nodes(const KWPath& p) {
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
      // Each node becomes [x, y, "type"], or [x, y, "type", "smooth"] for a smooth node.
      out += n.smooth ? "\", \"smooth\"]" : "\"]";
    }
    w.endArray();
  }

  void kerning(const KWFont& font, const char* key, uint8_t direction) {
    const KWKerningTable& table = *font.kerningTable(direction);
    // An empty table writes nothing, not even its key.
    if (table.empty())
      return;
    if (r.reuse && r.reuse->kerning)
      if (std::optional<std::string_view> text = r.reuse->kerning(key)) {
        w.key(key);
        w.rawElement().append(*text);
        return;
      }
    w.key(key);
    w.beginObject();
    // Each master's nested first/second map is flattened to [first, second, amount] triples.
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

  void custom(const KWField& f, const KWObject& o) {
    std::string_view name = f.name;
    if (auto* path = dynamic_cast<const KWPath*>(&o); path && name == "nodes")
      return nodes(*path);
    if (name == "axesValues") {
      if (auto* master = dynamic_cast<const KWFontMaster*>(&o))
        return axesValues(master->axesValues());
      if (auto* instance = dynamic_cast<const KWInstance*>(&o))
        return axesValues(instance->axesValues());
    }
    if (auto* master = dynamic_cast<const KWFontMaster*>(&o)) {
      if (name == "metricValues")
        return list("metricValues", master->metricValues());
      if (name == "stemValues")
        return list("stemValues", master->stemValues());
      if (name == "numberValues")
        return list("numberValues", master->numberValues());
    }
    if (auto* font = dynamic_cast<const KWFont*>(&o)) {
      if (name == "glyphs")
        return everything ? glyphs(font->dazura()) : void();
      for (const auto& [key, direction] : kKerningKeys)
        if (name == key)
          return everything ? kerning(*font, key, direction) : void();
    }
    // Nothing is written for the field, so the object stays well-formed while the save fails.
    problem(std::string("no writer for \"") + f.name + "\" of " + o.className());
  }
};

} // namespace

void KWRecordWriter::value(const Value& v) {
  KWJsonWriter& w = json;
  // Writes a tagged value as a one-key object, e.g. {"$point": [x, y]}.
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
    // Objects inside a value have no JSON form; a null keeps the output well-formed and the
    // problem fails the save.
    w.null();
    if (problem.empty())
      problem = std::string("a value holding a ") + v.objectValue()->className() +
                " object cannot be stored";
    break;
  }
}

void KWRecordWriter::glyph(const KWGlyph& g) {
  // `true` is passed because a glyph record has no font-level glyphs or kerning fields to skip.
  Writer{*this, json, true}.record(g);
}

void KWRecordWriter::kerning(const KWFont& font) {
  Writer writer{*this, json, true};
  for (const auto& [key, direction] : kKerningKeys)
    writer.kerning(font, key, direction);
}

void KWRecordWriter::font(const KWFont& font, bool everything) {
  Writer writer{*this, json, everything};
  const KWRecordFields& fields = *font.classInfo().record;
  json.beginObject();
  // formatVersion is written first, ahead of every field, since readers expect it as the first
  // key.
  json.key("formatVersion");
  json.integer(KWFontFormatVersion);
  for (const KWField& f : fields.fields)
    writer.field(f, font, *fields.prototype);
  json.endObject();
}

} // namespace kw::format
