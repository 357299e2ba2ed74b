// A commit of chosen rows writes HEAD's text with only the records the rows reach written anew.
// Git is the oracle: the committed bytes are those the whole writer gives, whether HEAD's text
// was canonical (spliced) or not (written whole), and only the chosen rows went in.

#include "cli/KWCliRun.h"
#include "repository/KWGitTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::kwcommit;
using test::Outcome;
using test::readFile;
using ::testing::HasSubstr;
using ::testing::Not;

// A demo repository whose HEAD text is made by `reformat` from the canonical one.
fs::path demoWithHEADText(const std::function<std::string(std::string)>& reformat) {
  fs::path folder = test::makeTemporaryFolder() / "demo";
  Outcome demo = kwcommit({"demo", folder.string()});
  EXPECT_EQ(demo.status, 0) << demo.err;
  const std::string working = readFile(folder / "Demo.kernwright");
  test::writeFile(folder / "Demo.kernwright",
                  reformat(git(folder, {"show", "HEAD:Demo.kernwright"})));
  git(folder, {"commit", "-q", "--allow-empty", "-am", "HEAD's text as given"});
  test::writeFile(folder / "Demo.kernwright", working);
  return folder;
}

std::string replacedEverywhere(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

TEST(KWSplicedCommitTest, CommittedBytesAreTheWholeWritersWhateverHEADsTextLooksLike) {
  const fs::path canonical = demoWithHEADText([](std::string text) { return text; });
  // Valid JSON laid out as the writer lays it out, but not its text: spliced records would
  // keep the extra spaces, so the font is written whole.
  const fs::path spaced = demoWithHEADText([](std::string text) {
    return replacedEverywhere(std::move(text), "\n      \"name\": ", "\n      \"name\":  ");
  });
  ASSERT_NE(git(spaced, {"show", "HEAD:Demo.kernwright"}),
            git(canonical, {"show", "HEAD:Demo.kernwright"}));
  for (const std::string row : {"Dazura/X", "Kerning/x g (Bold)", "Font"}) {
    SCOPED_TRACE(row);
    for (const fs::path& folder : {canonical, spaced}) {
      Outcome commit = kwcommit({"commit", "Demo.kernwright", "-m", "one row", row}, folder);
      ASSERT_EQ(commit.status, 0) << commit.err;
      EXPECT_THAT(kwcommit({"diff", "Demo.kernwright"}, folder).out, Not(HasSubstr(row)));
    }
    const std::string committed = git(canonical, {"show", "HEAD:Demo.kernwright"});
    EXPECT_EQ(git(spaced, {"show", "HEAD:Demo.kernwright"}), committed);
    // The whole writer's text: normalizing changes nothing.
    test::writeFile(canonical / "committed.kernwright", committed);
    ASSERT_EQ(
        kwcommit({"normalize", "committed.kernwright", "-o", "normalized.kernwright"}, canonical)
            .status,
        0);
    EXPECT_EQ(readFile(canonical / "normalized.kernwright"), committed);
    fs::remove(canonical / "committed.kernwright");
    fs::remove(canonical / "normalized.kernwright");
  }
}

// A discard splices the working copy's own text the same way.
TEST(KWSplicedCommitTest, DiscardedBytesAreTheWholeWritersWhateverTheWorkingCopyLooksLike) {
  const fs::path canonical = demoWithHEADText([](std::string text) { return text; });
  const fs::path spaced = demoWithHEADText([](std::string text) { return text; });
  test::writeFile(spaced / "Demo.kernwright",
                  replacedEverywhere(readFile(spaced / "Demo.kernwright"),
                                     "\n      \"name\": ", "\n      \"name\":  "));
  for (const std::string row : {"Dazura/X", "Kerning/T V (Light)", "Font"}) {
    SCOPED_TRACE(row);
    for (const fs::path& folder : {canonical, spaced}) {
      Outcome discard = kwcommit({"discard", "Demo.kernwright", row, "--yes"}, folder);
      ASSERT_EQ(discard.status, 0) << discard.err;
      EXPECT_THAT(kwcommit({"diff", "Demo.kernwright"}, folder).out, Not(HasSubstr(row)));
    }
    EXPECT_EQ(readFile(spaced / "Demo.kernwright"), readFile(canonical / "Demo.kernwright"));
  }
}

} // namespace
} // namespace kw
