/*
 * Tests the single-file JSON format of a font from end to end: the rich fixture reads and writes
 * byte for byte, each single change touches one line, and defaults are left out. Malformed or cut
 * text is refused with an error that names its place, and a failed save keeps the old file. Large
 * generated fonts exercise writing in pieces and reading from a file, which must give the same
 * result and error text as reading the same text from memory.
 */
#include "model/KWAnchor.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/KWMetric.h"
#include "model/KWPath.h"
#include "model/format/KWFontFormatTestSupport.h"
#include "model/generator/KWFontGenerator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <set>

namespace kw {
namespace {

using test::fixturePath;
using test::loadRich;
using test::readFile;
using test::splitLines;
using test::TemporaryFolder;

// Wraps KWFontToJSON so that a failed write becomes a test failure while the test still gets
// whatever text was produced.
std::string toJSON(const KWFont& font) {
  std::string out;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, out, &error)) << error.message();
  return out;
}

TEST(KWFontFile, RichFixtureRoundTripsByteForByte) {
  std::string original = readFile(fixturePath("rich.kernwright"));
  auto font = loadRich();
  ASSERT_TRUE(font);
  std::string saved = toJSON(*font);
  // The fixture is stored exactly as the writer formats it, so any change in key order, spacing or
  // number text fails here.
  EXPECT_EQ(saved, original);

  // The written text reads back into an equal font.
  KWError error;
  auto again = KWFontFromJSON(saved, "again.kernwright", &error);
  ASSERT_TRUE(again) << error.message();
  EXPECT_TRUE(again->isEqual(*font));
}

// Walks every model object reachable through key access from `root`.
void collectObjects(const KWObjectRef& root, std::vector<KWObjectRef>& out,
                    std::set<const KWObject*>& seen) {
  // seen keeps an object from being walked twice, which also stops any property that leads back to
  // an owner from looping.
  if (!root || !seen.insert(root.get()).second)
    return;
  out.push_back(root);
  // Walks up the superclass chain because each class info lists only the properties it declares
  // itself.
  for (const KWClassInfo* info = &root->classInfo(); info; info = info->superclass) {
    if (!info->properties)
      continue;
    for (const std::string& name : info->properties->names()) {
      const KWProperty* property = info->properties->find(name);
      // Only properties that take part in equality are followed.
      if (!property->partOfEquality)
        continue;
      Value v = root->valueForKey(name);
      // An object value is walked, and so are the objects inside list and dictionary values.
      if (v.isObject())
        collectObjects(v.objectValue(), out, seen);
      for (const Value& e : v.listValue())
        collectObjects(e.objectValue(), out, seen);
      for (const auto& [key, e] : v.dictionaryValue())
        collectObjects(e.objectValue(), out, seen);
    }
  }
}

// The rich fixture is only a proof of "every property is stored" if it gives every stored
// property of every class a value other than the empty one somewhere.
TEST(KWFontFile, RichFixtureSetsEveryStoredProperty) {
  auto font = loadRich();
  ASSERT_TRUE(font);
  std::vector<KWObjectRef> objects;
  std::set<const KWObject*> seen;
  collectObjects(font, objects, seen);

  // By the class declaring the property, so a subclass shares its superclass's coverage.
  std::map<std::string, std::set<std::string>> unset; // class -> properties never set
  std::map<std::string, std::set<std::string>> set;
  for (const auto& object : objects) {
    for (const KWClassInfo* info = &object->classInfo(); info; info = info->superclass) {
      if (!info->properties)
        continue;
      for (const std::string& name : info->properties->names()) {
        const KWProperty* property = info->properties->find(name);
        if (!property->partOfEquality || !property->set)
          continue;
        // A property counts as set when clearing it on a copy changes the value read back. The
        // original object stays untouched for the next property.
        KWObjectRef cleared = object->copy();
        cleared->setValueForKey(Value(), name);
        if (object->valueForKey(name) != cleared->valueForKey(name))
          set[info->name].insert(name);
        else
          unset[info->name].insert(name);
      }
    }
  }
  std::vector<std::string> missing;
  // A property is reported only if no object of its declaring class set it anywhere in the
  // fixture.
  for (const auto& [cls, names] : unset)
    for (const auto& name : names)
      if (!set[cls].count(name))
        missing.push_back(cls + "." + name);
  // Values kept as model-derived: a master's value lists hold one value per definition, so
  // clearing one and reading it back gives the same list.
  std::erase_if(missing, [](const std::string& s) {
    return s == "KWFontMaster.metricValues" || s == "KWFontMaster.stemValues" ||
           s == "KWFontMaster.numberValues";
  });
  EXPECT_THAT(missing, testing::IsEmpty());
}

// Designers review these files in Git: one changed value must change only the line holding it.
TEST(KWFontFile, OneChangedValueChangesOnlyItsLine) {
  struct Case {
    const char* name;
    std::function<void(KWFont&)> change;
  } cases[] = {
      {"node x",
       [](KWFont& f) {
         // Each case changes one stored value of the loaded fixture, reached through the same
         // calls an editor would use.
         auto path = std::dynamic_pointer_cast<KWPath>(
             f.glyphForName("A")->layerForId("M1")->objectInShapesAtIndex(0));
         path->nodes[1].x = 0.125;
       }},
      {"kerning value",
       [](KWFont& f) { f.setKerningForFontMasterID("M1", "@MMK_L_A", "B", -7, 0); }},
      {"anchor position",
       [](KWFont& f) {
         f.glyphForName("A")->layerForId("M1")->anchorForName("top")->position = {301, 702};
       }},
      {"layer width", [](KWFont& f) { f.glyphForName("B")->layerForId("M1")->width = 560; }},
      {"master metric",
       [](KWFont& f) { f.fontMasters()[1]->valueForMetric(f.metrics()[0])->position = 765; }},
      {"family name", [](KWFont& f) { f.familyName = "Richer Sans"; }},
  };
  const std::vector<std::string> before = splitLines(readFile(fixturePath("rich.kernwright")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = loadRich();
    ASSERT_TRUE(font);
    c.change(*font);
    std::vector<std::string> after = splitLines(toJSON(*font));
    // The line counts must match first, so the line-by-line comparison below pairs each line with
    // its counterpart.
    ASSERT_EQ(after.size(), before.size());
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
      changed += before[i] != after[i];
    EXPECT_EQ(changed, 1u);
  }
}

TEST(KWFontFile, DefaultsAreLeftOutAndNumbersAreShortest) {
  auto font = std::make_shared<KWFont>();
  auto glyph = std::make_shared<KWGlyph>("a");
  auto layer = std::make_shared<KWLayer>();
  // In binary doubles, 0.1 + 0.2 is 0.30000000000000004; the writer keeps every digit it needs so
  // the same double reads back.
  layer->width = 0.1 + 0.2; // shortest round-trip text, not a rounded one
  auto path = std::make_shared<KWPath>();
  // 1e21 shows the exponent form. The expected text leaves out the nodes' false smooth flags and
  // every other field still at its default.
  path->nodes = {{1e21, -0.5, KWNodeType::Line, false}, {3, 4, KWNodeType::OffCurve, false}};
  layer->addShape(path);
  glyph->setLayer(layer, "m");
  font->addGlyph(glyph);
  EXPECT_EQ(toJSON(*font), R"({
  "formatVersion": 1,
  "glyphs": [
    {
      "name": "a",
      "layers": [
        {
          "layerId": "m",
          "width": 0.30000000000000004,
          "shapes": [
            {
              "nodes": [
                [1e+21, -0.5, "line"],
                [3, 4, "offcurve"]
              ]
            }
          ]
        }
      ]
    }
  ]
}
)");
}

// One malformed document with the error code and place it must give; a column of 0 means only the
// line is checked.
struct MalformedCase {
  const char* name;
  std::string text;
  long code;
  size_t line, column;
};

// Keys and node types are read where they stand when they hold no escape; escaped ones still
// read as what they spell, and a duplicate spelt two ways is still a duplicate.
TEST(KWFontFile, EscapedKeysAndNodeTypesReadAsTheirText) {
  const std::string glyph =
      "{\"name\": \"a\", \"layers\": [{\"layerId\": \"M1\", \"shapes\": [{\"nodes\": [[0, 0, "
      "\"l\\u0069ne\"], [10, 0, \"curve\", \"smo\\u006fth\"]]}]}]}";
  const std::string escaped = "{\"formatVersion\": 1, \"fam\\u0069lyName\": \"Escaped\", "
                              "\"fontMasters\": [{\"id\": \"M1\"}], \"glyphs\": [" +
                              glyph + "]}";
  KWError error;
  auto font = KWFontFromJSON(escaped, "escaped.kernwright", &error);
  ASSERT_TRUE(font) << error.message();
  EXPECT_EQ(font->familyName, "Escaped");
  auto path = std::dynamic_pointer_cast<KWPath>(
      font->glyphForName("a")->layerForId("M1")->objectInShapesAtIndex(0));
  ASSERT_TRUE(path);
  ASSERT_EQ(path->nodes.size(), 2u);
  EXPECT_EQ(path->nodes[0].type, KWNodeType::Line);
  EXPECT_EQ(path->nodes[1].type, KWNodeType::Curve);
  EXPECT_TRUE(path->nodes[1].smooth);

  // The same key written once plainly and once escaped is still a duplicate.
  const std::string twice =
      "{\"formatVersion\": 1, \"familyName\": \"A\", \"fam\\u0069lyName\": \"B\"}";
  EXPECT_FALSE(KWFontFromJSON(twice, "twice.kernwright", &error));
  EXPECT_EQ(error.code, KWFontFormatErrorDuplicate) << error.message();
}

TEST(KWFontFile, MalformedInputGivesAnErrorWithItsPlace) {
  // 5000 nested arrays inside userData must give OutOfRange; the case checks only the line, not a
  // column.
  std::string deep = "{\"formatVersion\": 1, \"userData\": {\"a\": " + std::string(5000, '[') +
                     std::string(5000, ']') + "}}";
  const MalformedCase cases[] = {
      {"empty file", "", KWFontFormatErrorSyntax, 1, 1},
      {"truncated", "{\n  \"formatVersion\": 1,\n  \"glyphs\": [\n    {\"name\": \"a\"",
       KWFontFormatErrorSyntax, 4, 17},
      {"truncated string", "{\"formatVersion\": 1, \"familyName\": \"Ri", KWFontFormatErrorSyntax,
       1, 39},
      {"missing comma", "{\"formatVersion\": 1\n \"familyName\": \"x\"}", KWFontFormatErrorSyntax,
       2, 2},
      {"trailing content", "{\"formatVersion\": 1}\n}", KWFontFormatErrorSyntax, 2, 1},
      {"invalid UTF-8", "{\"formatVersion\": 1,\n\"familyName\": \"R\xff\"}",
       KWFontFormatErrorEncoding, 2, 17},
      {"wrong type", "{\"formatVersion\": 1,\n  \"unitsPerEm\": \"big\"}",
       KWFontFormatErrorWrongType, 2, 17},
      {"fraction for an integer", "{\"formatVersion\": 1, \"unitsPerEm\": 1000.5}",
       KWFontFormatErrorWrongType, 1, 36},
      {"node with a bad type",
       "{\"formatVersion\": 1, \"glyphs\": [{\"name\": \"a\", \"layers\": [{\"shapes\": "
       "[{\"nodes\": [[0, 0, \"spline\"]]}]}]}]}",
       KWFontFormatErrorWrongType, 1, 88},
      {"unknown key", "{\"formatVersion\": 1,\n  \"colour\": 1}", KWFontFormatErrorUnknownKey, 2,
       3},
      {"unknown glyph key", "{\"formatVersion\": 1, \"glyphs\": [{\"name\": \"a\", \"wdth\": 1}]}",
       KWFontFormatErrorUnknownKey, 1, 47},
      {"newer version", "{\"formatVersion\": 2, \"futureKey\": 1}", KWFontFormatErrorNewerVersion,
       1, 19},
      {"no version", "{\"familyName\": \"x\"}", KWFontFormatErrorMissingVersion, 1, 2},
      {"not an object", "[1]", KWFontFormatErrorWrongType, 1, 1},
      {"a lone number", "5", KWFontFormatErrorWrongType, 1, 1},
      {"a lone string", "\"font\"", KWFontFormatErrorWrongType, 1, 1},
      {"a lone null", "null", KWFontFormatErrorWrongType, 1, 1},
      {"duplicate key", "{\"formatVersion\": 1, \"familyName\": \"a\", \"familyName\": \"b\"}",
       KWFontFormatErrorDuplicate, 1, 41},
      {"duplicate glyph names",
       "{\"formatVersion\": 1, \"glyphs\": [\n  {\"name\": \"a\"},\n  {\"name\": \"a\"}]}",
       KWFontFormatErrorDuplicate, 3, 3},
      {"duplicate master ids",
       "{\"formatVersion\": 1, \"fontMasters\": [{\"id\": \"m\"},\n {\"id\": \"m\"}]}",
       KWFontFormatErrorDuplicate, 2, 2},
      {"duplicate layer ids",
       "{\"formatVersion\": 1, \"glyphs\": [{\"name\": \"a\", \"layers\": [{\"layerId\": \"m\"}, "
       "{\"layerId\": \"m\"}]}]}",
       KWFontFormatErrorDuplicate, 1, 76},
      {"duplicate kerning pair",
       "{\"formatVersion\": 1, \"kerningLTR\": {\"m\": [\n[\"a\", \"b\", 1],\n[\"a\", \"b\", 2]]}}",
       KWFontFormatErrorDuplicate, 3, 1},
      {"integer too large", "{\"formatVersion\": 1, \"unitsPerEm\": 99999999999999999999}",
       KWFontFormatErrorOutOfRange, 1, 36},
      {"number too large", "{\"formatVersion\": 1, \"date\": 1e999}", KWFontFormatErrorOutOfRange,
       1, 30},
      {"nesting too deep", deep, KWFontFormatErrorOutOfRange, 1, 0},
      {"unknown metric",
       "{\"formatVersion\": 1, \"fontMasters\": [{\"id\": \"m\", \"metricValues\": "
       "[{\"metricId\": \"nope\"}]}]}",
       KWFontFormatErrorReference, 1, 67},
      {"unknown tagged value", "{\"formatVersion\": 1, \"userData\": {\"$when\": 1}}",
       KWFontFormatErrorUnknownKey, 1, 35},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    KWError error;
    auto font = KWFontFromJSON(c.text, "bad.kernwright", &error);
    EXPECT_FALSE(font);
    EXPECT_EQ(error.domain, KWFontFormatErrorDomain);
    EXPECT_EQ(error.code, c.code) << error.message();
    // The error text must start with the name, line and column, such as "bad.kernwright:2:17:" for
    // the wrong-type case.
    std::string place = "bad.kernwright:" + std::to_string(c.line) + ":";
    if (c.column)
      place += std::to_string(c.column) + ":";
    EXPECT_THAT(error.localizedDescription, testing::StartsWith(place));
  }
}

// Cutting a valid file anywhere must give an error, never a crash or a partial font.
TEST(KWFontFile, EveryTruncationOfTheRichFixtureIsRefused) {
  std::string text = readFile(fixturePath("rich.kernwright"));
  // Steps of 7 bytes sample cut points through the whole file, stopping at least two bytes short
  // of its end. For example, a 100-byte file is cut at 0, 7, … 98.
  for (size_t length = 0; length + 1 < text.size(); length += 7) {
    KWError error;
    auto font = KWFontFromJSON(std::string_view(text).substr(0, length), "cut.kernwright", &error);
    ASSERT_FALSE(font) << "accepted a file cut at " << length;
    EXPECT_EQ(error.domain, KWFontFormatErrorDomain);
  }
}

TEST(KWFontFile, SaveWritesAtomicallyAndKeepsTheOldFileOnFailure) {
  TemporaryFolder folder;
  std::string path = folder / "Font.kernwright";
  auto font = loadRich();
  ASSERT_TRUE(font);
  KWError error;
  // The first save puts the fixture text in place, and each failed save below must leave that text
  // unchanged.
  ASSERT_TRUE(font->saveToURL(path, KWFontFileTypeSingleFile, &error)) << error.message();
  EXPECT_EQ(readFile(path), readFile(fixturePath("rich.kernwright")));

  struct Case {
    const char* name;
    std::function<void(KWFont&)> spoil;
  } cases[] = {
      {"not a number", [](KWFont& f) { f.glyphForName("B")->layerForId("M1")->width = NAN; }},
      {"infinite node",
       [](KWFont& f) {
         std::dynamic_pointer_cast<KWPath>(
             f.glyphForName("A")->layerForId("M1")->objectInShapesAtIndex(0))
             ->nodes[0]
             .y = INFINITY;
       }},
      {"text not UTF-8", [](KWFont& f) { f.familyName = "Rich\xc3"; }},
      {"model object in a value",
       [](KWFont& f) { f.userData = Value(std::make_shared<KWAnchor>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto spoiled = loadRich();
    c.spoil(*spoiled);
    KWError saveError;
    // Each spoiled value cannot be written as JSON, so the save fails with UnstorableValue.
    EXPECT_FALSE(spoiled->saveToURL(path, KWFontFileTypeSingleFile, &saveError));
    EXPECT_EQ(saveError.code, KWFontFormatErrorUnstorableValue) << saveError.message();
    EXPECT_EQ(readFile(path), readFile(fixturePath("rich.kernwright")));
    // No temporary file is left beside the target after a failed save.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Font.kernwright"});
  }

  KWError typeError;
  // 3 is not one of the file types the save accepts.
  EXPECT_FALSE(font->saveToURL(path, 3, &typeError));
  EXPECT_EQ(typeError.code, KWFontFormatErrorUnsupportedType);
}

// A large font goes to the file in pieces: the file still holds exactly its text, and a value
// that cannot be stored, found only after the first pieces are written, leaves the old file.
TEST(KWFontFile, ALargeFontIsSavedInPiecesAndAFaultLateInItKeepsTheOldFile) {
  KWFontGeneratorOptions options;
  // 2000 glyphs over two masters give more than 3 MiB of text, which the next assertion requires
  // before the save.
  options.glyphCount = 2000;
  options.masterCount = 2;
  auto font = KWFontGenerator(options).generate();
  const std::string text = toJSON(*font);
  ASSERT_GT(text.size(), size_t(3) << 20);
  TemporaryFolder folder;
  const std::string path = folder / "Large.kernwright";
  KWError error;
  ASSERT_TRUE(font->saveToURL(path, KWFontFileTypeSingleFile, &error)) << error.message();
  EXPECT_EQ(readFile(path), text);

  // Each fault goes into the last glyph, so the writer meets it only after it has written the
  // earlier pieces.
  const std::shared_ptr<KWGlyph> last = font->dazura().back();
  const std::string name = last->name();
  struct Case {
    const char* name;
    std::function<void()> spoil, mend;
  } cases[] = {
      {"text not UTF-8", [&] { last->setName(name + "\xc3"); }, [&] { last->setName(name); }},
      {"not a number", [&] { last->layers().front()->width = NAN; },
       [&] { last->layers().front()->width = 600; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    KWError saveError;
    EXPECT_FALSE(font->saveToURL(path, KWFontFileTypeSingleFile, &saveError));
    EXPECT_EQ(saveError.code, KWFontFormatErrorUnstorableValue) << saveError.message();
    EXPECT_EQ(readFile(path), text);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Large.kernwright"});
    // mend undoes the fault, so the next case starts from a font that can be saved.
    c.mend();
  }
}

TEST(KWFontFile, ALargeFileReadsAsItsTextAndPlacesErrorsAfterItsStart) {
  // Large files are mapped and their parsed pages let go as glyphs are read: whitespace before
  // the first glyph puts it past the first pages that go.
  std::string text = readFile(fixturePath("rich.kernwright"));
  const size_t glyphs = text.find("\"glyphs\": [");
  ASSERT_NE(glyphs, std::string::npos);
  // Inserts 20 MiB of spaces just after "glyphs": [, which is 11 characters long, pushing the
  // first glyph far from the start of the file.
  text.insert(glyphs + 11, std::string(20 << 20, ' '));
  TemporaryFolder folder;
  const std::string path = folder.path() + "/large.kernwright";
  std::string broken = text;
  // Adds an unknown key before the last closing brace, so the fault lies at the far end of the
  // large file.
  broken.insert(broken.rfind('}'), ", \"bogus\": 1");
  for (const std::string* content : {&text, &broken}) {
    KWWriteFileAtomically(path, *content, nullptr);
    KWError fromFile, fromText;
    auto font = KWReadFont(path, &fromFile);
    auto same = KWFontFromJSON(*content, path, &fromText);
    // Reading the file and reading the same text from memory must agree: either both succeed with
    // equal output, or both fail with the same message.
    ASSERT_EQ(bool(font), bool(same));
    if (font)
      EXPECT_EQ(toJSON(*font), toJSON(*same));
    else
      EXPECT_EQ(fromFile.message(), fromText.message());
    EXPECT_EQ(!font, content == &broken) << fromFile.message();
  }
}

// The parser's index of a large font is let go behind the records read: the font must still read
// back exactly, and a fault in its last glyph must still be found and placed.
TEST(KWFontFile, ALargeFontReadsBackExactlyWhileItsIndexIsLetGo) {
  KWFontGeneratorOptions options;
  options.glyphCount = 5000;
  options.masterCount = 2;
  std::string text = toJSON(*KWFontGenerator(options).generate());
  // More than 8 MiB of text is required before the checks below run.
  ASSERT_GT(text.size(), size_t(8) << 20) << "an index of several steps";
  // The last "{"name": " starts the last glyph; inserting right after its brace puts an unknown
  // key first in that glyph.
  const size_t lastGlyph = text.rfind("{\"name\": ");
  ASSERT_NE(lastGlyph, std::string::npos);
  std::string broken = text;
  broken.insert(lastGlyph + 1, "\"bogus\": 1, ");
  // The glyph's line is the number of newlines before it plus one, and the error must name that
  // line.
  const std::string line =
      std::to_string(std::count(text.begin(), text.begin() + long(lastGlyph), '\n') + 1);

  TemporaryFolder folder;
  const std::string path = folder.path() + "/large.kernwright";
  for (const std::string* content : {&text, &broken}) {
    SCOPED_TRACE(content == &text ? "whole" : "broken");
    KWWriteFileAtomically(path, *content, nullptr);
    KWError fromFile, fromText;
    auto font = KWReadFont(path, &fromFile);
    // Reads from its own copy, so content stays unchanged for the comparisons that follow.
    std::string copy = *content;
    auto same = KWFontFromJSONInPlace(copy, path, &fromText);
    if (content == &text) {
      ASSERT_TRUE(font && same) << fromFile.message() << fromText.message();
      EXPECT_EQ(toJSON(*font), text);
      EXPECT_EQ(toJSON(*same), text);
    } else {
      ASSERT_FALSE(font || same);
      EXPECT_THAT(fromFile.message(), testing::HasSubstr(":" + line + ":"));
      EXPECT_THAT(fromFile.message(), testing::HasSubstr("unknown key \"bogus\""));
      EXPECT_EQ(fromFile.message(), fromText.message());
    }
  }
}

// Large files go to the disk in steps while they are written; pieces of any size, across the
// steps' borders, must still make up exactly the file.
TEST(KWFontFile, ALargeFileWrittenInPiecesHoldsExactlyItsBytes) {
  // 17 MiB plus 12345 bytes, so neither piece size below divides the buffer evenly.
  std::string bytes((size_t(17) << 20) + 12345, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = char('a' + (i * 7919 + i / 4096) % 26);
  TemporaryFolder folder;
  const std::string path = folder.path() + "/pieces.kernwright";
  // Piece sizes: exactly 1 MiB, an odd size whose pieces cross any power-of-two border, and the
  // whole buffer at once.
  for (size_t piece : {size_t(1) << 20, size_t(999983), bytes.size()}) {
    SCOPED_TRACE(piece);
    KWError error;
    ASSERT_TRUE(KWWriteFileAtomically(
        path,
        [&](const std::function<bool(std::string_view)>& write, KWError*) {
          // substr clips the last piece to the bytes that are left; a false return from write
          // stops the producer.
          for (size_t at = 0; at < bytes.size(); at += piece)
            if (!write(std::string_view(bytes).substr(at, piece)))
              return false;
          return true;
        },
        &error))
        << error.message();
    // A plain == keeps the 17 MiB strings out of the failure message that EXPECT_EQ would print.
    EXPECT_TRUE(readFile(path) == bytes);
  }
}

TEST(KWFontFile, ReadingAMissingFilePassesTheSystemErrorOn) {
  KWError error;
  // The error from the failed open keeps the system domain and code, ENOENT for a path that does
  // not exist.
  EXPECT_FALSE(KWFont::initWithURL("/nonexistent/Font.kernwright", &error));
  EXPECT_EQ(error.domain, KWPOSIXErrorDomain);
  EXPECT_EQ(error.code, ENOENT);
}

} // namespace
} // namespace kw

namespace kw {
namespace {

// Negative zero wherever a number is stored: the first save writes 0 (or leaves out a field at
// its zero default), so a second save gives the same text.
TEST(KWFontFileNegativeZero, SavingTwiceGivesTheSameBytes) {
  // -0.0 and -0 appear in free-form values, in a layer width and in node coordinates.
  const char* documents[] = {
      R"({"formatVersion": 1, "userData": {"a": -0.0, "b": [-0, 1]}})",
      R"({"formatVersion": 1, "fontMasters": [{"id": "m"}], "glyphs": [{"name": "A", )"
      R"("layers": [{"layerId": "m", "width": -0}]}]})",
      R"({"formatVersion": 1, "fontMasters": [{"id": "m"}], "glyphs": [{"name": "A", )"
      R"("layers": [{"layerId": "m", "shapes": [{"nodes": [[-0.0, -0, "line"]]}]}]}]})",
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    KWError error;
    auto font = KWFontFromJSON(document, "negative-zero", &error);
    ASSERT_TRUE(font) << error.message();
    std::string first;
    ASSERT_TRUE(KWFontToJSON(*font, first, &error)) << error.message();
    // The first save writes no negative zero anywhere in the text.
    EXPECT_EQ(first.find("-0"), std::string::npos) << first;
    // A width of negative zero equals the zero default, so no width key is written.
    EXPECT_EQ(first.find("\"width\""), std::string::npos) << "a zero width is left out";
    auto again = KWFontFromJSON(first, "saved", &error);
    ASSERT_TRUE(again) << error.message();
    std::string second;
    ASSERT_TRUE(KWFontToJSON(*again, second, &error));
    // Reading the saved text and saving again reproduces the first text exactly.
    EXPECT_EQ(second, first);
  }
}

} // namespace
} // namespace kw
