// Every stored field of every record, wherever the record is written, survives saving, reading
// and copying. The fonts here are built from the classes' field lists, so a field is covered as
// soon as it is declared.

#include "KWFontFormatTestSupport.h"
#include "model/KWField.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWInstance.h"
#include "model/KWLayer.h"
#include "model/KWMetric.h"
#include "model/KWNumberDefinition.h"
#include "model/KWPath.h"
#include "model/KWStemDefinition.h"

#include <cstdio>
#include <functional>
#include <gmock/gmock.h>
#include <map>

namespace kw {
namespace {

using namespace kw::test;

// Gives every field of a record a value other than its default, and every list one element of
// each class it holds, recursively.
class FieldFiller {
public:
  // Walks the record's field list. Plain values are written directly and their didSet hook is run,
  // and custom fields get hand-made values. Each record-holding field gets one freshly made,
  // recursively filled element per class it can hold.
  void fill(KWObject& o) {
    const KWRecordFields* record = o.classInfo().record;
    // An ASSERT in a void function only returns from this call, so the test checks HasFailure
    // after building the font.
    ASSERT_TRUE(record) << o.className() << " has no field list";
    for (const KWField& f : record->fields) {
      if (f.isPlain()) {
        plain(f, o, *record->prototype);
        // The value was written straight into the field, so the field's didSet hook is run
        // afterwards when the field has one.
        if (f.didSet)
          f.didSet(o);
      } else if (f.type == KWFieldType::Custom) {
        custom(f, o);
      } else {
        // Each element class gets one element, so a field that holds several classes ends up with
        // one element of each.
        for (auto cls : f.elementClasses) {
          KWObjectRef element = cls().record->make();
          fill(*element);
          f.add(o, element);
        }
      }
    }
  }

private:
  // n_ grows with every value, so filled texts run t1, t2, … and no two fields get the same text.
  std::string text() { return "t" + std::to_string(++n_); }

  void plain(const KWField& f, KWObject& o, const KWObject& prototype) {
    // d is the next counter value plus 0.5, so it always has a fractional part; for example, n_
    // becoming 5 gives d = 5.5.
    double d = ++n_ + 0.5;
    switch (f.type) {
    case KWFieldType::String:
      f.value<std::string>(o) = text();
      break;
    case KWFieldType::Number:
      f.value<double>(o) = d;
      break;
    case KWFieldType::Integer:
      // Uses n_ after d's increment, plus 2, so the stored integer is at least 3.
      f.value<int64_t>(o) = n_ + 2;
      break;
    case KWFieldType::Flag:
      // A flag has only two values, so it takes the opposite of the prototype's flag to differ
      // from the default.
      f.value<bool>(o) = !f.value<bool>(prototype);
      break;
    case KWFieldType::Point:
      f.value<KWPoint>(o) = {d, -d};
      break;
    case KWFieldType::Rect:
      f.value<KWRect>(o) = {{d, 1}, {2, d}};
      break;
    case KWFieldType::Color:
      f.value<std::optional<KWColor>>(o) = KWColor{{0.25, d}};
      break;
    case KWFieldType::Date:
      f.value<std::optional<KWDate>>(o) = KWDate{d * 1000};
      break;
    case KWFieldType::Indices:
      f.value<std::vector<int64_t>>(o) = {n_, 1};
      break;
    case KWFieldType::Strings: {
      char hex[16];
      // Prints 0x100 + n_ as at least four hex digits; for example, n_ = 5 gives "0105", so each
      // strings field gets a distinct entry.
      std::snprintf(hex, sizeof hex, "%04X", 0x100 + n_);
      f.value<std::vector<std::string>>(o) = {hex};
      break;
    }
    case KWFieldType::Any:
      // A dictionary holding a number and a point, so nested values of two kinds go through saving
      // and reading.
      f.value<Value>(o) = Value::Dictionary{{"k", Value(d)}, {"p", Value(KWPoint{1, d})}};
      break;
    default:
      FAIL() << f.name << " is not a plain value";
    }
  }

  // The structures the format reads and writes itself; a new one needs a line here.
  void custom(const KWField& f, KWObject& o) {
    std::string_view name = f.name;
    // Two nodes of different types, the second with its smooth flag set, so both node types and
    // the flag are covered.
    if (auto* path = dynamic_cast<KWPath*>(&o); path && name == "nodes") {
      path->nodes = {{1, 2, KWNodeType::Line, false}, {3.5, -4, KWNodeType::Curve, true}};
      return;
    }
    // Masters and instances both have axesValues. The second value also carries a metric id, so
    // that field is covered as well.
    if (name == "axesValues") {
      KWAxisValues values;
      values["a1"] = std::make_shared<KWInfoValue>(++n_);
      values["a2"] = std::make_shared<KWInfoValue>(++n_);
      values["a2"]->metricId = "a2-metric";
      if (auto* master = dynamic_cast<KWFontMaster*>(&o))
        return master->setAxesValues(std::move(values));
      if (auto* instance = dynamic_cast<KWInstance*>(&o))
        return instance->setAxesValues(std::move(values));
    }
    if (auto* master = dynamic_cast<KWFontMaster*>(&o)) {
      // One value per definition of the font being built (filled before its masters).
      auto values = [&](const auto& definitions, auto make) {
        using V = typename decltype(make())::element_type;
        std::vector<std::shared_ptr<V>> list;
        for (const auto& d : definitions) {
          auto v = make();
          fill(*v);
          // metricId is set after fill so that it names a real definition of the font, not the
          // filler's text.
          v->metricId = d->id;
          list.push_back(v);
        }
        return list;
      };
      // make only chooses the element type; values gives one filled element per definition the
      // font already holds.
      if (name == "metricValues")
        return master->setMetricValues(
            values(font_->metrics(), [] { return std::make_shared<KWMetricValue>(); }));
      if (name == "stemValues")
        return master->setStemValues(
            values(font_->stems(), [] { return std::make_shared<KWInfoValue>(); }));
      if (name == "numberValues")
        return master->setNumberValues(
            values(font_->numbers(), [] { return std::make_shared<KWInfoValue>(); }));
    }
    if (auto* font = dynamic_cast<KWFont*>(&o)) {
      if (name == "glyphs") {
        // Two glyphs, so the glyph list is saved and compared with more than one element, in
        // order.
        for (int i = 0; i < 2; ++i) {
          auto glyph = std::make_shared<KWGlyph>();
          fill(*glyph);
          font->addGlyph(glyph);
        }
        return;
      }
      // Each kerning direction gets one pair on master "m": the first side is "@MMK_L_" plus
      // counter text, the second side is counter text, and the value is the counter.
      static const std::map<std::string_view, uint8_t> directions = {
          {"kerningLTR", KWKerningDirectionLTR},
          {"kerningRTL", KWKerningDirectionRTL},
          {"kerningVertical", KWKerningDirectionVertical}};
      if (auto it = directions.find(name); it != directions.end()) {
        font->setKerningForFontMasterID("m", "@MMK_L_" + text(), text(), ++n_, it->second);
        return;
      }
    }
    // Reached for any custom field that no branch above handles, including axesValues on a class
    // that is neither a master nor an instance.
    ADD_FAILURE() << "no value for the custom field \"" << f.name << "\" of " << o.className();
  }

public:
  KWFont* font_ = nullptr;

private:
  int64_t n_ = 0;
};

std::shared_ptr<KWFont> fontWithEveryField() {
  auto font = std::make_shared<KWFont>();
  FieldFiller filler;
  // font_ is set before filling, so the master branches can read the definitions of the font being
  // built.
  filler.font_ = font.get();
  filler.fill(*font);
  return font;
}

// Compares two objects field by field and says where they differ; also notes every field of
// `a` still at its default (the fixture must set them all).
void expectSameFields(const KWObject& a, const KWObject& b, const std::string& place,
                      std::vector<std::string>* atDefault) {
  // Both sides must be of one class, or their field lists would not line up.
  ASSERT_EQ(&a.classInfo(), &b.classInfo()) << place;
  const KWRecordFields& record = *a.classInfo().record;
  for (const KWField& f : record.fields) {
    std::string where = place + "." + f.name;
    switch (f.type) {
    case KWFieldType::Records:
    case KWFieldType::Record: {
      // Record and Records fields are compared by count and then element by element. An empty one
      // counts as left at its default.
      size_t n = f.count(a);
      ASSERT_EQ(n, f.count(b)) << where;
      if (n == 0 && atDefault)
        atDefault->push_back(where);
      for (size_t i = 0; i < n; ++i)
        expectSameFields(*f.at(a, i), *f.at(b, i), where + "[" + std::to_string(i) + "]",
                         atDefault);
      break;
    }
    default: {
      // Other fields are compared through valueForKey. A custom field with its own equal uses it
      // both to compare the two sides and to test against the prototype.
      Value left = a.valueForKey(f.name), right = b.valueForKey(f.name);
      if (f.type == KWFieldType::Custom && f.equal)
        EXPECT_TRUE(f.equal(a, b)) << where;
      else
        EXPECT_EQ(left, right) << where << ": " << left.description() << " | "
                               << right.description();
      // same is true when a still holds the prototype's value for this field, which is the class
      // default.
      bool same = f.type == KWFieldType::Custom && f.equal
                      ? f.equal(a, *record.prototype)
                      : left == record.prototype->valueForKey(f.name);
      if (same && atDefault)
        atDefault->push_back(where);
    }
    }
  }
  // The glyphs field is custom, so only its key value was compared above. Each glyph is also
  // walked here so its own fields are checked.
  if (auto* font = dynamic_cast<const KWFont*>(&a)) {
    const auto& other = static_cast<const KWFont&>(b);
    ASSERT_EQ(font->countOfDazura(), other.countOfDazura()) << place;
    for (size_t i = 0; i < font->countOfDazura(); ++i)
      expectSameFields(*font->glyphAtIndex(i), *other.glyphAtIndex(i),
                       place + ".glyphs[" + std::to_string(i) + "]", atDefault);
  }
}

std::string textOf(const KWFont& font) {
  std::string text;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, text, &error)) << error.message();
  return text;
}

TEST(KWFieldList, EveryFieldInEveryPlaceRoundTrips) {
  auto font = fontWithEveryField();
  // fill reports problems as test failures, not as return values, so the test stops before
  // comparing a half-built font.
  if (HasFailure())
    return;
  std::vector<std::string> atDefault;
  // Comparing the font with itself only collects the fields that are still at their default.
  expectSameFields(*font, *font, "font", &atDefault);
  EXPECT_THAT(atDefault, testing::IsEmpty()) << "the built font leaves these at their default";

  std::string text = textOf(*font);
  KWError error;
  auto read = KWFontFromJSON(text, "every.kernwright", &error);
  ASSERT_TRUE(read) << error.message() << "\n" << text;
  expectSameFields(*font, *read, "font", nullptr);
  // Writing the read font again gives the same text, so writer output is stable across a round
  // trip.
  EXPECT_EQ(textOf(*read), text);
}

TEST(KWFieldList, EveryFieldInEveryPlaceSurvivesAPackage) {
  auto font = fontWithEveryField();
  if (HasFailure())
    return;
  TemporaryFolder folder;
  std::string path = folder / "Every.kernwrightpackage";
  KWError error;
  ASSERT_TRUE(KWWriteFont(*font, path, KWFontFileTypePackage, &error)) << error.message();
  auto read = KWReadFont(path, &error);
  ASSERT_TRUE(read) << error.message();
  expectSameFields(*font, *read, "font", nullptr);
}

TEST(KWFieldList, CopiesWriteTheSameBytesAndShareNothing) {
  auto rich = loadRich();
  ASSERT_TRUE(rich);
  auto built = fontWithEveryField();
  for (const auto& font : {rich, built}) {
    std::string text = textOf(*font);
    // copy returns a general object, so it is cast back to reach the font methods.
    auto copy = std::static_pointer_cast<KWFont>(font->copy());
    EXPECT_EQ(textOf(*copy), text);
    expectSameFields(*font, *copy, "font", nullptr);
    EXPECT_TRUE(copy->isEqual(*font));

    // The copy's records are its own and linked to it.
    auto glyph = copy->glyphAtIndex(0);
    ASSERT_TRUE(glyph && !glyph->layers().empty());
    EXPECT_NE(glyph, font->glyphAtIndex(0));
    EXPECT_EQ(glyph->font(), copy);
    EXPECT_EQ(glyph->layers()[0]->glyph(), glyph);
    EXPECT_EQ(copy->fontMasters()[0]->font(), copy);
    // Changing the copy's layer width must not show in the original's text, which proves the layer
    // is not shared.
    glyph->layers()[0]->width += 1;
    EXPECT_EQ(textOf(*font), text);
  }
  // Copying and saving left the loaded fixture untouched, so it still writes its file's exact
  // bytes.
  EXPECT_EQ(textOf(*rich), readFile(fixturePath("rich.kernwright")));
}

TEST(KWFieldList, AnElementWithKeysOfTwoClassesIsRefused) {
  // Each text must be refused with WrongType: a shape with both nodes and componentName, a shape
  // with only locked, and a property with both value and values.
  const char* cases[] = {
      R"({"formatVersion": 1, "glyphs": [{"name": "a", "layers": [{"shapes": [)"
      R"({"nodes": [], "componentName": "b"}]}]}]})",
      R"({"formatVersion": 1, "glyphs": [{"name": "a", "layers": [{"shapes": [)"
      R"({"locked": true}]}]}]})",
      R"({"formatVersion": 1, "properties": [{"key": "k", "value": "v", "values": []}]})",
  };
  for (const char* text : cases) {
    KWError error;
    EXPECT_FALSE(KWFontFromJSON(text, "mixed.kernwright", &error)) << text;
    EXPECT_EQ(error.code, KWFontFormatErrorWrongType) << text << "\n" << error.message();
  }
  // Keys both classes share go to the class the other keys choose.
  KWError error;
  // locked and attributes are shared keys, and componentName picks the component class for this
  // shape.
  auto font =
      KWFontFromJSON(R"({"formatVersion": 1, "glyphs": [{"name": "a", "layers": [{"shapes": [)"
                     R"({"locked": true, "attributes": {"a": 1}, "componentName": "b"}]}]}]})",
                     "shared.kernwright", &error);
  ASSERT_TRUE(font) << error.message();
  auto shape = font->glyphForName("a")->layers()[0]->shapes()[0];
  EXPECT_STREQ(shape->className(), "KWComponent");
  EXPECT_TRUE(shape->locked);
  EXPECT_EQ(shape->attributes, (Value::Dictionary{{"a", Value(1)}}));
}

} // namespace
} // namespace kw
