// Every field of the file format, edited alone in the reference font (and all edits together):
// the edit shows as at least one row, committing everything makes HEAD byte-identical to the
// working copy and discarding everything makes the working copy byte-identical to HEAD. The few
// fields the comparison deliberately ignores are marked here, must give no row, and must be
// listed in docs/FORMAT.md.

#include "difference/KWFontPairSupport.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

using test::compareFonts;
using test::countRows;
using test::fixtureText;
using test::fontFromText;

// One edit of the reference file's text: `from` (which occurs exactly once) becomes `to`.
struct FieldEdit {
  // Names the edit in failure messages and in the generated test name; its leading words also
  // choose the groups that take it in the combined test.
  const char* field;
  // Must occur exactly once in the fixture. Neighbouring keys and indentation are included where
  // needed to make it unique; for example, the glyph metrics-key edits start with a newline and
  // six blanks, so they never match a layer's keys at ten.
  const char* from;
  // An empty replacement deletes the text. This is how removals, and fields dropped back to their
  // default such as "exports": false, are tested.
  const char* to;
  // Set for a field the comparison ignores: the name FORMAT.md lists it under.
  const char* ignoredAs = nullptr;
};

// Indentation tells the records apart: glyph keys at 6 blanks, layer keys at 10, path keys at 14.
const FieldEdit kFieldEdits[] = {
    // Font settings
    {"appVersion", R"("appVersion": "3.2")", R"("appVersion": "3.3")"},
    {"familyName", R"("familyName": "Rich Sans")", R"("familyName": "Poor Sans")"},
    {"versionMajor", R"("versionMajor": 2)", R"("versionMajor": 3)"},
    {"versionMinor", R"("versionMinor": 5)", R"("versionMinor": 6)"},
    {"unitsPerEm", R"("unitsPerEm": 2048)", R"("unitsPerEm": 1024)"},
    {"date", R"("date": 1700000000.5)", R"("date": 1700000100.5)"},
    {"automaticAlignment", R"("automaticAlignment": 1)", R"("automaticAlignment": 2)"},
    {"disablesNiceNames", R"("disablesNiceNames": true)", R"("disablesNiceNames": false)"},
    {"gridLength", R"("gridLength": 10)", R"("gridLength": 20)"},
    {"gridSubDivision", R"("gridSubDivision": 2)", R"("gridSubDivision": 4)"},
    {"keepAlternatesTogether", R"("keepAlternatesTogether": true)",
     R"("keepAlternatesTogether": false)"},
    {"displayStrings", R"(["AVA", "/a/b"])", R"(["AVA"])"},
    {"font userData value", R"("$single": 1)", R"("$single": 2)"},
    {"font userData nested point", R"({"$point": [3, 4]})", R"({"$point": [3, 5]})"},
    {"font userData key removed", R"("flag": false,)", ""},
    {"property value", R"("value": "RICH")", R"("value": "POOR")"},
    {"localized property value", R"("value": "Reich Grotesk")", R"("value": "Reiche Grotesk")"},
    {"custom parameter value", R"("value": [2, 3])", R"("value": [2])"},
    {"custom parameter disabled", R"("value": true, "disabled": true})", R"("value": true})"},
    {"custom parameter added", R"({"name": "fsType", "value": [2, 3]},)",
     R"({"name": "fsType", "value": [2, 3]}, {"name": "isFixedPitch", "value": true},)"},
    // Definitions
    {"axis name", R"("name": "Weight")", R"("name": "Heft")"},
    {"axis tag", R"("tag": "wdth")", R"("tag": "wdtx")"},
    {"axis hidden", R"("tag": "wdth", "hidden": true)", R"("tag": "wdth")"},
    {"metric type", R"("type": "ascender")", R"("type": "capHeight")"},
    {"metric name", R"("name": "x-Height")", R"("name": "x Height")"},
    {"metric filter", R"("filter": "case == 1")", R"("filter": "case == 2")"},
    {"metric horizontal", R"("filter": "case == 1", "horizontal": true)",
     R"("filter": "case == 1")"},
    {"stem name", R"("name": "Stem")", R"("name": "Main Stem")"},
    {"stem horizontal", R"("name": "Stem", "horizontal": true)", R"("name": "Stem")"},
    {"stem filter", R"("filter": "script == latin")", R"("filter": "script == greek")"},
    {"number name", R"("name": "Overlap")", R"("name": "Overshoot")"},
    // Masters
    {"master name", R"("name": "Light",
      "iconName")",
     R"("name": "Thin",
      "iconName")"},
    {"master iconName", R"("iconName": "Light")", R"("iconName": "Thin")"},
    {"master visible", R"("iconName": "Light",
      "visible": false,)",
     R"("iconName": "Light",)"},
    {"master axis value", R"({"a01": 300,)", R"({"a01": 310,)"},
    {"master axis value with metric", R"({"value": 100, "metricId": "a02"})",
     R"({"value": 110, "metricId": "a02"})"},
    {"master metric position", R"("position": 750, "overshoot": 12})",
     R"("position": 740, "overshoot": 12})"},
    {"master metric overshoot", R"("position": 750, "overshoot": 12})",
     R"("position": 750, "overshoot": 16})"},
    {"master stem value", R"({"metricId": "s-1", "value": 80})",
     R"({"metricId": "s-1", "value": 90})"},
    {"master number value", R"("value": -3.25)", R"("value": -3.5)"},
    {"alignment zone size", R"("size": 12, "name": "ascender")",
     R"("size": 14, "name": "ascender")"},
    {"alignment zone name", R"("name": "ascender")", R"("name": "ascent")"},
    {"alignment zone removed", R"(,
        {"size": -12})",
     ""},
    {"master guide position", R"("position": [0, 350])", R"("position": [0, 360])"},
    {"master guide angle", R"("angle": 90, "orientation")", R"("angle": 80, "orientation")"},
    {"master guide orientation", R"("orientation": 2)", R"("orientation": 1)"},
    {"master guide locked", R"("orientation": 2, "locked": true)", R"("orientation": 2)"},
    {"master guide showMeasurement", R"("showMeasurement": true, )", ""},
    {"master guide filter", R"("filter": "name == 'a'")", R"("filter": "name == 'b'")"},
    {"master guide name", R"({"name": "mid")", R"({"name": "middle")"},
    {"master custom parameter", R"({"name": "Master Name", "value": "Light"})",
     R"({"name": "Master Name", "value": "Lighter"})"},
    {"master userData", R"("note": "first")", R"("note": "second")"},
    // Instances
    {"instance name", R"("name": "Bold Italic",)", R"("name": "Bold Oblique",)"},
    {"instance type", R"("type": 1,
      "exports")",
     R"("type": 2,
      "exports")"},
    {"instance exports", R"("exports": false,)", ""},
    {"instance visible", R"("exports": false,
      "visible": false,)",
     R"("exports": false,)"},
    {"instance isBold", R"("isBold": true,)", ""},
    {"instance isItalic", R"("isItalic": true,)", ""},
    {"instance linkStyle", R"("linkStyle": "Regular")", R"("linkStyle": "Light")"},
    {"instance manualInterpolation", R"("manualInterpolation": true,)", ""},
    {"instance weightClass", R"("weightClass": "700")", R"("weightClass": "600")"},
    {"instance widthClass", R"("widthClass": "5")", R"("widthClass": "4")"},
    {"instance axis value", R"({"a01": 650})", R"({"a01": 640})",
     "Axis values of an instance of type 1"},
    {"instance interpolation", R"("M1": 0.25,)", R"("M1": 0.3,)"},
    {"instance property", R"({"key": "styleName", "value": "Bold Italic"})",
     R"({"key": "styleName", "value": "Bold Oblique"})"},
    {"instance custom parameter", R"(["a=a.alt"])", R"(["a=a.ss01"])"},
    // Feature code
    {"prefix name", R"("name": "languagesystems")", R"("name": "languages")"},
    {"prefix automatic", R"("name": "languagesystems",
      "automatic": true,)",
     R"("name": "languagesystems",)"},
    {"prefix notes", R"("notes": "auto")", R"("notes": "by hand")"},
    {"prefix code", R"("languagesystem DFLT dflt;\n")", R"("languagesystem latn dflt;\n")"},
    {"class disabled", R"("automatic": true,
      "disabled": true,
      "notes": "caps")",
     R"("automatic": true,
      "notes": "caps")"},
    {"class code", R"("code": "A B")", R"("code": "A B C")"},
    {"feature tag", R"("tag": "liga")", R"("tag": "dlig")"},
    {"feature labels", R"("labels": ["Standard"])", R"("labels": ["Standard", "Default"])"},
    {"feature code", R"("code": "sub f i by f_i;")", R"("code": "sub f l by f_l;")"},
    {"feature notes", R"("notes": "ligatures")", R"("notes": "common ligatures")"},
    // Glyphs
    {"glyph name", R"("name": "A",
      "id")",
     R"("name": "A.ss01",
      "id")"},
    {"glyph id", R"("id": "g-A")", R"("id": "g-A2")"},
    {"glyph unicodes", R"("unicodes": ["0041", "00C0"])", R"("unicodes": ["0041"])"},
    {"glyph unicodes added", R"({
      "name": "a"
    })",
     R"({
      "name": "a",
      "unicodes": ["0061"]
    })"},
    {"glyph category", R"("category": "Letter")", R"("category": "Mark")"},
    {"glyph subCategory", R"("subCategory": "Uppercase")", R"("subCategory": "Lowercase")"},
    {"glyph script", R"("script": "latin")", R"("script": "greek")"},
    {"glyph production", R"("production": "uni0041")", R"("production": "A")"},
    {"glyph note", R"("note": "the first")", R"("note": "the second")"},
    {"glyph color", R"("color": [1, 0, 0, 1])", R"("color": [0, 1, 0, 1])"},
    {"glyph colorIndex", R"("colorIndex": 3)", R"("colorIndex": 4)"},
    {"glyph export", R"("export": false,)", ""},
    {"glyph leftKerningGroup", R"("leftKerningGroup": "A")", R"("leftKerningGroup": "B")"},
    {"glyph rightKerningGroup", R"("rightKerningGroup": "A")", R"("rightKerningGroup": "B")"},
    {"glyph topKerningGroup", R"("topKerningGroup": "topA")", R"("topKerningGroup": "topB")"},
    {"glyph bottomKerningGroup", R"("bottomKerningGroup": "bottomA")",
     R"("bottomKerningGroup": "bottomB")"},
    {"glyph leftMetricsKey", "\n      \"leftMetricsKey\": \"=H\"",
     "\n      \"leftMetricsKey\": \"=O\""},
    {"glyph widthMetricsKey", "\n      \"widthMetricsKey\": \"=600\"",
     "\n      \"widthMetricsKey\": \"=610\""},
    {"glyph rightMetricsKey", "\n      \"rightMetricsKey\": \"=|H\"",
     "\n      \"rightMetricsKey\": \"=|O\""},
    {"glyph topMetricsKey", "\n      \"topMetricsKey\": \"=T\"",
     "\n      \"topMetricsKey\": \"=U\""},
    {"glyph vertWidthMetricsKey", "\n      \"vertWidthMetricsKey\": \"=1000\"",
     "\n      \"vertWidthMetricsKey\": \"=900\""},
    {"glyph bottomMetricsKey", "\n      \"bottomMetricsKey\": \"=B\"",
     "\n      \"bottomMetricsKey\": \"=C\""},
    {"glyph lastChange", R"("lastChange": 1700000100)", R"("lastChange": 1700000200)"},
    {"glyph userData", R"("reviewed": true)", R"("reviewed": false)"},
    {"glyph part property", R"("topValue": 100})", R"("topValue": 110})"},
    {"glyph removed", R"(,
    {
      "name": "a"
    })",
     ""},
    {"glyph order", R"(    {
      "name": "B",
      "unicodes": ["0042"],
      "layers": [
        {
          "layerId": "M1",
          "associatedMasterId": "M1",
          "width": 550
        }
      ]
    },
    {
      "name": "a"
    })",
     R"(    {
      "name": "a"
    },
    {
      "name": "B",
      "unicodes": ["0042"],
      "layers": [
        {
          "layerId": "M1",
          "associatedMasterId": "M1",
          "width": 550
        }
      ]
    })"},
    // Layers
    {"layer width", R"("width": 600,
          "vertWidth")",
     R"("width": 620,
          "vertWidth")"},
    {"layer vertWidth", R"("vertWidth": 1000)", R"("vertWidth": 900)"},
    {"layer color", R"("color": [0.5, 1])", R"("color": [0.75, 1])"},
    {"layer colorIndex", R"("colorIndex": 2)", R"("colorIndex": 5)"},
    {"layer locked", R"("locked": true,
          "leftMetricsKey")",
     R"("leftMetricsKey")"},
    {"layer leftMetricsKey", "\n          \"leftMetricsKey\": \"=H\"",
     "\n          \"leftMetricsKey\": \"=O\""},
    {"layer widthMetricsKey", "\n          \"widthMetricsKey\": \"=600\"",
     "\n          \"widthMetricsKey\": \"=610\""},
    {"layer rightMetricsKey", "\n          \"rightMetricsKey\": \"=|H\"",
     "\n          \"rightMetricsKey\": \"=|O\""},
    {"layer topMetricsKey", "\n          \"topMetricsKey\": \"=T\"",
     "\n          \"topMetricsKey\": \"=U\""},
    {"layer vertWidthMetricsKey", "\n          \"vertWidthMetricsKey\": \"=1000\"",
     "\n          \"vertWidthMetricsKey\": \"=900\""},
    {"layer bottomMetricsKey", "\n          \"bottomMetricsKey\": \"=B\"",
     "\n          \"bottomMetricsKey\": \"=C\""},
    {"layer userData", R"("layerNote": "x")", R"("layerNote": "y")"},
    {"layer attributes", R"("axisRules": [1, 2])", R"("axisRules": [1, 3])"},
    {"layer partSelection", R"("width": 1
          })",
     R"("width": 2
          })"},
    {"layer guide", R"({"position": [10, 20], "angle": 45})",
     R"({"position": [10, 20], "angle": 50})"},
    {"annotation text", R"("text": "check")", R"("text": "verify")"},
    {"annotation angle", R"("text": "check", "angle": 30)", R"("text": "check", "angle": 35)"},
    {"annotation width", R"("angle": 30, "width": 50})", R"("angle": 30, "width": 55})"},
    {"annotation type", R"({"type": 1, "position": [100, 200])",
     R"({"type": 2, "position": [100, 200])"},
    {"hint stem", R"("stem": 0,)", R"("stem": 1,)"},
    {"hint options", R"("options": 8)", R"("options": 9)"},
    {"hint target", R"("targetIndex": [0, 2])", R"("targetIndex": [0, 5])"},
    {"hint horizontal", R"("type": 4, "horizontal": true,)", R"("type": 4,)"},
    {"hint type", R"("type": 4,)", R"("type": 5,)"},
    {"hint name", R"({"name": "h1", )", "{", "Hint fields its type does not use"},
    {"hint origin", R"("origin": 10.5)", R"("origin": 11.5)", "Hint fields its type does not use"},
    {"hint settings", R"("settings": {"delta": 1})", R"("settings": {"delta": 2})",
     "Hint fields its type does not use"},
    {"anchor position", R"("position": [300, 700])", R"("position": [300, 710])"},
    {"anchor userData", R"({"tag": "mark"})", R"({"tag": "base"})"},
    {"anchor order", R"({"name": "top", "position": [300, 700], "userData": {"tag": "mark"}},
            {"name": "bottom", "position": [300, 0]})",
     R"({"name": "bottom", "position": [300, 0]},
            {"name": "top", "position": [300, 700], "userData": {"tag": "mark"}})",
     "The order of a layer's anchors and of a glyph's layers"},
    {"anchor removed", R"(,
            {"name": "bottom", "position": [300, 0]})",
     ""},
    // Shapes
    {"path closed", R"("closed": false,
              "locked")",
     R"("locked")"},
    {"path locked", R"("locked": true,
              "attributes")",
     R"("attributes")"},
    {"path attributes", R"("lineCapEnd": 2)", R"("lineCapEnd": 3)"},
    {"node position", R"([600, 700, "curve", "smooth"])", R"([600, 710, "curve", "smooth"])"},
    {"node smooth", R"([600, 700, "curve", "smooth"])", R"([600, 700, "curve"])"},
    {"node type", R"([650, 650, "qcurve"])", R"([650, 650, "line"])"},
    {"node added", R"([0, 0, "line"],
                [0.1, 0.2, "offcurve"])",
     R"([0, 0, "line"],
                [5, 5, "line"],
                [0.1, 0.2, "offcurve"])"},
    {"empty path removed", R"(,
            {
              "nodes": []
            })",
     ""},
    {"component name", R"({"componentName": "B")", R"({"componentName": "a")"},
    {"component position", R"("position": [10, -20])", R"("position": [10, -30])"},
    {"component scale", R"("scale": [0.5, 0.75])", R"("scale": [0.5, 0.8])"},
    {"component angle", R"("angle": 15)", R"("angle": 20)"},
    {"component slantHorizontal", R"("slantHorizontal": 5)", R"("slantHorizontal": 6)"},
    {"component slantVertical", R"("slantVertical": -5)", R"("slantVertical": -6)"},
    {"component alignment", R"("alignment": -1)", R"("alignment": 1)"},
    {"component anchor", R"("anchor": "top")", R"("anchor": "bottom")"},
    {"component locked", R"("anchor": "top", "locked": true)", R"("anchor": "top")"},
    {"component attributes", R"({"mask": true})", R"({"mask": false})"},
    {"component pieceSettings", R"({"width": 50})", R"({"width": 60})"},
    // Background image and background
    {"background image path", R"("scan.png")", R"("scan2.png")"},
    {"background image position", R"("position": [1, 2])", R"("position": [1, 3])"},
    {"background image scale", R"("scale": [0.5, 0.5])", R"("scale": [0.6, 0.5])"},
    {"background image angle", R"("angle": 2, "slantHorizontal": 1)",
     R"("angle": 3, "slantHorizontal": 1)"},
    {"background image slant", R"("slantHorizontal": 1, "slantVertical": 3)",
     R"("slantHorizontal": 2, "slantVertical": 3)"},
    {"background image alpha", R"("alpha": 80)", R"("alpha": 70)"},
    {"background image crop", R"("crop": [0, 0, 100, 200])", R"("crop": [0, 0, 100, 300])"},
    {"background image locked", R"("alpha": 80, "crop": [0, 0, 100, 200], "locked": true)",
     R"("alpha": 80, "crop": [0, 0, 100, 200])"},
    {"background image attributes", R"({"dpi": 300})", R"({"dpi": 600})"},
    {"background width", R"("width": 600,
            "anchors")",
     R"("width": 610,
            "anchors")"},
    {"background anchor", R"("position": [290, 700])", R"("position": [295, 700])"},
    {"background node", R"([100, 100, "line"])", R"([100, 110, "line"])"},
    // Other layers
    {"extra layer name", R"("name": "Sketch")", R"("name": "Draft")"},
    {"extra layer width", R"("width": 610)", R"("width": 615)"},
    {"extra layer id", R"("layerId": "L-extra")", R"("layerId": "L-other")"},
    {"layer order", R"({
          "layerId": "L-extra",
          "associatedMasterId": "M1",
          "name": "Sketch",
          "width": 610
        },
        {
          "layerId": "M2",
          "associatedMasterId": "M2",
          "width": 640
        })",
     R"({
          "layerId": "M2",
          "associatedMasterId": "M2",
          "width": 640
        },
        {
          "layerId": "L-extra",
          "associatedMasterId": "M1",
          "name": "Sketch",
          "width": 610
        })",
     "The order of a layer's anchors and of a glyph's layers"},
    {"second master's layer width", R"("width": 640)", R"("width": 650)"},
    {"glyph without layers gets one", R"({
      "name": "a"
    })",
     R"({
      "name": "a",
      "layers": [
        {
          "layerId": "M2",
          "width": 500
        }
      ]
    })"},
    // Kerning
    {"group pair", R"(["@MMK_L_A", "@MMK_R_A", -40])", R"(["@MMK_L_A", "@MMK_R_A", -45])"},
    {"pair of a glyph without id", R"(["@MMK_L_A", "B", 12.5])", R"(["@MMK_L_A", "B", 50])"},
    {"zero pair removed", R"(,
      ["g-A", "g-A", 0])",
     ""},
    {"second master's pair", R"(["@MMK_L_A", "@MMK_R_A", -60])",
     R"(["@MMK_L_A", "@MMK_R_A", -65])"},
    {"right-to-left pair", R"(["x", "y", 5])", R"(["x", "y", 6])"},
    {"vertical pair", R"(["@MMK_L_top", "@MMK_R_bottom", -8])",
     R"(["@MMK_L_top", "@MMK_R_bottom", -18])"},
};

// Returns text with edit.from replaced by edit.to. A from that is missing or appears more than
// once is recorded as a failure. Searching again from at + 1 also catches a second occurrence that
// overlaps the first.
std::string applied(std::string text, const FieldEdit& edit) {
  const size_t at = text.find(edit.from);
  EXPECT_NE(at, std::string::npos) << edit.field << ": text not found";
  // The failure is already recorded; the text goes back unchanged so the caller can carry on.
  if (at == std::string::npos)
    return text;
  EXPECT_EQ(text.find(edit.from, at + 1), std::string::npos) << edit.field << ": text not unique";
  // The length of from decides how much is cut, so the replacement may be longer or shorter, or
  // empty to delete.
  return text.replace(at, std::string(edit.from).size(), edit.to);
}

// Each instance receives one FieldEdit from kFieldEdits through GetParam.
class ExactFields : public ::testing::TestWithParam<FieldEdit> {};

TEST_P(ExactFields, AnEditOfTheFieldAloneIsCommittedAndDiscardedExactly) {
  // Each parameter starts from a fresh read of the fixture, so edits never pile up between
  // instances.
  const std::string head = fixtureText("rich.kernwright");
  const std::string working = applied(head, GetParam());
  // An edit that leaves malformed text fails here, before any comparison runs.
  ASSERT_TRUE(fontFromText(working));
  // An ignored field can give no row, so no commit or discard could carry it over. The check is
  // therefore only that comparing the edited working copy (left) with HEAD (right) shows nothing.
  if (GetParam().ignoredAs) {
    auto left = fontFromText(working);
    auto right = fontFromText(head);
    EXPECT_EQ(countRows(compareFonts(*left, *right)), 0u)
        << "a field listed as ignored shows a row";
    return;
  }
  // The working copy is passed first and HEAD second, matching the left and right order used in
  // the ignored-field branch above.
  test::expectExactBothWays(working, head);
}

// Characters other than letters and digits become underscores: "master guide showMeasurement"
// becomes master_guide_showMeasurement, and "second master's pair" becomes second_master_s_pair.
// GoogleTest needs the resulting names to be distinct, so two fields that map to the same name
// would clash.
INSTANTIATE_TEST_SUITE_P(Fields, ExactFields, ::testing::ValuesIn(kFieldEdits),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param.field))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// User data whose only entry in the working copy sits under another key than HEAD's: each key is
// a row of its own, so committing or discarding everything leaves one key, not both.
TEST(ExactFieldsTogether, UserDataUnderDifferentKeysIsTwoRowsAtEveryLevel) {
  // Each edit is applied to a fresh copy of the fixture, not on top of the previous one.
  const std::string head = fixtureText("rich.kernwright");
  // Each edit swaps a user-data entry for a differently named one holding 7. In the font-level
  // edit, the entry "$single" is replaced by "$a". The field member serves only as the trace label
  // here.
  const FieldEdit edits[] = {
      {"font", R"("$single": 1)", R"("$a": 7)"},
      {"master", R"("note": "first")", R"("a": 7)"},
      {"glyph", R"("reviewed": true)", R"("a": 7)"},
      {"layer", R"("layerNote": "x")", R"("a": 7)"},
  };
  for (const FieldEdit& edit : edits) {
    SCOPED_TRACE(edit.field);
    const std::string working = applied(head, edit);
    auto left = fontFromText(working);
    auto right = fontFromText(head);
    ASSERT_TRUE(left && right);
    // Two rows are expected: one for the old key, present only in the working copy's HEAD side,
    // and one for the new key, present only in the working copy.
    EXPECT_EQ(countRows(compareFonts(*left, *right)), 2u);
    test::expectExactBothWays(working, head);
  }
}

// Edits that touch the same objects at once: each group together, then all of them.
TEST(ExactFieldsTogether, CombinedEditsAreCommittedAndDiscardedExactly) {
  // Each group lists field-name prefixes. The "everything" group's single empty prefix matches
  // every field, because any string starts with the empty string.
  const std::string head = fixtureText("rich.kernwright");
  const struct {
    const char* name;
    std::vector<std::string> prefixes;
  } groups[] = {
      {"font", {"appVersion", "familyName", "font userData", "property", "custom parameter"}},
      {"masters", {"master", "alignment zone"}},
      {"glyph", {"glyph name", "glyph id", "glyph unicodes", "glyph colorIndex", "layer"}},
      {"shapes", {"path", "node", "component", "anchor"}},
      {"kerning", {"group pair", "pair of a glyph", "zero pair", "right-to-left", "vertical"}},
      {"everything", {""}},
  };
  for (const auto& group : groups) {
    // Each group builds its working text from HEAD again, so the groups are independent.
    std::string working = head;
    for (const FieldEdit& edit : kFieldEdits) {
      // Ignored edits give no row and so could not be carried over; leaving them out keeps the
      // round trip exact.
      if (edit.ignoredAs)
        continue;
      bool chosen = false;
      // rfind(prefix, 0) == 0 is a starts-with test. "property" matches "property value" but not
      // "localized property value", and "master" does not match "second master's layer width". A
      // field is taken if any prefix matches.
      for (const std::string& prefix : group.prefixes)
        chosen = chosen || std::string(edit.field).rfind(prefix, 0) == 0;
      // Only edits whose text is still there (an earlier edit of the group may have taken it).
      if (chosen && working.find(edit.from) != std::string::npos &&
          working.find(edit.from) == working.rfind(edit.from))
        working = applied(working, edit);
    }
    // The trace is opened after the text is built, so it labels only the round-trip checks, which
    // are the only ones that can fail here.
    SCOPED_TRACE(group.name);
    test::expectExactBothWays(working, head);
  }
}

// Several edits may share one listing name; for example, three hint edits use "Hint fields its
// type does not use". Each name only has to appear somewhere after the section heading.
TEST(ExactFieldsTogether, EveryIgnoredFieldIsListedInTheFormatDocument) {
  // The document is located relative to the fixtures directory that the build passes in as
  // KW_FIXTURES_DIR.
  std::ifstream in(std::string(KW_FIXTURES_DIR) + "/../../docs/FORMAT.md");
  std::ostringstream text;
  // If the file cannot be opened, nothing is read, the document stays empty and the next assertion
  // fails.
  text << in.rdbuf();
  const std::string document = text.str();
  // Searching from this position keeps a name mentioned earlier in the document from counting as
  // listed.
  const size_t section = document.find("## Fields the comparison ignores");
  ASSERT_NE(section, std::string::npos);
  for (const FieldEdit& edit : kFieldEdits)
    if (edit.ignoredAs)
      EXPECT_NE(document.find(edit.ignoredAs, section), std::string::npos) << edit.ignoredAs;
}

} // namespace
} // namespace kw
