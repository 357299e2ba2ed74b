// The commit and discard workflow end to end on real repositories: real files, the real reader
// and canonical writer, git as the oracle. The comparison is a small stand-in over three font
// settings, so these tests pin the workflow, not the comparers.

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWFontGenerator.h"
#include "repository/KWGitTestSupport.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWDifferenceRows.h"
#include "workflow/KWDiscardSelectedChanges.h"
#include "workflow/KWRepositoryWorkflow.h"

#include <gtest/gtest.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::readFile;

constexpr const char* kFontPath = "fonts/Test.kernwright";
const char* const kKeys[] = {"familyName", "versionMajor", "unitsPerEm"};

// One "Font" group with a leaf per differing setting, titled by its key.
KWDifferenceList settingsComparison(KWFont& left, KWFont& right,
                                    const KWRepositoryDifference::MasterList&,
                                    const KWRepositoryDifference::MasterList&) {
  KWDifferenceList leaves;
  for (const char* key : kKeys) {
    Value l = left.valueForKey(key), r = right.valueForKey(key);
    if (l == r)
      continue;
    auto leaf = std::make_shared<KWDifferenceKeyValue>(
        key, Value(left.shared_from_this()), Value(right.shared_from_this()), l, r, KWChangeChange);
    leaf->setTitle(key);
    leaves.push_back(leaf);
  }
  if (leaves.empty())
    return {};
  return {KWDifferenceGroup::make("Font", leaves)};
}

struct Alerts : KWAlertPresenter {
  std::vector<KWError> errors;
  int confirmations = 0;
  bool answer = true;
  void presentError(const KWError& error) override { errors.push_back(error); }
  bool confirmDestructiveCommand(const KWConfirmation&) override {
    ++confirmations;
    return answer;
  }
};

std::string canonical(const KWFont& font) {
  std::string json;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, json, &error)) << error.message();
  return json;
}

std::shared_ptr<KWFont> parse(const std::string& json) {
  KWError error;
  auto font = KWFontFromJSON(json, "test", &error);
  EXPECT_TRUE(font) << error.message();
  return font;
}

} // namespace

class KWCommitWorkflowTest : public ::testing::Test {
protected:
  fs::path folder = test::makeGitRepository();
  fs::path fontFile = folder / kFontPath;
  std::shared_ptr<KWRepositoryDifference> difference =
      std::make_shared<KWRepositoryDifference>(settingsComparison);
  KWRepositoryWorkflow workflow{difference};
  Alerts alerts;
  std::string headBytes, workingBytes;

  void SetUp() override {
    KWFontGeneratorOptions options;
    options.glyphCount = 8;
    options.familyName = "Head Sans";
    auto font = KWFontGenerator(options).generate();
    headBytes = canonical(*font);
    test::writeFile(fontFile, headBytes);
    git(folder, {"add", "-A"});
    git(folder, {"commit", "-q", "-m", "Add font"});

    font->familyName = "Work Sans";
    font->versionMajor = 7;
    font->unitsPerEm = 2048;
    workingBytes = canonical(*font);
    test::writeFile(fontFile, workingBytes);

    workflow.repositoryOutline().setWatchesRepository(false);
    workflow.setAlertPresenter(&alerts);
    workflow.main().setRepositoryURL(folder);
  }

  const KWDifferenceList& selectFont() {
    auto indexPath = workflow.repositoryOutline().indexPathForPath(kFontPath);
    EXPECT_TRUE(indexPath);
    workflow.repositoryOutline().setSelectionIndexPath(indexPath);
    EXPECT_TRUE(workflow.repositoryOutline().currentComparisonResults());
    static const KWDifferenceList none;
    const auto& results = workflow.repositoryOutline().currentComparisonResults();
    return results ? *results : none;
  }

  KWDifferenceRef row(const KWDifferenceList& results, const std::string& titlePath) {
    const KWDifferenceRows table(results); // the selector's answers point into it
    auto rows = table.rowsForSelector(titlePath);
    EXPECT_EQ(rows.size(), 1u) << titlePath;
    return rows.empty() ? nullptr : rows[0]->node;
  }

  void commit(const std::string& message) {
    auto& pane = workflow.commit();
    pane.didUpdateMarkedState(nullptr, difference->markedState());
    pane.controlTextDidChange(message);
    pane.handleCommit();
  }

  std::string headVersion() { return git(folder, {"show", std::string("HEAD:") + kFontPath}); }
};

TEST_F(KWCommitWorkflowTest, CommitOfSelectionChangesHeadByExactlyThoseDifferences) {
  const KWDifferenceList& results = selectFont();
  ASSERT_EQ(results.size(), 1u);
  ASSERT_EQ(results[0]->children()->size(), 3u);
  row(results, "Font/familyName")->setMarkedState(1);
  row(results, "Font/unitsPerEm")->setMarkedState(1);
  std::string before = git(folder, {"rev-parse", "HEAD"});

  commit("Rename the family");
  EXPECT_TRUE(alerts.errors.empty()) << alerts.errors[0].message();
  EXPECT_EQ(workflow.commit().messageText(), "");
  EXPECT_FALSE(workflow.commit().isCommitButtonEnabled());
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD~1"}), before);
  EXPECT_EQ(git(folder, {"log", "-1", "--format=%s"}), "Rename the family\n");

  // Old HEAD plus exactly the two ticked settings, byte for byte; the working copy untouched.
  auto expected = parse(headBytes);
  expected->familyName = "Work Sans";
  expected->unitsPerEm = 2048;
  EXPECT_EQ(headVersion(), canonical(*expected));
  EXPECT_EQ(readFile(fontFile), workingBytes);
  EXPECT_EQ(git(folder, {"diff", "--name-only", "HEAD~1", "HEAD"}), std::string(kFontPath) + "\n");

  // The remaining difference is versionMajor alone.
  const KWDifferenceList& again = selectFont();
  ASSERT_EQ(again.size(), 1u);
  ASSERT_EQ(again[0]->children()->size(), 1u);
  EXPECT_EQ(again[0]->children()->at(0)->title(), "versionMajor");
}

TEST_F(KWCommitWorkflowTest, CommitOfEverythingLeavesTheFileClean) {
  selectFont()[0]->setMarkedState(1);
  commit("Everything");
  EXPECT_TRUE(alerts.errors.empty());
  EXPECT_EQ(headVersion(), workingBytes);
  EXPECT_EQ(git(folder, {"status", "--porcelain", "--", kFontPath}), "");
}

TEST_F(KWCommitWorkflowTest, CommitIncludesMarkedChangesHiddenByTheFilter) {
  const KWDifferenceList& results = selectFont();
  row(results, "Font/versionMajor")->setMarkedState(1);
  difference->setFilter("family");
  commit("Version");
  auto expected = parse(headBytes);
  expected->versionMajor = 7;
  EXPECT_EQ(headVersion(), canonical(*expected));
}

TEST_F(KWCommitWorkflowTest, DiscardOfSelectionChangesWorkingCopyByExactlyThose) {
  const KWDifferenceList& results = selectFont();
  KWDifferenceRows rows(results);
  auto selected = rows.rowsForSelector("Font/versionMajor");
  ASSERT_EQ(selected.size(), 1u);
  KWDifferenceList nodes = rows.nodesToApplyForRows({selected[0]->number});

  alerts.answer = false;
  EXPECT_FALSE(KWDiscardSelectedChanges(nodes, &alerts, this));
  EXPECT_EQ(readFile(fontFile), workingBytes);

  alerts.answer = true;
  EXPECT_TRUE(KWDiscardSelectedChanges(nodes, &alerts, this));
  EXPECT_TRUE(alerts.errors.empty());
  auto expected = parse(workingBytes);
  expected->versionMajor = 1;
  EXPECT_EQ(readFile(fontFile), canonical(*expected));
  EXPECT_EQ(headVersion(), headBytes);
  // The save refreshed the listing and compared again.
  const auto& now = workflow.repositoryOutline().currentComparisonResults();
  ASSERT_TRUE(now);
  EXPECT_EQ((*now)[0]->children()->size(), 2u);
}

TEST_F(KWCommitWorkflowTest, DiscardOfWholeFileRestoresHeadAndCancelKeepsIt) {
  selectFont();
  alerts.answer = false;
  EXPECT_FALSE(workflow.repositoryOutline().discardFileChanges());
  EXPECT_EQ(readFile(fontFile), workingBytes);

  alerts.answer = true;
  EXPECT_TRUE(workflow.repositoryOutline().discardFileChanges());
  EXPECT_EQ(readFile(fontFile), headBytes);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
  EXPECT_TRUE(workflow.repositoryOutline().changedFiles().empty());
}

TEST_F(KWCommitWorkflowTest, FileWithoutHeadVersionCannotBeCommitted) {
  test::writeFile(folder / "New.kernwright", workingBytes);
  workflow.repositoryOutline().updateChangedFilesList();
  auto& outline = workflow.repositoryOutline();
  outline.setSelectionIndexPath(outline.indexPathForPath("New.kernwright"));
  EXPECT_TRUE(alerts.errors.empty());
  EXPECT_FALSE(outline.currentComparisonResults());
  EXPECT_EQ(difference->markedState(), 0);

  std::string before = git(folder, {"rev-parse", "HEAD"});
  commit("Add new font");
  EXPECT_FALSE(workflow.commit().isCommitButtonEnabled());
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), before);

  // Called directly, it refuses rather than committing a stand-in font.
  KWError error;
  EXPECT_FALSE(workflow.commit().commitMarkedChangesWithMessage("Add new font", &error));
  EXPECT_EQ(error.domain, "com.letterwer.kernwright");
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), before);
}

TEST_F(KWCommitWorkflowTest, FailedSaveAfterDiscardIsPresentedAndListNotRefreshed) {
  const KWDifferenceList& results = selectFont();
  auto kept = workflow.repositoryOutline().currentComparisonResults();
  // The font's folder becomes a plain file, so the save cannot succeed (even for root).
  fs::path moved = folder / "fonts-moved";
  fs::rename(fontFile.parent_path(), moved);
  test::writeFile(fontFile.parent_path(), "not a folder");
  KWDiscardSelectedChanges({row(results, "Font/familyName")}, &alerts, this);
  fs::remove(fontFile.parent_path());
  fs::rename(moved, fontFile.parent_path());
  ASSERT_EQ(alerts.errors.size(), 1u);
  EXPECT_EQ(readFile(fontFile), workingBytes);
  EXPECT_EQ(workflow.repositoryOutline().currentComparisonResults(), kept);
}

} // namespace kw
