// The command line as Git users read it: markers and summaries instead of internal texts,
// kerning rows that name their master, colour and pager only on a terminal, --stat, and any
// two revisions compared straight from the object database.

#include "cli/KWCliRun.h"
#include "repository/KWGitTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::kwcommit;
using test::kwcommitOnTerminal;
using test::Outcome;
using ::testing::HasSubstr;
using ::testing::Not;

class KWGitLikeOutputTest : public ::testing::Test {
protected:
  fs::path folder = test::makeTemporaryFolder() / "demo";

  void SetUp() override {
    Outcome demo = kwcommit({"demo", folder.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
  }

  std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      result.push_back(line);
    return result;
  }
};

TEST_F(KWGitLikeOutputTest, RowsShowTheirChangeAndNoInternalTexts) {
  Outcome diff = kwcommit({"diff", "-C", folder.string(), "Demo.kernwright"});
  ASSERT_EQ(diff.status, 0) << diff.err;
  const std::vector<std::string> rows = lines(diff.out);
  ASSERT_GT(rows.size(), 20u);
  // The header names both versions as git diff does, then "NUMBER MARKER INDENT TEXT", the
  // marker one of + - ~ or a blank for context.
  EXPECT_EQ(rows[0], "--- HEAD:Demo.kernwright");
  EXPECT_TRUE(rows[1].starts_with("+++ Demo.kernwright (working copy), rows ")) << rows[1];
  const std::regex row(R"( *[0-9]+ [-+~ ] .+)");
  for (size_t i = 2; i < rows.size(); ++i) {
    EXPECT_TRUE(std::regex_match(rows[i], row)) << rows[i];
    for (const char* internal : {"<KW", "n/a", ":  \u2192", " \u2192 \n", "KWFeature", "[change]"})
      EXPECT_THAT(rows[i], Not(HasSubstr(internal))) << rows[i];
    EXPECT_FALSE(rows[i].ends_with(": ") || rows[i].ends_with("| ")) << rows[i];
  }
  // Groups summarise what is inside them.
  EXPECT_THAT(diff.out, HasSubstr(" ~           Nodes  12 nodes: 4 removed, 8 changed\n"));
  EXPECT_THAT(diff.out, HasSubstr(" ~ Kerning  40 pairs: 17 added, 11 removed, 12 changed\n"));
  // A glyph only HEAD has is removed as a whole; a pair only the working copy has is added.
  EXPECT_THAT(diff.out, HasSubstr(" -   x  only in HEAD\n"));
  EXPECT_THAT(diff.out, HasSubstr(" +   four v (Light): -50\n"));
  // Values read old → new.
  EXPECT_THAT(diff.out, HasSubstr(" ~   T V (Light): -40 \u2192 -10\n"));

  // compare OLD NEW reads as git diff OLD NEW, in either order, each side named by its argument.
  Outcome compare = kwcommit({"compare", "HEAD:Demo.kernwright", "Demo.kernwright"}, folder);
  EXPECT_EQ(compare.status, 1) << compare.err;
  EXPECT_THAT(compare.out,
              ::testing::StartsWith("--- HEAD:Demo.kernwright\n+++ Demo.kernwright\n"));
  EXPECT_THAT(compare.out, HasSubstr("\n-   x  only in HEAD:Demo.kernwright\n"));
  EXPECT_THAT(compare.out, HasSubstr("\n~   T V (Light): -40 \u2192 -10\n"));
  Outcome reversed = kwcommit({"compare", "Demo.kernwright", "HEAD:Demo.kernwright"}, folder);
  EXPECT_EQ(reversed.status, 1) << reversed.err;
  EXPECT_THAT(reversed.out,
              ::testing::StartsWith("--- Demo.kernwright\n+++ HEAD:Demo.kernwright\n"));
  EXPECT_THAT(reversed.out, HasSubstr("\n+   x  only in HEAD:Demo.kernwright\n"));
  EXPECT_THAT(reversed.out, HasSubstr("\n~   T V (Light): -10 \u2192 -40\n"));
}

TEST_F(KWGitLikeOutputTest, KerningRowsOfTwoMastersAreToldApart) {
  // The demo changes the pair "x g" in both masters.
  Outcome diff = kwcommit({"diff", "-C", folder.string(), "Demo.kernwright"});
  EXPECT_THAT(diff.out, HasSubstr("-   x g (Light): -90\n"));
  EXPECT_THAT(diff.out, HasSubstr("-   x g (Bold): -117\n"));
  Outcome json = kwcommit({"diff", "-C", folder.string(), "Demo.kernwright", "--json"});
  EXPECT_THAT(json.out, HasSubstr("\"title\": \"x g\", \"path\": \"Kerning/x g (Light)\", "
                                  "\"left\": null, \"right\": \"-90\", \"status\": \"removed\", "
                                  "\"master\": \"Light\""));
  EXPECT_THAT(json.out, HasSubstr("\"status\": \"removed\", \"master\": \"Bold\""));
  Outcome compare =
      kwcommit({"compare", "--json", "Demo.kernwright", "HEAD:Demo.kernwright"}, folder);
  EXPECT_THAT(compare.out, HasSubstr("\"firstName\": \"x\", \"secondName\": \"g\", \"master\": "
                                     "\"Bold\""));
}

TEST_F(KWGitLikeOutputTest, StatFitsOnOneScreen) {
  Outcome stat = kwcommit({"diff", "-C", folder.string(), "Demo.kernwright", "--stat"});
  ASSERT_EQ(stat.status, 0) << stat.err;
  EXPECT_EQ(stat.out, " Font settings   | 2 changed\n"
                      " Master (Light)  | 1 changed\n"
                      " Master (Bold)   | 2 changed\n"
                      " Kerning (Light) | 3 changed, 10 added, 3 removed\n"
                      " Kerning (Bold)  | 9 changed, 7 added, 8 removed\n"
                      " Glyphs          | 4 changed, 1 removed\n"
                      " 5 glyphs, 40 kerning pairs, 5 settings changed\n");
}

TEST_F(KWGitLikeOutputTest, ColourAndPagerOnlyWhereGitUsesThem) {
  const test::Environment pager{
      {"GIT_PAGER", "echo PAGED; cat >/dev/null"}, {"NO_COLOR", ""}, {"TERM", "xterm"}};
  const std::vector<std::string> diff{"diff", "-C", folder.string(), "Demo.kernwright"};
  auto withOption = [&](const std::string& option) {
    std::vector<std::string> words = diff;
    words.push_back(option);
    return words;
  };

  // In a pipe: no colour, no pager, unless colour is asked for.
  Outcome piped = kwcommit(diff, {}, pager);
  EXPECT_THAT(piped.out, Not(HasSubstr("\033[")));
  EXPECT_THAT(piped.out, Not(HasSubstr("PAGED")));
  EXPECT_THAT(kwcommit(withOption("--color=always"), {}, pager).out, HasSubstr("\033[32m+"));
  EXPECT_EQ(kwcommit(withOption("--color=sometimes"), {}, pager).status, 2);

  // On a terminal: the pager, and colour unless NO_COLOR or --color=never says otherwise.
  Outcome terminal = kwcommitOnTerminal(diff, {}, pager);
  EXPECT_THAT(terminal.out, HasSubstr("PAGED"));
  // Progress on the terminal's stderr, erased again; never with --json.
  // Progress on the terminal's stderr says how much there is to do, and is erased again.
  EXPECT_TRUE(std::regex_search(
      terminal.out, std::regex("Comparing Demo\\.kernwright \\([0-9]+ kB\\)\\.\\.\\.\r\033\\[K")))
      << terminal.out;
  EXPECT_THAT(kwcommitOnTerminal(withOption("--json"), {}, pager).out, Not(HasSubstr("Comparing")));
  EXPECT_EQ(piped.err, "");
  Outcome direct = kwcommitOnTerminal(withOption("--no-pager"), {}, pager);
  EXPECT_THAT(direct.out, Not(HasSubstr("PAGED")));
  EXPECT_THAT(direct.out, HasSubstr("\033[32m+"));
  test::Environment noColor = pager;
  noColor[1] = {"NO_COLOR", "1"};
  EXPECT_THAT(kwcommitOnTerminal(withOption("--no-pager"), {}, noColor).out,
              Not(HasSubstr("\033[3")));
  EXPECT_THAT(kwcommitOnTerminal(withOption("--color=never"), {}, {{"GIT_PAGER", "cat"}}).out,
              Not(HasSubstr("\033[3")));
}

// Each long step's line counts as it goes: a percentage of the bytes read, or glyphs compared or
// written of the total; it is redrawn with where the step ended before it is erased. Pipes get
// none of it.
TEST_F(KWGitLikeOutputTest, ProgressCountsOnATerminalOnly) {
  const std::string kB = "\\([0-9]+ kB\\)\\.\\.\\. ";
  const std::string allGlyphs = "([0-9]+) of \\1 glyphs\r\033\\[K";
  const struct {
    std::vector<std::string> words;
    std::string line; // a regular expression
  } steps[] = {
      {{"summary", "Demo.kernwright"}, "Loading Demo\\.kernwright " + kB + "100%\r\033\\[K"},
      {{"diff", "--no-pager", "Demo.kernwright"}, "Comparing Demo\\.kernwright " + kB + allGlyphs},
      {{"commit", "Demo.kernwright", "--all", "-m", "Everything"},
       "Committing Demo\\.kernwright\\.\\.\\. " + allGlyphs},
      {{"generate", "--from", "Demo.kernwright", "-o", "Demo.kernwright"},
       "Writing Demo\\.kernwright \\([0-9]+ glyphs\\)\\.\\.\\. " + allGlyphs},
      {{"discard", "Demo.kernwright", "--all", "--yes"},
       "Discarding in Demo\\.kernwright\\.\\.\\. " + allGlyphs},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.words[0]);
    Outcome shown = kwcommitOnTerminal(step.words, folder);
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_TRUE(std::regex_search(shown.out, std::regex(step.line))) << shown.out;
  }
  for (const auto& words : {std::vector<std::string>{"summary", "Demo.kernwright"},
                            std::vector<std::string>{"diff", "Demo.kernwright"}}) {
    Outcome piped = kwcommit(words, folder);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "") << words[0];
  }
}

// Git's settings decide where the environment does not: core.pager, pager.kwcommit, color.ui
// and color.diff, as `git diff` reads them in the same repository.
TEST_F(KWGitLikeOutputTest, GitsPagerAndColourSettingsHold) {
  const std::vector<std::string> diff{"diff", "Demo.kernwright"};
  const test::Environment terminal{
      {"GIT_PAGER", ""}, {"PAGER", ""}, {"NO_COLOR", ""}, {"TERM", "xterm"}};
  const struct {
    std::vector<std::pair<std::string, std::string>> settings;
    bool paged, coloured;
  } cases[] = {
      {{{"core.pager", "echo CONFIGURED; cat"}}, true, true},
      {{{"core.pager", "echo CONFIGURED; cat"}, {"pager.kwcommit", "false"}}, false, true},
      {{{"core.pager", "cat"}, {"pager.kwcommit", "echo CONFIGURED; cat"}}, true, true},
      {{{"core.pager", "cat"}, {"color.ui", "never"}}, false, false},
      {{{"core.pager", "cat"}, {"color.ui", "never"}, {"color.diff", "auto"}}, false, true},
      {{{"core.pager", "cat"}, {"color.diff", "false"}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.settings));
    for (const char* key : {"core.pager", "pager.kwcommit", "color.ui", "color.diff"})
      test::runGit(folder, {"config", "--unset", key});
    for (const auto& [key, value] : c.settings)
      git(folder, {"config", key, value});
    Outcome shown = kwcommitOnTerminal(diff, folder, terminal);
    EXPECT_EQ(shown.out.find("CONFIGURED") != std::string::npos, c.paged) << shown.out;
    EXPECT_EQ(shown.out.find("\033[32m+") != std::string::npos, c.coloured);
  }
}

TEST_F(KWGitLikeOutputTest, AnyTwoRevisionsCompareFromTheObjectDatabase) {
  git(folder, {"tag", "v1"});
  git(folder, {"commit", "-qam", "Edit"});
  const std::string older = git(folder, {"show", "HEAD~1:Demo.kernwright"});
  const std::string newer = git(folder, {"show", "HEAD:Demo.kernwright"});
  // Nothing in the working copy differs now; the revisions are read from Git alone.
  fs::path scratch = test::makeTemporaryFolder();
  test::writeFile(scratch / "old.kernwright", older);
  test::writeFile(scratch / "new.kernwright", newer);
  Outcome files = kwcommit(
      {"compare", (scratch / "old.kernwright").string(), (scratch / "new.kernwright").string()});
  ASSERT_EQ(files.status, 1) << files.err;

  fs::create_directories(folder / "sub");
  for (const std::pair<std::vector<std::string>, fs::path>& run :
       std::vector<std::pair<std::vector<std::string>, fs::path>>{
           {{"compare", "HEAD~1:Demo.kernwright", "HEAD:Demo.kernwright"}, folder},
           {{"compare", "HEAD~1:Demo.kernwright", "Demo.kernwright"}, folder},
           {{"compare", "v1:Demo.kernwright", "HEAD:../Demo.kernwright"}, folder / "sub"}}) {
    Outcome revisions = kwcommit(run.first, run.second);
    EXPECT_EQ(revisions.status, 1) << revisions.err;
    // The same tree; the header and the rows of one side name the arguments as given.
    auto tree = [](std::string text, const std::string& older) {
      text = text.substr(text.find('\n', text.find("+++")));
      for (size_t at; (at = text.find("only in " + older)) != std::string::npos;)
        text.replace(at, 8 + older.size(), "only in OLD");
      return text;
    };
    EXPECT_EQ(tree(revisions.out, run.first[1]),
              tree(files.out, (scratch / "old.kernwright").string()))
        << run.first[1];
    EXPECT_THAT(revisions.out,
                ::testing::StartsWith("--- " + run.first[1] + "\n+++ " + run.first[2] + "\n"));
  }

  Outcome against =
      kwcommit({"diff", "-C", folder.string(), "Demo.kernwright", "--against", "HEAD~1"});
  EXPECT_EQ(against.status, 0) << against.err;
  EXPECT_THAT(against.out,
              ::testing::StartsWith("--- HEAD~1:Demo.kernwright\n+++ Demo.kernwright (working "
                                    "copy)\n"));
  EXPECT_THAT(against.out, HasSubstr("x g (Bold): -117"));
  EXPECT_EQ(kwcommit({"diff", "-C", folder.string(), "Demo.kernwright"}).out,
            "Demo.kernwright: no differences against HEAD\n");

  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"compare", "HEAD~5:Demo.kernwright", "Demo.kernwright"},
        {"compare", "HEAD:Missing.kernwright", "Demo.kernwright"},
        {"compare", "HEAD:", "Demo.kernwright"}}) {
    Outcome refused = kwcommit(bad, folder);
    EXPECT_EQ(refused.status, 2) << bad[1];
    EXPECT_THAT(refused.err, ::testing::StartsWith("kwcommit: ")) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  }
}

} // namespace
} // namespace kw
