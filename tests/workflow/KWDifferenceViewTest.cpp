/*
 * Tests the detail pane of the difference view at two levels. The first is the plain functions in
 * KWDetailCells that pick a row's cell class, height, cell kind, checkbox, value texts, change
 * markers and field widths. The second is the controller that shows a selected file's differences.
 * The fixture connects the controller to recording doubles for the preview, the detail outline and
 * the commit pane, and gives it a scheduler that only queues jobs, so each test decides when a
 * turn runs by calling runTurn. Selection changes reach the outline rows at once, while the
 * preview, the marked-state report and expansion wait for the queued turn. Later tests check that
 * translated group titles change no row's kind, and that toggling and discarding work on the
 * selected rows.
 */
#include "base/KWLocalization.h"
#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKerning.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWDifferenceRowTitles.h"
#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/KWNotificationCenter.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWCommitKernwrightDifferenceViewController.h"
#include "workflow/KWDetailCells.h"
#include "workflow/KWDifferencePreviewView.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kw {
namespace {

// Builds a value leaf with no owning objects, titled by its key; the row's kind then depends only
// on its values and change.
std::shared_ptr<KWDifferenceKeyValue> value(std::string title, Value left, Value right,
                                            int16_t change) {
  auto node = std::make_shared<KWDifferenceKeyValue>(title, Value(), Value(), std::move(left),
                                                     std::move(right), change);
  node->setTitle(std::move(title));
  return node;
}

// Builds a group, optionally typed, e.g. KWDifferenceTypeGlyph for a glyph group.
std::shared_ptr<KWDifferenceGroup> group(std::string title, KWDifferenceList children,
                                         uint64_t type = 0) {
  auto node = KWDifferenceGroup::make(std::move(title), std::move(children));
  node->setType(type);
  return node;
}

TEST(KWDetailCellsTest, ClassHeightCellAndCheckboxOfEachKindOfRow) {
  auto informational = std::make_shared<KWDifferenceBase>();
  informational->setTitle("skipped 3");
  informational->setType(KWDifferenceTypeInformational);
  auto kerning = std::make_shared<KWDifferenceKerning>();
  auto shape = value("path", Value("a"), Value("b"), KWChangeChange);
  shape->setType(KWDifferenceTypeGlyph);
  auto noValues = value("empty", Value(), Value(), KWChangeChange);

  using C = KWDetailCellClass;
  using K = KWDetailCellKind;
  // Each case runs one row through all five classifiers; place.topLevel is the flag that cell kind
  // and group row read on their own.
  struct Case {
    const char* name;
    KWDifferenceRef node;
    KWDetailRowPlace place;
    C cellClass;
    double height;
    K kind;
    bool checkbox, groupRow;
  };
  // A top-level value is drawn as a group header; informational and equal-valued KWChangeCopy rows
  // get the skipped-items class, height 21 and no checkbox.
  const Case cases[] = {
      {"top level", group("A", {}), {true, false}, C::Group, 30, K::GroupHeader, true, true},
      {"top-level value",
       value("width", 1, 2, 3),
       {true, false},
       C::Group,
       30,
       K::GroupHeader,
       true,
       true},
      {"group below top",
       group("Layer", {}),
       {false, true},
       C::Group,
       30,
       K::SubGroupHeader,
       true,
       false},
      {"glyph group below",
       group("B", {}, KWDifferenceTypeGlyph),
       {false, true},
       C::Group,
       30,
       K::SubGroupHeader,
       true,
       true},
      {"deeper group",
       group("Shapes", {}),
       {false, false},
       C::SimpleValue,
       30,
       K::SubGroupHeader,
       true,
       false},
      {"informational",
       informational,
       {false, false},
       C::SkippedItems,
       21,
       K::SkippedItems,
       false,
       false},
      {"context",
       value("x", 5, 5, KWChangeCopy),
       {false, false},
       C::SkippedItems,
       21,
       K::SimpleValue,
       false,
       false},
      {"kerning", kerning, {false, true}, C::KerningValue, 37, K::KerningValue, true, false},
      {"code",
       value("code", Value("sub a by b;"), Value("sub a by c;"), KWChangeChange),
       {false, true},
       C::CompareTexts,
       220,
       K::TextDiff,
       true,
       false},
      {"shape", shape, {false, false}, C::SimpleValue, 30, K::DrawGlyph, true, false},
      {"simple",
       value("width", 500, 510, KWChangeChange),
       {false, true},
       C::SimpleValue,
       30,
       K::SimpleValue,
       true,
       false},
      {"no values", noValues, {false, true}, C::SimpleValue, 30, K::DefaultCell, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KWDetailCellClassForNode(*c.node, c.place), c.cellClass);
    EXPECT_EQ(KWDetailRowHeight(c.cellClass), c.height);
    EXPECT_EQ(KWDetailCellKindForNode(*c.node, c.place.topLevel), c.kind);
    EXPECT_EQ(KWDetailHasCheckbox(*c.node), c.checkbox);
    EXPECT_EQ(KWDetailIsGroupRow(*c.node, c.place.topLevel), c.groupRow);
  }
}

TEST(KWDetailCellsTest, ValueTextsAndMarkers) {
  // "[not set]" is shown as "N/A" and flagged notSet; "[empty]" is shown as it stands.
  EXPECT_EQ(KWDetailValueTextFor("[not set]").text, "N/A");
  EXPECT_TRUE(KWDetailValueTextFor("[not set]").notSet);
  EXPECT_EQ(KWDetailValueTextFor("[empty]").text, "[empty]");
  EXPECT_FALSE(KWDetailValueTextFor("12").notSet);

  // left spans x 10 to 110 and right x 120 to 220; endOfLeft covers x 82 to 111 at the left
  // field's end, startOfRight x 119 to 148 at the right field's start.
  const KWRect left{{10, 5}, {100, 20}}, right{{120, 5}, {100, 20}};
  const KWRect endOfLeft{{82, 4}, {29, 20}}, startOfRight{{119, 4}, {29, 20}};
  struct Case {
    int16_t change;
    std::vector<KWRect> markers;
  };
  // Insert marks the end of the left field, delete and missing glyph the start of the right;
  // change and copy get no marker.
  const Case cases[] = {{KWChangeInsert, {endOfLeft}},
                        {KWChangeDelete, {startOfRight}},
                        {KWChangeMissingGlyph, {startOfRight}},
                        {KWChangeChange, {}},
                        {KWChangeCopy, {}}};
  for (const Case& c : cases)
    EXPECT_EQ(KWSimpleValueMarkers(c.change, left, right), c.markers) << c.change;
  // Kerning: the second flag alone gives the right-start marker, both flags give right-start then
  // left-end, neither gives none.
  EXPECT_EQ(KWKerningValueMarkers(false, true, left, right), std::vector<KWRect>{startOfRight});
  EXPECT_EQ(KWKerningValueMarkers(true, true, left, right),
            (std::vector<KWRect>{startOfRight, endOfLeft}));
  EXPECT_TRUE(KWKerningValueMarkers(false, false, left, right).empty());
}

TEST(KWDetailCellsTest, ValuesComeBeforeTitlesAndNeitherIsCutWhileTheRowHoldsThem) {
  struct Case {
    const char* name;
    double available, preferred, titleNeed, valueNeed;
    double title, field;
  };
  // Fields take two widths and the title the rest: 400 minus 2×120 leaves 160; title 150 of 300
  // leaves 75 per field; value 160 leaves title 80; values 100 each cut the title to 100; at 100
  // wide the fields share it, 50 each.
  const Case cases[] = {
      {"room for all: fields line up at the preferred width", 400, 120, 80, 50, 160, 120},
      {"a long title narrows the fields", 300, 120, 150, 50, 150, 75},
      {"a wide value widens its fields", 400, 120, 50, 160, 80, 160},
      {"values win over the title", 300, 120, 250, 100, 100, 100},
      {"too narrow for the values: they share the row", 100, 120, 50, 80, 0, 50},
      {"no room at all", -10, 120, 50, 80, 0, 0},
  };
  for (const Case& c : cases) {
    const KWDetailFieldWidths widths =
        KWDetailFieldWidthsFor(c.available, c.preferred, c.titleNeed, c.valueNeed);
    EXPECT_DOUBLE_EQ(widths.title, c.title) << c.name;
    EXPECT_DOUBLE_EQ(widths.field, c.field) << c.name;
  }
}

TEST(KWDetailCellsTest, ValueFieldsShowNoObjectDescriptions) {
  // A missing glyph shows no left text even when a display string is set, and N/A on the right.
  auto missingGlyph = value("Bold", Value(), Value(), KWChangeMissingGlyph);
  missingGlyph->setLeftDisplay(std::string("<KWFontMaster \"Bold\">"));
  const KWDetailValueTexts texts =
      KWDetailValueTextsFor(*missingGlyph, KWDetailCellKind::SimpleValue);
  EXPECT_FALSE(texts.left);
  ASSERT_TRUE(texts.right);
  EXPECT_EQ(texts.right->text, "N/A");

  // A kerning pair with only a left value shows "-40" and an empty right text.
  auto pair = std::make_shared<KWDifferenceKerning>();
  pair->setLeftValue(Value(-40));
  const KWDetailValueTexts kerning = KWDetailValueTextsFor(*pair, KWDetailCellKind::KerningValue);
  EXPECT_EQ(kerning.left->text, "-40");
  EXPECT_EQ(kerning.right->text, ""); // the marker points at the empty side
}

// Preview double recording each call as a short string, so tests compare the tail of the sequence.
struct Preview : KWDifferencePreviewView {
  std::vector<std::string> calls;
  void setDifferenceObjects(const KWDifferenceList& nodes) override {
    calls.push_back("objects " + std::to_string(nodes.size()));
  }
  void showGlyph(std::shared_ptr<KWLayer>, std::shared_ptr<KWLayer>) override {
    calls.push_back("glyph");
  }
  void showKerning(std::shared_ptr<KWFont>, std::shared_ptr<KWFont>, std::shared_ptr<KWFontMaster>,
                   std::shared_ptr<KWFontMaster>) override {
    calls.push_back("kerning");
  }
  void setPreviewCollapsed(bool collapsed) override {
    calls.push_back(collapsed ? "collapse" : "expand");
  }
};

// Outline double recording shown rows with their root count, expansions and mark refreshes.
struct Outline : KWDetailOutlineView {
  std::vector<std::string> calls;
  void showDetailRows(const KWDifferenceList& roots) override {
    calls.push_back("rows " + std::to_string(roots.size()));
  }
  void expandAllDetailRows() override { calls.push_back("expand"); }
  void detailMarksDidChange() override { calls.push_back("marks"); }
};

// Records each marked state the controller reports to the commit pane.
struct CommitPane : KWCommitKernwrightDifferenceViewControllerDelegate {
  std::vector<int64_t> states;
  void didUpdateMarkedState(KWCommitKernwrightDifferenceViewController*, int64_t state) override {
    states.push_back(state);
  }
};

class KWDifferenceViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The scheduler only queues, so nothing deferred runs until runTurn.
    controller.setScheduler([this](std::function<void()> job) { turn.push_back(job); });
    controller.setPreviewView(&preview);
    controller.setDelegate(&pane);
    controller.outlineController().setView(&outline);
  }
  void runTurn() {
    // Jobs are moved out first, so any job scheduled while they run waits for the next turn.
    auto jobs = std::move(turn);
    turn.clear();
    for (auto& job : jobs)
      job();
  }
  // The default path {4, 0} is one the preview test treats as a glyph of the file outline.
  void select(KWDifferenceList nodes, KWIndexPath path = {4, 0}) {
    controller.didChangeSelectionIndexPath(files, path, nodes);
  }

  KWCommitKernwrightDifferenceViewController controller;
  KWCommitKernwrightFileOutlineViewController files;
  std::vector<std::function<void()>> turn;
  Preview preview;
  Outline outline;
  CommitPane pane;
};

// Two selections in one turn update the rows twice but queue one job, which works on the last
// selection: second, unmarked, reported as 0.
TEST_F(KWDifferenceViewTest, SelectionChangesOfOneTurnCauseOneUpdate) {
  auto first = group("A", {value("width", 1, 2, KWChangeChange)});
  auto second = group("B", {value("width", 1, 2, KWChangeChange)});
  first->setMarkedState(KWMarkedStateOn);
  select({first});
  select({second});
  // The rows change at once; the rest waits for the next turn.
  EXPECT_EQ(outline.calls, (std::vector<std::string>{"rows 1", "rows 1"}));
  EXPECT_TRUE(pane.states.empty());
  EXPECT_EQ(turn.size(), 1u);
  runTurn();
  EXPECT_EQ(controller.updateCount(), 1u);
  EXPECT_EQ(controller.detailRoot(), second);
  EXPECT_EQ(pane.states, std::vector<int64_t>{0});
  EXPECT_EQ(outline.calls.back(), "expand");
  // A glyph group without glyph values: no preview.
  EXPECT_EQ(preview.calls.back(), "collapse");
}

TEST_F(KWDifferenceViewTest, PreviewFollowsTheKindOfSelection) {
  auto glyph = group("A", {});
  glyph->setLeftValue(std::make_shared<KWGlyph>("A"));
  glyph->setRightValue(std::make_shared<KWGlyph>("A"));
  auto kerning = KWDifferenceGroup::make(KWRowKind::kerningRoot);
  auto font = KWDifferenceGroup::make(KWRowKind::fontRoot);
  struct Case {
    KWDifferenceRef node;
    KWIndexPath path;
    std::vector<std::string> tail;
  };
  // A glyph group with glyphs on both sides and a path shows the glyph preview; the same node
  // without a path collapses it; the kerning root shows kerning; the font root collapses.
  const Case cases[] = {
      {glyph, {4, 0}, {"glyph", "expand"}},
      {glyph, {}, {"collapse"}}, // no selection path: not a glyph of the file outline
      {kerning, {2}, {"kerning", "expand"}},
      {font, {0}, {"collapse"}},
  };
  for (const Case& c : cases) {
    preview.calls.clear();
    select({c.node}, c.path);
    runTurn();
    ASSERT_GE(preview.calls.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(preview.calls.end() - c.tail.size(), preview.calls.end()),
              c.tail)
        << *c.node->title();
  }
  // An empty selection collapses the preview and reports marked state 0.
  select({});
  runTurn();
  EXPECT_EQ(preview.calls.back(), "collapse");
  EXPECT_EQ(pane.states.back(), 0);
}

// Every row of two comparisons of the same fonts reads the same, whatever the titles say.
void expectSameRows(const KWDifferenceBase& plain, const KWDifferenceBase& translated) {
  // Walks both trees in step; the child counts must agree before any child is indexed.
  SCOPED_TRACE(KWRowTitle(plain));
  EXPECT_EQ(plain.rowKind(), translated.rowKind());
  EXPECT_EQ(KWRowChangeOf(plain), KWRowChangeOf(translated));
  EXPECT_EQ(KWRowDetail(plain), KWRowDetail(translated));
  const size_t count = plain.children() ? plain.children()->size() : 0;
  ASSERT_EQ(count, translated.children() ? translated.children()->size() : 0);
  for (size_t i = 0; i < count; ++i)
    expectSameRows(*(*plain.children())[i], *(*translated.children())[i]);
}

// With the group titles translated, the roots are still recognised: the glyph list opens, the
// kerning root shows the kerning preview, and rows count and summarise as before.
TEST_F(KWDifferenceViewTest, TranslatedTitlesChangeNoRowsKind) {
  // Fixed seeds make the head font and its edited copy, and so the comparison, the same on every
  // run.
  KWFontGeneratorOptions options;
  options.seed = 3;
  options.glyphCount = 40;
  std::shared_ptr<KWFont> head = KWFontGenerator(options).generate();
  KWFontEditOptions edits;
  edits.seed = 5;
  edits.probability = 0.3;
  edits.kinds = KWFontEditGlyphs | KWFontEditKerning | KWFontEditWidths;
  std::shared_ptr<KWFont> working = KWEditedFont(*head, edits);
  auto compare = [&] {
    return KWCompareFonts::compareFont(*working, *head, working->fontMasters(), head->fontMasters(),
                                       nullptr);
  };
  const KWDifferenceList plain = compare();
  // The destructor clears the table even when an assertion returns early, so later tests see
  // untranslated titles.
  struct TableReset {
    ~TableReset() { KWClearLocalizationTable(); }
  } reset;
  KWSetLocalizationTable({{"Font", "Schrift"},
                          {"Master", "Ebene"},
                          {"Kerning", "Unterschneidung"},
                          {"RTL Kerning", "Unterschneidung RTL"},
                          {"Vertical Kerning", "Vertikale Unterschneidung"},
                          {"Dazura", "Glyphen"},
                          {"Missing in Left", "Fehlt links"},
                          {"Missing in Right", "Fehlt rechts"}});
  // The same fonts compared again with translated titles must give rows of the same kind, change
  // and detail.
  const KWDifferenceList translated = compare();

  ASSERT_EQ(plain.size(), translated.size());
  for (size_t i = 0; i < plain.size(); ++i)
    expectSameRows(*plain[i], *translated[i]);
  // Roots are found by rowKind, the property that must survive translation.
  auto rootOf = [&](KWRowKind kind) -> KWDifferenceRef {
    for (const KWDifferenceRef& root : translated)
      if (root->rowKind() == kind)
        return root;
    return nullptr;
  };
  const KWDifferenceRef glyphs = rootOf(KWRowKind::dazuraRoot);
  const KWDifferenceRef kerning = rootOf(KWRowKind::kerningRoot);
  ASSERT_TRUE(glyphs && kerning);
  EXPECT_EQ(glyphs->title(), "Glyphen");
  EXPECT_EQ(kerning->title(), "Unterschneidung");
  EXPECT_NE(KWRowDetail(*glyphs).find("glyphs"), std::string::npos) << KWRowDetail(*glyphs);
  // A sentinel row marks a glyph present on one side only; such a glyph is never counted as
  // changed and its detail starts "only in ".
  bool sentinel = false;
  for (const KWDifferenceRef& glyph : *glyphs->children())
    for (const KWDifferenceRef& row : *glyph->children())
      if (KWRowKindIsSentinel(row->rowKind())) {
        sentinel = true;
        EXPECT_NE(KWRowChangeOf(*glyph), KWRowChange::changed) << *glyph->title();
        EXPECT_EQ(KWRowDetail(*glyph).rfind("only in ", 0), 0u) << KWRowDetail(*glyph);
      }
  EXPECT_TRUE(sentinel) << "the edits add or remove glyphs";

  // The glyph root opens but cannot be selected; the kerning root stays closed.
  EXPECT_TRUE(KWCommitKernwrightFileOutlineViewController::shouldExpandItem(*glyphs));
  EXPECT_FALSE(KWCommitKernwrightFileOutlineViewController::shouldSelectItem(*glyphs));
  EXPECT_FALSE(KWCommitKernwrightFileOutlineViewController::shouldExpandItem(*kerning));
  preview.calls.clear();
  select({kerning}, {1});
  runTurn();
  EXPECT_NE(std::find(preview.calls.begin(), preview.calls.end(), "kerning"), preview.calls.end());
}

// Records every confirmation and answers with answer, which starts as false.
struct Alerts : KWAlertPresenter {
  bool answer = false;
  std::vector<KWConfirmation> asked;
  void presentError(const KWError&) override {}
  bool confirmDestructiveCommand(const KWConfirmation& confirmation) override {
    asked.push_back(confirmation);
    return answer;
  }
};

// A value row that counts useRight calls, so a test sees which rows a discard applied.
struct Discarded : KWDifferenceKeyValue {
  int discards = 0;
  Discarded() : KWDifferenceKeyValue("width", Value(), Value(), 1, 2, KWChangeChange) {}
  void useRight() override { ++discards; }
};

TEST_F(KWDifferenceViewTest, ToggleAndDiscardTheSelectedRows) {
  auto a = std::make_shared<Discarded>(), b = std::make_shared<Discarded>();
  auto context = value("x", 5, 5, KWChangeCopy);
  // One child ticked and one not makes the group mixed.
  auto mixed = group("Shapes", {value("p", 1, 2, 3), value("q", 1, 2, 3)});
  mixed->children()->front()->setMarkedState(KWMarkedStateOn);
  ASSERT_EQ(mixed->markedState(), KWMarkedStateMixed);
  auto root = group("A", {a, b, context, mixed}, KWDifferenceTypeGlyph);
  select({root});
  auto& detail = controller.outlineController();

  // Toggling turns a off and marks the mixed group fully, leaves the context row off, and tells
  // the outline its marks changed.
  a->setMarkedState(KWMarkedStateOn);
  detail.setSelectedNodes({a, mixed, context});
  detail.toggleMarkedStateForSelection();
  EXPECT_EQ(a->markedState(), KWMarkedStateOff);
  EXPECT_EQ(mixed->markedState(), KWMarkedStateOn);    // a mixed row is marked fully
  EXPECT_EQ(context->markedState(), KWMarkedStateOff); // context cannot be ticked
  EXPECT_EQ(outline.calls.back(), "marks");

  // Refused, the discard asks once with these texts and applies nothing.
  Alerts alerts;
  detail.setAlertPresenter(&alerts);
  detail.setSelectedNodes({a, b});
  EXPECT_FALSE(detail.discardSelectedChanges());
  ASSERT_EQ(alerts.asked.size(), 1u);
  EXPECT_EQ(alerts.asked[0].messageText, "Discard Selected Changes?");
  EXPECT_EQ(alerts.asked[0].informativeText,
            "This will discard the selected changes. Undo Discard puts them back. Do you want "
            "to proceed?");
  EXPECT_EQ(alerts.asked[0].confirmButton, "Discard");
  EXPECT_EQ(alerts.asked[0].cancelButton, "Cancel");
  EXPECT_EQ(a->discards + b->discards, 0);

  int posted = 0;
  // The observer counts change notifications: one for a confirmed discard of two rows.
  KWObservationToken token = KWNotificationCenter::defaultCenter().addObserver(
      KWCommitKernwrightRepositoryDifferenceDidChangeNotification, &detail,
      [&](const auto&...) { ++posted; });
  alerts.answer = true;
  EXPECT_TRUE(detail.discardSelectedChanges());
  EXPECT_EQ(a->discards, 1);
  EXPECT_EQ(b->discards, 1);
  EXPECT_EQ(posted, 1);
  // With nothing selected the discard returns false without asking, so asked stays at 2.
  detail.setSelectedNodes({});
  EXPECT_FALSE(detail.discardSelectedChanges());
  EXPECT_EQ(alerts.asked.size(), 2u);
}

} // namespace
} // namespace kw
