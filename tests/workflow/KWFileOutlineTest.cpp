/*
 * Exercises the commit window's file outline controller against hand-built difference trees:
 * groups made with KWDifferenceGroup::make, leaves that count discards, and a glyph-list root
 * built the way the comparison builds it. Each test gives the controller a delegate that logs
 * every reported selection and an alert presenter whose answer the test sets, so confirmations can
 * be read back and declined or accepted. The tests cover which row new content selects, how a
 * selection survives new content by title rather than position, toggling marks, discarding after
 * confirmation, and filtering through a repository difference whose marks must land on the
 * compared tree.
 */
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "documents/KWDocument.h"
#include "model/KWNotificationCenter.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWCommitKernwrightFileOutlineViewController.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// A leaf that records being discarded.
struct Leaf : KWDifferenceKeyValue {
  // Incremented by useRight, which the discard path calls on each selected leaf; tests compare it
  // across leaves to tell which ones were discarded.
  int discards = 0;
  explicit Leaf(std::string title) { setTitle(std::move(title)); }
  void useRight() override { ++discards; }
};

// Returned as a shared_ptr of the concrete type so a test can keep a handle and read discards
// after the leaf is placed in a tree.
std::shared_ptr<Leaf> leaf(std::string title) {
  return std::make_shared<Leaf>(std::move(title));
}

KWDifferenceRef group(std::string title, KWDifferenceList children) {
  return KWDifferenceGroup::make(std::move(title), std::move(children));
}

// The glyph list with glyph rows, as the comparison builds it.
KWDifferenceRef dazura(const std::vector<std::string>& glyphs) {
  KWDifferenceList rows;
  for (const std::string& glyph : glyphs)
    rows.push_back(group(glyph, {leaf(glyph + " width")}));
  // The root is made with KWRowKind::dazuraRoot instead of a title, and each row is a group titled
  // by its glyph name holding one leaf; the row titles are what selection matching goes by after
  // new content arrives.
  return KWDifferenceGroup::make(KWRowKind::dazuraRoot, rows);
}

// Records every confirmation asked and returns answer, which starts false, so a destructive
// command is declined unless the test sets it; errors are ignored.
struct Alerts : KWAlertPresenter {
  bool answer = false;
  std::vector<KWConfirmation> asked;
  void presentError(const KWError&) override {}
  bool confirmDestructiveCommand(const KWConfirmation& confirmation) override {
    asked.push_back(confirmation);
    return answer;
  }
};

// Keeps each reported path, nullopt included, so a test can check what was last announced to the
// delegate.
struct SelectionLog : KWCommitKernwrightFileOutlineViewControllerDelegate {
  std::vector<std::optional<KWIndexPath>> paths;
  void didChangeSelectionIndexPath(KWCommitKernwrightFileOutlineViewController&,
                                   const std::optional<KWIndexPath>& path,
                                   const KWDifferenceList&) override {
    paths.push_back(path);
  }
};

class KWFileOutlineTest : public ::testing::Test {
protected:
  KWCommitKernwrightFileOutlineViewController outline;
  SelectionLog log;
  Alerts alerts;
  // Wired before any content is set, so the very first automatic selection reaches the log and any
  // confirmation reaches the stub.
  void SetUp() override {
    outline.setDelegate(&log);
    outline.setAlertPresenter(&alerts);
  }
};

TEST_F(KWFileOutlineTest, NewContentSelectsTheFirstSelectableRow) {
  // "Font" at index 0 is selectable, so it is chosen; the glyph root at index 1 is never
  // considered.
  outline.setMasterContent({group("Font", {leaf("familyName")}), dazura({"a", "b"})});
  EXPECT_EQ(outline.selectionIndexPath(), (KWIndexPath{0}));
  ASSERT_FALSE(log.paths.empty());
  EXPECT_EQ(log.paths.back(), (KWIndexPath{0}));
  // A top-level selection is not remembered.
  EXPECT_FALSE(outline.previousMasterSelectionIndexPath());

  // "Dazura" first: its first glyph row.
  outline.setMasterContent({dazura({"a", "b"}), group("Kerning", {leaf("A V")})});
  // With the glyph root first, its first glyph row {0, 0} is chosen, and only this nested path is
  // kept as previousMasterSelectionIndexPath.
  EXPECT_EQ(outline.selectionIndexPath(), (KWIndexPath{0, 0}));
  EXPECT_EQ(outline.previousMasterSelectionIndexPath(), (KWIndexPath{0, 0}));

  // An empty "Dazura" first leaves nothing to select; so does no content.
  outline.setMasterContent({dazura({})});
  EXPECT_FALSE(outline.selectionIndexPath());
  // No difference at all clears both the content and the selection.
  outline.showDifferences(std::nullopt);
  EXPECT_TRUE(outline.content().empty());
  EXPECT_FALSE(outline.selectionIndexPath());
}

TEST_F(KWFileOutlineTest, NewContentKeepsTheChosenRowsByTitleNotPosition) {
  const KWDifferenceList six = {group("Font", {leaf("x")}), dazura({"a", "b", "c", "d", "e", "f"})};
  outline.setMasterContent(six);
  // {1, 5} is the sixth glyph row, "f", under the glyph root at index 1.
  outline.setSelectionIndexPaths({{1, 5}});
  EXPECT_EQ(outline.previousMasterSelectionIndexPath(), (KWIndexPath{1, 5}));
  // The "Font" row stays chosen, not the glyph row picked before it.
  outline.setSelectionIndexPaths({{0}});
  outline.setMasterContent(six);
  EXPECT_EQ(outline.selectionIndexPaths(), (std::vector<KWIndexPath>{{0}}));
  // A row above it appears: the selection moves with the row.
  outline.setMasterContent({group("Kerning", {leaf("A V")}), group("Font", {leaf("x")}),
                            dazura({"a", "b", "c", "d", "e", "f"})});
  // "Font" moved from index 0 to 1 when "Kerning" was inserted above it, so the selection follows
  // the title to {1}.
  EXPECT_EQ(outline.selectionIndexPaths(), (std::vector<KWIndexPath>{{1}}));

  // Glyph rows by name; of two masters with one title, the same one.
  outline.setMasterContent(
      {group("Master", {leaf("x")}), group("Master", {leaf("y")}), dazura({"a", "b", "c", "d"})});
  // The second of two "Master" rows and glyph "c" at {2, 2}; once "a" is gone, "c" sits at {2, 1},
  // and the duplicate title resolves to the same second occurrence, {1}.
  outline.setSelectionIndexPaths({{1}, {2, 2}});
  outline.setMasterContent(
      {group("Master", {leaf("x")}), group("Master", {leaf("y")}), dazura({"b", "c", "d"})});
  EXPECT_EQ(outline.selectionIndexPaths(), (std::vector<KWIndexPath>{{1}, {2, 1}}));

  // The chosen rows are gone (committed): the row now in the first one's place, else the first
  // row that can be selected, never nothing while there are rows.
  outline.setMasterContent({group("Font", {leaf("x")}), dazura({"b", "c", "d"})});
  outline.setSelectionIndexPaths({{1, 1}});
  outline.setMasterContent({group("Font", {leaf("x")}), dazura({"b", "d"})});
  // "c" at {1, 1} is gone; "d" now fills that place, so the path {1, 1} is kept.
  EXPECT_EQ(outline.selectionIndexPaths(), (std::vector<KWIndexPath>{{1, 1}}));
  outline.setMasterContent({group("Font", {leaf("x")}), dazura({"e"})});
  // Only "e" remains, so {1, 1} no longer exists and the first selectable row, "Font" at {0}, is
  // chosen.
  EXPECT_EQ(outline.selectionIndexPaths(), (std::vector<KWIndexPath>{{0}}));
}

TEST_F(KWFileOutlineTest, DazuraOpensButIsNeverSelected) {
  KWDifferenceRef glyphs = dazura({"a"});
  EXPECT_TRUE(KWCommitKernwrightFileOutlineViewController::shouldExpandItem(*glyphs));
  EXPECT_FALSE(KWCommitKernwrightFileOutlineViewController::shouldSelectItem(*glyphs));
  KWDifferenceRef font = group("Font", {});
  EXPECT_FALSE(KWCommitKernwrightFileOutlineViewController::shouldExpandItem(*font));
  outline.setMasterContent({font, glyphs});
  // {1} is the glyph root and is refused, {7} is past the content, so only {1, 0} survives.
  outline.setSelectionIndexPaths({{1}, {1, 0}, {7}});
  EXPECT_EQ(outline.selectionIndexPaths(), (std::vector<KWIndexPath>{{1, 0}}));
}

TEST_F(KWFileOutlineTest, ToggleSetsOnOffAndMixedToOn) {
  KWDifferenceRef on = group("Font", {leaf("familyName")});
  KWDifferenceRef mixed = group("Kerning", {leaf("A V"), leaf("T o")});
  KWDifferenceRef off = group("Master", {leaf("ascender")});
  on->setMarkedState(KWMarkedStateOn);
  // Ticking one of the two leaves makes the group report Mixed, which the assertion below relies
  // on before toggling.
  mixed->children()->front()->setMarkedState(KWMarkedStateOn);
  ASSERT_EQ(mixed->markedState(), KWMarkedStateMixed);
  outline.setMasterContent({on, mixed, off});
  outline.setSelectionIndexPaths({{0}, {1}, {2}});
  // On goes Off, while both Mixed and Off go On.
  outline.toggleMarkedStateForSelection();
  EXPECT_EQ(on->markedState(), KWMarkedStateOff);
  EXPECT_EQ(mixed->markedState(), KWMarkedStateOn);
  EXPECT_EQ(off->markedState(), KWMarkedStateOn);
}

TEST_F(KWFileOutlineTest, DiscardAsksAndOnlyDiscardChangesAnything) {
  auto a = leaf("a"), b = leaf("b");
  outline.setMasterContent({group("Font", {a}), group("Kerning", {b})});
  outline.setSelectionIndexPaths({{1}});
  int posted = 0;
  // Only notifications sent by this outline are counted; the token keeps the observer registered
  // for the test's scope.
  KWObservationToken token = KWNotificationCenter::defaultCenter().addObserver(
      KWCommitKernwrightRepositoryDifferenceDidChangeNotification, &outline,
      [&](const KWNotification&) { ++posted; });

  alerts.answer = false;
  // Declined: returns false, no leaf sees useRight and nothing is posted.
  EXPECT_FALSE(outline.discardSelectedChanges());
  ASSERT_EQ(alerts.asked.size(), 1u);
  EXPECT_EQ(alerts.asked[0].messageText, "Discard Selected Changes?");
  EXPECT_EQ(alerts.asked[0].informativeText,
            "This will discard the selected changes in this font. Undo Discard puts them back. "
            "Do you want to proceed?");
  EXPECT_EQ(alerts.asked[0].confirmButton, "Discard");
  EXPECT_EQ(alerts.asked[0].cancelButton, "Cancel");
  EXPECT_EQ(b->discards, 0);
  EXPECT_EQ(posted, 0);

  alerts.answer = true;
  // Accepted: only the selected "Kerning" row's leaf b is discarded, and one change notification
  // is posted.
  EXPECT_TRUE(outline.discardSelectedChanges());
  EXPECT_EQ(a->discards, 0);
  EXPECT_EQ(b->discards, 1);
  EXPECT_EQ(posted, 1);
  // The marks are left alone.
  EXPECT_EQ(b->markedState(), KWMarkedStateOff);
}

TEST_F(KWFileOutlineTest, SearchFiltersThroughTheRepositoryDifferenceAndKeepsMarks) {
  KWDifferenceRef glyphs = dazura({"alpha", "beta", "gamma"});
  KWDifferenceList tree{group("Font", {leaf("familyName")}), glyphs};
  auto difference = std::make_shared<KWRepositoryDifference>(
      [&](KWFont&, KWFont&, const auto&, const auto&) { return tree; });
  outline.setRepositoryDifference(difference);
  // Setting the difference makes the outline its delegate; setting nullptr at the end detaches it
  // again.
  EXPECT_EQ(difference->delegate(), &outline);
  // Giving it documents runs the comparison, whose two roots become the outline's content.
  difference->setRepositoryDocument(std::make_shared<KWDocument>(), std::make_shared<KWDocument>(),
                                    std::nullopt);
  ASSERT_EQ(outline.content().size(), 2u);

  // Filtering on "beta" leaves only the glyph root holding the beta row, selected at {0, 0}.
  outline.controlTextDidEndEditing("beta");
  ASSERT_EQ(outline.content().size(), 1u);
  ASSERT_EQ(outline.selectionIndexPath(), (KWIndexPath{0, 0}));
  KWDifferenceRef shown = outline.selectedObjects().front();
  EXPECT_EQ(shown->title(), "beta");
  outline.toggleMarkedStateForSelection();

  // The mark set through the filtered row is the mark of the compared tree.
  outline.controlTextDidEndEditing("");
  ASSERT_EQ(outline.content().size(), 2u);
  // "beta" is the second glyph row; its leaf carries the mark toggled on the filtered row, while
  // "alpha" stays unmarked.
  EXPECT_EQ((*glyphs->children())[1]->children()->front()->markedState(), KWMarkedStateOn);
  EXPECT_EQ((*glyphs->children())[0]->markedState(), KWMarkedStateOff);

  outline.setRepositoryDifference(nullptr);
  EXPECT_EQ(difference->delegate(), nullptr);
}

} // namespace
} // namespace kw
