// The compare-and-apply fuzzer's rule (fuzz/KWCompareApplyRounds.h), run in the ordinary build:
// on the inputs it once stopped on and on generated pairs like its seeds, every change applied
// at once and row by row, committed and discarded, leaves no difference, and every font written
// reads back.

#include "../../fuzz/KWCompareApplyRounds.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kw {
namespace {

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string fontText(const KWFont& font) {
  std::string text;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, text, &error)) << error.localizedDescription;
  return text;
}

TEST(CompareApplyReplay, InputsOfEarlierFindingsHoldTheRule) {
  const std::filesystem::path folder = std::filesystem::path(KW_FUZZ_REGRESSIONS_DIR) / "compare";
  size_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(fuzz::compareApplyFinding(fileText(entry.path())), "");
    ++inputs;
  }
  EXPECT_GT(inputs, 0u);
}

// The harness's own seeds: a small generated font against edited versions of it.
TEST(CompareApplyReplay, GeneratedPairsHoldTheRule) {
  KWFontGeneratorOptions options;
  options.seed = 3;
  options.glyphCount = 12;
  options.masterCount = 2;
  std::shared_ptr<KWFont> head = KWFontGenerator(options).generate();
  const std::string headText = fontText(*head);
  for (uint64_t seed : {1, 2, 3, 4}) {
    KWFontEditOptions edits;
    edits.seed = seed;
    edits.probability = 0.4;
    edits.kinds = KWFontEditAll | KWFontEditIdentities;
    const std::string workingText = fontText(*KWEditedFont(*head, edits));
    EXPECT_EQ(fuzz::compareApplyFinding(workingText + '\0' + headText), "") << "seed " << seed;
    // The rows one at a time are really applied, not all refused.
    for (bool commit : {true, false}) {
      fuzz::KWRowByRowResult rows =
          fuzz::applyRowByRow(fuzz::readFont(workingText), fuzz::readFont(headText), commit, seed);
      EXPECT_EQ(rows.finding, "");
      EXPECT_GT(rows.applied, 0u) << "seed " << seed << (commit ? ", commit" : ", discard");
    }
  }
}

} // namespace
} // namespace kw
