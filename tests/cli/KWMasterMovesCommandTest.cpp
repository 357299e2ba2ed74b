// The built kwcommit on a real repository after masters were added in front, deleted or
// reordered: a random subset of the rows, committed or discarded, must be applied exactly (the
// program's own check refuses anything else), every file it writes must read back, and the rest
// must then go with --all until Git sees HEAD and the working copy as the same file.

#include "cli/KWCliRun.h"
#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"
#include "model/generator/KWRandom.h"
#include "repository/KWGitTestSupport.h"
#include "workflow/KWDifferenceRows.h"

#include <gtest/gtest.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::kwcommit;
using test::Outcome;
using test::readFile;

std::string textOf(const KWFont& font) {
  std::string text;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, text, &error)) << error.message();
  return text;
}

std::shared_ptr<KWFont> readBack(const std::string& text, const std::string& what) {
  KWError error;
  std::shared_ptr<KWFont> font = KWFontFromJSON(text, "F.kernwright", &error);
  EXPECT_TRUE(font) << what << " does not read back: " << error.message();
  return font;
}

// The unique paths of about half the rows that can be applied, drawn from `seed`.
std::vector<std::string> someRows(const std::string& working, const std::string& head,
                                  uint64_t seed) {
  auto left = readBack(working, "the working copy");
  auto right = readBack(head, "HEAD");
  KWDifferenceRows rows(KWCompareFonts::compareFont(*left, *right, left->fontMasters(),
                                                    right->fontMasters(), nullptr));
  KWRandom random(seed);
  std::vector<std::string> chosen;
  for (const KWDifferenceRow& row : rows.rows()) {
    auto* leaf = dynamic_cast<const KWDifferenceKeyValue*>(row.node.get());
    const bool isLeaf = !row.node->children() || row.node->children()->empty();
    if (isLeaf && leaf && leaf->change() != KWChangeCopy &&
        row.node->type() != KWDifferenceTypeInformational && random.chance(0.5))
      chosen.push_back(row.path);
  }
  return chosen;
}

struct MasterMove {
  const char* name;
  uint32_t kinds;
};

const MasterMove kMoves[] = {
    {"added_in_front", KWFontEditMasterAdded},
    {"first_deleted", KWFontEditMasterRemoved},
    {"swapped", KWFontEditMasterOrder},
    {"all_moves_and_a_new_id", KWFontEditMasterAdded | KWFontEditMasterRemoved |
                                   KWFontEditMasterOrder | KWFontEditMasterRenamed},
};

class KWMasterMoves : public ::testing::TestWithParam<MasterMove> {
protected:
  // HEAD and the working copy: three masters, the working copy with the move and some widths,
  // kerning and master values edited besides.
  void SetUp() override {
    KWFontGeneratorOptions options;
    options.seed = 3;
    options.glyphCount = 12;
    options.masterCount = 3;
    options.kerningPairsPerMaster = 12;
    auto head = KWFontGenerator(options).generate();
    KWFontEditOptions edits;
    edits.seed = 11;
    edits.probability = 0.3;
    edits.kinds = GetParam().kinds | KWFontEditWidths | KWFontEditKerning | KWFontEditMasterMetrics;
    headText = textOf(*head);
    workingText = textOf(*KWEditedFont(*head, edits));
    folder = test::makeGitRepository();
    test::writeFile(folder / "F.kernwright", headText);
    git(folder, {"add", "F.kernwright"});
    git(folder, {"commit", "-q", "-m", "Font"});
    test::writeFile(folder / "F.kernwright", workingText);
  }

  Outcome run(const std::string& command, std::vector<std::string> rest) {
    std::vector<std::string> words{command, "-C", folder.string(), "F.kernwright"};
    words.insert(words.end(), rest.begin(), rest.end());
    return kwcommit(words);
  }

  std::string headText, workingText;
  fs::path folder;
};

TEST_P(KWMasterMoves, ASubsetCommittedThenTheRestLeaveOneFile) {
  std::vector<std::string> rows = someRows(workingText, headText, 7);
  ASSERT_FALSE(rows.empty());
  rows.insert(rows.begin(), {"-m", "Some"});
  Outcome some = run("commit", rows);
  ASSERT_EQ(some.status, 0) << some.err;
  readBack(git(folder, {"show", "HEAD:F.kernwright"}), "the committed font");
  EXPECT_EQ(readFile(folder / "F.kernwright"), workingText) << "a commit changed the working copy";
  Outcome rest = run("commit", {"-m", "Rest", "--all"});
  ASSERT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(git(folder, {"show", "HEAD:F.kernwright"}), workingText);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
}

TEST_P(KWMasterMoves, ASubsetDiscardedThenTheRestLeaveHead) {
  std::vector<std::string> rows = someRows(workingText, headText, 9);
  ASSERT_FALSE(rows.empty());
  rows.push_back("--yes");
  Outcome some = run("discard", rows);
  ASSERT_EQ(some.status, 0) << some.err;
  readBack(readFile(folder / "F.kernwright"), "the working copy written");
  Outcome rest = run("discard", {"--all", "--yes"});
  ASSERT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(readFile(folder / "F.kernwright"), headText);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
}

INSTANTIATE_TEST_SUITE_P(Masters, KWMasterMoves, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kw
