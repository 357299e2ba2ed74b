/*
 * Reads a font model from JSON text through simdjson's on-demand API, building model objects from
 * the field list each class declares for its record. Each public entry point makes a short-lived
 * KWRecordReaderAccess around this reader. The access hands every key to a typed reader (strings,
 * numbers, points, nodes, tagged values, nested records) and reports the first fault through fail,
 * which turns a pointer into the text into a "file:line:column: " prefix. Every helper stops on
 * failure and returns false or R::Fail, so the first error is the one kept. Master values name
 * metric, stem and number definitions by id; these references are collected during the walk and
 * checked only once the whole font is read.
 */
#include "model/format/KWRecordReader.h"

#include "model/KWField.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWInstance.h"
#include "model/KWNumberDefinition.h"
#include "model/KWPath.h"
#include "model/KWStemDefinition.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWJsonLocation.h"
#include "model/format/KWRecordKeys.h"

#include <cmath>
#include <set>

namespace kw::format {

namespace od = simdjson::ondemand;

// `at` must point into text_; a null `at` reports the start of the document. The result is
// whatever kwSetError returns, and callers pass it straight up as their own result.
bool KWRecordReader::fail(long code, const char* at, const std::string& message) {
  std::string_view text(text_.data(), text_.size());
  size_t offset = at ? size_t(at - text_.data()) : 0;
  KWTextPosition p = KWTextPositionOfOffset(text, offset);
  std::string where =
      fileName_ + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": ";
  return kwSetError(error_, KWFontFormatErrorDomain, code, where + message);
}

// Type, range, capacity and depth errors are reported where the value stands. Any other error
// makes the whole text be scanned again by KWFindJsonFault, because the on-demand position of a
// structural or encoding fault need not be where the text actually goes wrong.
bool KWRecordReader::simdFail(simdjson::error_code e, const char* at, const std::string& expected) {
  switch (e) {
  case simdjson::INCORRECT_TYPE:
  case simdjson::SCALAR_DOCUMENT_AS_VALUE: // a document that is a lone number, string, ...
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
  // Reached only when the scan finds the text well formed, so a NUMBER_ERROR here means the number
  // itself could not be represented, not that the text is broken.
  if (e == simdjson::NUMBER_ERROR)
    return fail(KWFontFormatErrorOutOfRange, at, "number out of range, expected " + expected);
  return fail(KWFontFormatErrorSyntax, at,
              std::string("malformed document (") + simdjson::error_message(e) + ")");
}

// The record readers. Kept out of the class declaration so the header stays small.
struct KWRecordReaderAccess {
  // Unknown lets `fields` report the unknown key with its own position and the record's name, so
  // handlers need not build that message themselves.
  enum class R { Ok, Fail, Unknown };
  using value = od::value;

  // The reader whose text, file name, error slot, glyph name set and recordDone hook every helper
  // uses.
  KWRecordReader& r;
  // References checked once the whole font is read (definitions may come after masters).
  struct Reference {
    std::string id;
    const char* at;
    // Indexes the three id sets in checkReferences and the matching name in its `kinds` table.
    int kind; // 0 metric, 1 stem, 2 number
  };
  // Filled by definitionValues in reading order, so checkReferences reports the first dangling id
  // in the file.
  std::vector<Reference> references;

  // Converts a bool helper's result for handlers that must return R.
  static R ok(bool b) { return b ? R::Ok : R::Fail; }

  // The start of the value's raw token, used only as an error position; each reader takes it
  // first, before the value is read.
  static const char* pos(value& v) { return v.raw_json_token().data(); }

  // The text of a string token that holds no escape, read where it stands; none for a string
  // with escapes. Unescaping copies every string into the parser's buffer, which is never reused
  // within a document: for the millions of keys and node types of a large font that is memory
  // touched for nothing.
  static std::optional<std::string_view> plainText(const char* afterQuote) {
    // `afterQuote` is just past the opening quote. An escaped quote always follows a backslash, so
    // the first quote reached before any backslash closes the string. Example: `line"` gives
    // "line", and `a\"b"` stops at the backslash and gives none.
    const char* end = afterQuote;
    while (*end != '"' && *end != '\\')
      ++end;
    if (*end == '\\')
      return std::nullopt;
    return std::string_view(afterQuote, size_t(end - afterQuote));
  }
  // The returned view points into the document text, or into the parser's buffer for an escaped
  // key.
  static simdjson::error_code key(od::field& field, std::string_view& key) {
    if (std::optional<std::string_view> plain = plainText(field.key().raw())) {
      key = *plain;
      return simdjson::SUCCESS;
    }
    // Only keys holding an escape are unescaped, into the parser's string buffer.
    return field.unescaped_key().get(key);
  }
  // A string value, without copying it when it holds no escape.
  static simdjson::error_code plainString(value& v, std::string_view& s) {
    simdjson::ondemand::raw_json_string raw;
    // Fails for a value that is not a string, so type errors get the same report as with
    // get_string.
    if (auto e = v.get_raw_json_string().get(raw))
      return e;
    if (std::optional<std::string_view> plain = plainText(raw.raw())) {
      s = *plain;
      return simdjson::SUCCESS;
    }
    return v.get_string().get(s);
  }

  // Walks the members of an object, rejecting repeated keys; `handle(key, value, keyPosition)`.
  template <class F>
  bool fields(value& v, const char* what, F&& handle) {
    // Captured before get_object, so a wrong type is reported at the value itself.
    const char* at = pos(v);
    od::object object;
    if (auto e = v.get_object().get(object))
      return r.simdFail(e, at, std::string("an object (") + what + ")");
    // Duplicates are looked for only among the first 48 keys. The views stay valid because they
    // point into the text or into the parser's buffer, which a document never reuses.
    std::string_view seen[48];
    size_t seenCount = 0;
    for (auto member : object) {
      od::field field;
      if (auto e = std::move(member).get(field))
        return r.simdFail(e, at, what);
      // raw() points just past the key's opening quote, so one back is the quote itself, where key
      // errors are reported.
      const char* keyAt = field.key().raw() - 1;
      std::string_view key;
      if (auto e = KWRecordReaderAccess::key(field, key))
        return r.simdFail(e, keyAt, "a key");
      // A linear scan, cheap for records of a few dozen keys.
      for (size_t i = 0; i < seenCount; ++i)
        if (seen[i] == key)
          return r.fail(KWFontFormatErrorDuplicate, keyAt,
                        "key \"" + std::string(key) + "\" appears twice in " + what);
      if (seenCount < std::size(seen))
        seen[seenCount++] = key;
      value fieldValue = field.value();
      // Handlers report their own faults, so R::Fail returns with no new message.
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

  // `each` returns false after it has reported its fault, and the walk stops there.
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

  // The view from get_string points into the parser's buffer, so the text is copied into `out`.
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
  // get_int64 rejects both non-integers and integers too big for int64 with INCORRECT_TYPE. The
  // token check tells these apart.
  bool integer(value& v, int64_t& out) {
    const char* at = pos(v);
    if (auto e = v.get_int64().get(out)) {
      // Digits only, but no int64: too large rather than the wrong kind.
      std::string_view token = v.raw_json_token();
      // Example: the token "99999999999999999999 " (with a trailing space) has digits == 20 and no
      // '.', 'e' or 'E', so it becomes out of range. "1.5" has digits == 1 and find_first_of gives
      // 1, so it stays the wrong type, and so does "true" (digits == 0).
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
  // The lambda stops the walk as soon as one number too many has been read, so an oversized list
  // is not read to its end. Example: [1, 2, 3] read as a point stops at size 3 > 2 and is reported
  // as "expected a point [x, y]".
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
      // A count outside [min, max] gets a message here; any other failure was already reported by
      // num or elements.
      if (out.size() > max || out.size() < min)
        return r.fail(KWFontFormatErrorWrongType, at, std::string("expected ") + what);
      return false;
    }
    return true;
  }
  // Exactly two numbers; anything else fails through numbers.
  bool point(value& v, KWPoint& p) {
    std::vector<double> xy;
    if (!numbers(v, xy, 2, 2, "a point [x, y]"))
      return false;
    p = {xy[0], xy[1]};
    return true;
  }
  // Between one and eight components are accepted.
  bool color(value& v, std::optional<KWColor>& c) {
    std::vector<double> components;
    if (!numbers(v, components, 1, 8, "a colour [components]"))
      return false;
    c = KWColor{std::move(components)};
    return true;
  }
  // A date is stored as a plain count of seconds.
  bool date(value& v, std::optional<KWDate>& d) {
    double seconds;
    if (!num(v, seconds))
      return false;
    d = KWDate{seconds};
    return true;
  }
  // `out` is emptied first, so a failed read leaves only the integers read before the fault.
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

  // Numbers keep their JSON kind: a token with a fraction or exponent becomes a double and any
  // other becomes an int64. `rawDictionary` applies only when `v` is an object.
  bool any(value& v, Value& out, int depth = 0, bool rawDictionary = false) {
    const char* at = pos(v);
    // Stops deep recursion before the parser's own depth limit could; lists and dictionaries each
    // add one level.
    if (depth > 200)
      return r.fail(KWFontFormatErrorOutOfRange, at, "values are nested too deeply");
    od::json_type type;
    if (auto e = v.type().get(type))
      return r.simdFail(e, at, "a value");
    switch (type) {
    case od::json_type::null: {
      // type() may judge from the first character alone, so is_null confirms that the token really
      // is null.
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
      // fieldsOpen rather than fields: the map's try_emplace catches duplicates among any number
      // of keys, not only the first 48.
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
      // A single '$' key makes a tagged value. {"$point": [1, 2]} becomes a point, and an unknown
      // tag such as {"$x": 1} is an error.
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
      if (auto e = KWRecordReaderAccess::key(field, key))
        return r.simdFail(e, keyAt, "a key");
      value fieldValue = field.value();
      if (handle(key, fieldValue, keyAt) != R::Ok)
        return false;
    }
    return true;
  }

  // The tag decides the type, and the content must fit it. A known tag with unfitting content is
  // the wrong type, and a tag not in the list is an unknown key.
  bool tagged(const std::string& tag, const Value& content, Value& out, const char* at) {
    auto numbers = [&](size_t n, double* into) {
      // The extra Bool test keeps true and false from counting as numbers.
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
    // "$dict" with non-dictionary content falls through to the "malformed" report below.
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
    // Any number of components is taken here, one per list entry.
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

  // --- Records, by their classes' field lists

  bool everything = true; // glyphs and kerning allowed (the single file)
  // Fields read by oneOf, with the class they were read into; a stack for nested elements.
  std::vector<std::pair<const KWField*, size_t>> shared_;

  // A record of the object's class; every key must be one of its fields.
  bool record(value& v, KWObject& o) {
    // The class's record description gives both the field list and the name used in messages.
    const KWRecordFields& fields = *o.classInfo().record;
    return this->fields(v, fields.what, [&](std::string_view k, value& x, const char* keyAt) {
      const KWField* f = fields.find(k);
      return f ? field(*f, o, x, keyAt) : R::Unknown;
    });
  }

  // Reads one key's value straight into the object's storage for that field, through
  // f.value<T>(o). didSet runs only after a successful read; Custom fields return early and never
  // reach it.
  R field(const KWField& f, KWObject& o, value& x, const char* keyAt) {
    bool good = true;
    switch (f.type) {
    case KWFieldType::String:
      good = str(x, f.value<std::string>(o));
      break;
    case KWFieldType::Number:
      good = num(x, f.value<double>(o));
      break;
    case KWFieldType::Integer:
      good = integer(x, f.value<int64_t>(o));
      break;
    case KWFieldType::Flag:
      good = flag(x, f.value<bool>(o));
      break;
    case KWFieldType::Point:
      good = point(x, f.value<KWPoint>(o));
      break;
    case KWFieldType::Rect: {
      std::vector<double> d;
      // A rectangle is written flat as four numbers, origin then size.
      good = numbers(x, d, 4, 4, "a rectangle [x, y, width, height]");
      if (good)
        f.value<KWRect>(o) = KWRect{{d[0], d[1]}, {d[2], d[3]}};
      break;
    }
    case KWFieldType::Color:
      good = color(x, f.value<std::optional<KWColor>>(o));
      break;
    case KWFieldType::Date:
      good = date(x, f.value<std::optional<KWDate>>(o));
      break;
    case KWFieldType::Indices:
      good = indices(x, f.value<std::vector<int64_t>>(o));
      break;
    case KWFieldType::Strings:
      good = strings(x, f.value<std::vector<std::string>>(o));
      break;
    case KWFieldType::Any:
      good = any(x, f.value<Value>(o));
      break;
    case KWFieldType::Records:
      good = elements(x, f.name, [&](value& e) { return element(f, o, e); });
      break;
    case KWFieldType::Record: {
      // A single nested record is always made from the field's first element class.
      KWObjectRef child = f.elementClasses.front()().record->make();
      good = record(x, *child);
      if (good)
        f.add(o, std::move(child));
      break;
    }
    case KWFieldType::Custom:
      return custom(f, o, x, keyAt);
    }
    if (good && f.didSet)
      f.didSet(o);
    return ok(good);
  }

  // One element of a list of records, added to its owner.
  bool element(const KWField& f, KWObject& owner, value& e) {
    // Taken before the element is read, so duplicate reports point at the element's start.
    const char* at = pos(e);
    KWObjectRef item;
    // A list with one element class reads each element straight into that class; more classes need
    // oneOf to pick one.
    if (f.elementClasses.size() == 1) {
      item = f.elementClasses.front()().record->make();
      if (!record(e, *item))
        return false;
    } else if (!oneOf(f, e, item)) {
      return false;
    }
    if (f.flags & KWFieldUnique) {
      // A second element with the same name or id would replace the first one.
      const KWRecordFields& fields = *item->classInfo().record;
      // The identity is the first field of the element's class, read as a string; each new element
      // is compared with every element already added.
      const KWField& identity = fields.fields.front();
      const std::string& id = identity.value<std::string>(*item);
      for (size_t i = 0, n = f.count(owner); i < n; ++i)
        if (const KWObject* other = f.at(owner, i);
            other && identity.value<std::string>(*other) == id)
          return r.fail(KWFontFormatErrorDuplicate, at,
                        std::string(fields.what) + " " + identity.name + " \"" + id +
                            "\" appears twice in " + f.name);
    }
    f.add(owner, std::move(item));
    return true;
  }

  // An element of a list holding records of several classes: the class is the one whose fields
  // hold every key of the element.
  bool oneOf(const KWField& f, value& e, KWObjectRef& out) {
    // At most four candidate classes are looked at. `unfit[i]` marks class i as lacking some key
    // of the element, and `decidingAt[i]` holds the first key of class i that not every class has.
    constexpr size_t kMax = 4;
    const char* at = pos(e);
    const size_t n = std::min(f.elementClasses.size(), kMax);
    const KWRecordFields* classes[kMax];
    KWObjectRef items[kMax];
    bool unfit[kMax] = {};
    const char* decidingAt[kMax] = {};
    for (size_t i = 0; i < n; ++i)
      classes[i] = f.elementClasses[i]().record;
    auto names = [&] {
      std::string s;
      for (size_t i = 0; i < n; ++i)
        s += std::string(i ? " or a " : "a ") + classes[i]->what;
      return s;
    };
    // Keys several classes have are read into the first of them and handed over at the end.
    const size_t sharedStart = shared_.size();
    // Example with A{x, y, name} and B{x, y, ref}: in {"x": 1, "ref": "a"}, "x" is read into A's
    // item, then "ref" marks A unfit, sets decidingAt for B and is read into B's item. Only B
    // fits, so "x" is copied from A's item into B's.
    if (!fields(e, f.name, [&](std::string_view k, value& x, const char* keyAt) {
          const KWField* known[kMax];
          size_t first = n;
          bool everyClass = true;
          for (size_t i = 0; i < n; ++i) {
            known[i] = classes[i]->find(k);
            if (known[i])
              first = std::min(first, i);
            else
              everyClass = false;
          }
          // A key no candidate class has is an unknown key of the list.
          if (first == n)
            return R::Unknown;
          for (size_t i = 0; i < n; ++i) {
            if (!known[i])
              unfit[i] = true;
            else if (!everyClass && !decidingAt[i])
              decidingAt[i] = keyAt;
          }
          // Items are made only for classes that first receive a key, so most calls make one
          // object.
          if (!items[first])
            items[first] = classes[first]->make();
          shared_.emplace_back(known[first], first);
          return field(*known[first], *items[first], x, keyAt);
        })) {
      shared_.resize(sharedStart);
      return false;
    }
    size_t chosen = n, fitting = 0;
    // The chosen class is the first one that has every key. With the flag set it wins when several
    // fit, as with {"x": 1} in the example.
    for (size_t i = 0; i < n; ++i)
      if (!unfit[i] && fitting++ == 0)
        chosen = i;
    if (fitting == 0 || (fitting > 1 && !(f.flags & KWFieldFirstClassByDefault))) {
      shared_.resize(sharedStart);
      if (fitting > 1)
        return r.fail(KWFontFormatErrorWrongType, at,
                      "an element of \"" + std::string(f.name) + "\" needs the keys of " + names());
      // The deciding key latest in the text is blamed. In {"name": "n", "ref": "a"} both classes
      // are unfit, and the error points at "ref".
      const char* last = *std::max_element(decidingAt, decidingAt + n);
      return r.fail(KWFontFormatErrorWrongType, last ? last : at,
                    "an element of \"" + std::string(f.name) + "\" is either " + names() +
                        ", its keys are mixed");
    }
    // An empty element, or one whose keys all went into another class's item, has no item yet for
    // the chosen class.
    if (!items[chosen])
      items[chosen] = classes[chosen]->make();
    for (size_t i = sharedStart; i < shared_.size(); ++i)
      if (auto [field, from] = shared_[i]; from != chosen)
        items[chosen]->setValueForKey(items[from]->valueForKey(field->name), field->name);
    shared_.resize(sharedStart);
    out = std::move(items[chosen]);
    return true;
  }

  // Fields the format reads itself.
  R custom(const KWField& f, KWObject& o, value& x, const char*) {
    // Fields whose JSON shape differs from their model type. A name that matches none of the
    // handled cases for this object's class comes back as an unknown key.
    std::string_view name = f.name;
    if (auto* path = dynamic_cast<KWPath*>(&o); path && name == "nodes")
      return ok(nodes(x, path->nodes));
    // Only masters and instances take axis values; on any other class the key is unknown.
    if (name == "axesValues") {
      KWAxisValues values;
      if (!axesValues(x, values))
        return R::Fail;
      if (auto* master = dynamic_cast<KWFontMaster*>(&o))
        master->setAxesValues(std::move(values));
      else if (auto* instance = dynamic_cast<KWInstance*>(&o))
        instance->setAxesValues(std::move(values));
      else
        return R::Unknown;
      return R::Ok;
    }
    if (auto* master = dynamic_cast<KWFontMaster*>(&o)) {
      if (name == "metricValues") {
        std::vector<std::shared_ptr<KWMetricValue>> values;
        // The last argument is the Reference kind: 0 for metrics, 1 for stems, 2 for numbers.
        if (!definitionValues(x, "metric values", 0, values))
          return R::Fail;
        master->setMetricValues(std::move(values));
        return R::Ok;
      }
      if (name == "stemValues" || name == "numberValues") {
        bool stems = name == "stemValues";
        std::vector<std::shared_ptr<KWInfoValue>> values;
        if (!definitionValues(x, stems ? "stem values" : "number values", stems ? 1 : 2, values))
          return R::Fail;
        stems ? master->setStemValues(std::move(values))
              : master->setNumberValues(std::move(values));
        return R::Ok;
      }
    }
    // With `everything` false, glyphs and kerning in the font record are unknown keys.
    if (auto* font = dynamic_cast<KWFont*>(&o); font && everything) {
      if (name == "glyphs")
        return ok(elements(x, "glyphs", [&](value& e) { return addGlyph(e, *font); }));
      R result;
      if (kerningKey(name, x, *font, result))
        return result;
    }
    return R::Unknown;
  }

  // Each axis maps either to a bare number or to an object with "value" and "metricId". Example:
  // {"Weight": 400, "Width": {"value": 100, "metricId": "m1"}}.
  bool axesValues(value& v, KWAxisValues& out) {
    return fieldsOpen(v, "axis values", [&](std::string_view k, value& x, const char* keyAt) {
      auto info = std::make_shared<KWInfoValue>();
      // The entry is added before its value is read, so a repeated axis is caught even when its
      // value is bad.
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

  // A master's values for the font's metrics, stems or numbers, tied to them by metricId.
  template <class V>
  bool definitionValues(value& v, const char* what, int kind,
                        std::vector<std::shared_ptr<V>>& out) {
    // Ids must be unique within one list; whether each id exists is checked later, once the whole
    // font is read.
    std::set<std::string> ids;
    return elements(v, what, [&](value& e) {
      auto value = std::make_shared<V>();
      const char* at = pos(e);
      if (!record(e, *value))
        return false;
      if (!ids.insert(value->metricId).second)
        return r.fail(KWFontFormatErrorDuplicate, at,
                      "\"" + value->metricId + "\" has two values in " + what);
      // The value's position is kept so a dangling id is reported where its value starts.
      references.push_back({value->metricId, at, kind});
      out.push_back(value);
      return true;
    });
  }

  // Counted first: fonts hold millions of nodes, and vectors grown one by one would leave a
  // quarter of their capacity unused.
  bool nodes(value& v, std::vector<KWNodeData>& out) {
    // Nodes are appended to `out`, not replacing what it already holds.
    const char* at = pos(v);
    od::array array;
    if (auto e = v.get_array().get(array))
      return r.simdFail(e, at, "a list (nodes)");
    size_t count = 0;
    // count_elements walks the array once before the loop reads it again, so the whole list is
    // reserved in one step.
    if (auto e = array.count_elements().get(count))
      return r.simdFail(e, at, "nodes");
    out.reserve(out.size() + count);
    for (auto element : array) {
      value item;
      if (auto e = element.get(item))
        return r.simdFail(e, at, "nodes");
      out.emplace_back();
      if (!node(item, out.back()))
        return false;
    }
    return true;
  }

  // A node is [x, y, type] or [x, y, type, "smooth"]. Example: [10, 20, "curve", "smooth"] gives x
  // 10, y 20, Curve and smooth true. smooth is only ever set to true here, so a three-element node
  // keeps whatever `n` held.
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
        if (auto e = plainString(item, s))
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
        // Reported at the node's start when a fifth element appears.
        return r.fail(KWFontFormatErrorWrongType, at, "a node has at most four elements");
      }
      ++index;
    }
    // Fewer than three elements is an error; an empty list stops here with index 0.
    if (index < 3)
      return r.fail(KWFontFormatErrorWrongType, at, "expected a node [x, y, type]");
    return true;
  }

  // glyphNames belongs to the reader, not the short-lived access, so names are checked across
  // every glyph this reader reads, whether through the font record or through separate glyph
  // calls.
  bool addGlyph(value& v, KWFont& font) {
    const char* at = pos(v);
    auto g = std::make_shared<KWGlyph>();
    if (!record(v, *g))
      return false;
    if (!r.glyphNames.insert(g->name()).second)
      return r.fail(KWFontFormatErrorDuplicate, at,
                    "glyph name \"" + g->name() + "\" appears twice");
    font.addGlyph(g);
    // The hook is told only after the glyph has been added to the font, and gets the glyph's start
    // position.
    if (r.recordDone)
      r.recordDone(at);
    return true;
  }

  // Keys are master ids. Each master's list of pairs is stored as pairs[first][second] = value in
  // this direction's table.
  bool kerning(value& v, KWFont& font, uint8_t direction) {
    KWKerningTable& table = *font.kerningTable(direction);
    return fieldsOpen(v, "kerning", [&](std::string_view masterId, value& x, const char* keyAt) {
      // A master is rejected if this direction's table already has an entry for it, whether from
      // earlier in this object or from an earlier read.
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
        // `index` counts the items of the pair; a fourth item fails at once, before it is read.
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
        // A pair needs two non-empty keys.
        if (first.empty() || second.empty())
          return r.fail(KWFontFormatErrorWrongType, at, "a kerning pair needs two keys");
        // A pair that repeats in either order only once per direction and master: ("a", "b") and
        // ("b", "a") are different pairs.
        if (!pairs[first].emplace(second, amount).second)
          return r.fail(KWFontFormatErrorDuplicate, at,
                        "kerning pair \"" + first + "\" \"" + second + "\" appears twice");
        if (r.recordDone)
          r.recordDone(at);
        return true;
      });
      // A master whose list had no pairs leaves no entry in the table.
      if (pairs.empty())
        table.erase(std::string(masterId));
      return ok(good);
    });
  }

  // Returns whether `k` names a kerning direction; `result` is set only then.
  bool kerningKey(std::string_view k, value& x, KWFont& font, R& result) {
    for (const auto& [key, direction] : kKerningKeys)
      if (k == key) {
        result = ok(kerning(x, font, direction));
        return true;
      }
    return false;
  }

  // Builds the three id sets from the font's definitions and matches every collected reference
  // against the set of its kind.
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

  // `everything` lets glyphs and kerning into the font record. The first key must be formatVersion
  // with an integer from 1 to KWFontFormatVersion; every later key is a field of the font's class.
  bool font(value& v, KWFont& font, bool everything) {
    this->everything = everything;
    const KWRecordFields& record = *font.classInfo().record;
    size_t index = 0;
    bool good = fields(v, record.what, [&](std::string_view k, value& x, const char* keyAt) {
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
      const KWField* f = record.find(k);
      return f ? field(*f, font, x, keyAt) : R::Unknown;
    });
    if (!good)
      return false;
    // An empty object reaches here with index 0, so it reports a missing formatVersion rather than
    // succeeding.
    if (index == 0)
      return r.fail(KWFontFormatErrorMissingVersion, pos(v), "the file has no formatVersion");
    // References are checked only after every key, so definitions may come after the masters that
    // use them.
    return checkReferences(font);
  }
};

// A fresh access per call: the collected references and the shared_ stack never outlive one call.
bool KWRecordReader::font(value v, KWFont& font, bool everything) {
  KWRecordReaderAccess access{*this, {}};
  return access.font(v, font, everything);
}

bool KWRecordReader::glyph(value v, KWFont& font) {
  KWRecordReaderAccess access{*this, {}};
  return access.addGlyph(v, font);
}

// A kerning file holds only direction keys; any other key is unknown.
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

// Appends to `out` without clearing it. When given, `positions` gets each element's start, pushed
// before the string is read, so it stays parallel to `out`.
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
