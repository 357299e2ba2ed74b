// kwcommit as a Git user types it: global options before the command, --opt=value and attached
// short options, help for every command, a suggestion for a typo, --version; and the scripting
// side: status --porcelain against git's own, diff --exit-code and --quiet, JSON without
// internal texts whose row paths the row-taking commands accept.

#include "cli/KWCliRun.h"
#include "repository/KWGitTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::kwcommit;
using test::Outcome;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Each test gets a fresh demo repository of its own.
class KWGitHabitsTest : public ::testing::Test {
protected:
  fs::path folder = test::makeTemporaryFolder() / "demo";

  void SetUp() override {
    Outcome demo = kwcommit({"demo", folder.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
  }
};

// The listing with -C after the command is the reference; every other way of writing the same
// request must print exactly the same bytes and exit 0.
TEST_F(KWGitHabitsTest, OptionsAreWrittenAsInGit) {
  const std::string dir = folder.string();
  const std::string listing = kwcommit({"diff", "-C", dir, "Demo.kernwright"}).out;
  ASSERT_THAT(listing, HasSubstr("rows "));
  // The cases are: -C before the command; two -C options where the second, relative one is taken
  // from the first, as git does; --no-pager and --color=never before the command; "--" before the
  // path; and --no-color after it.
  const struct {
    std::vector<std::string> words;
    fs::path where;
  } sameListing[] = {
      {{"-C", dir, "diff", "Demo.kernwright"}, {}},
      {{"-C", folder.parent_path().string(), "-C", "demo", "diff", "Demo.kernwright"}, {}},
      {{"--no-pager", "-C", dir, "--color=never", "diff", "Demo.kernwright"}, {}},
      {{"diff", "--color=never", "--", "Demo.kernwright"}, folder},
      {{"diff", "Demo.kernwright", "--no-color"}, folder},
  };
  for (const auto& c : sameListing) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    Outcome r = kwcommit(c.words, c.where);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, listing);
  }

  // "--opt=value" and attached short options reach the command: commits with their messages.
  for (const std::vector<std::string>& commit :
       {std::vector<std::string>{"-C", dir, "commit", "-mAttached", "Demo.kernwright", "Font"},
        {"commit", "-C" + dir, "--message=Long form", "Demo.kernwright", "Dazura/X"}}) {
    // The first commit takes the whole font with an attached -m and the second takes one row with
    // --message=. git log lists the newest first, hence "Long form" before "Attached".
    Outcome r = kwcommit(commit);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  EXPECT_EQ(git(folder, {"log", "--format=%s", "-2"}), "Long form\nAttached\n");
}

TEST_F(KWGitHabitsTest, HelpVersionAndTypos) {
  Outcome version = kwcommit({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.out, StartsWith("kwcommit version "));

  // Both ways to ask show the command's full options.
  for (const std::vector<std::string>& ask : {std::vector<std::string>{"help", "commit"},
                                              {"commit", "--help"},
                                              {"commit", "-h"},
                                              {"-C", "/nonexistent", "commit", "--help"}}) {
    // Help must succeed even when -C names a folder that does not exist.
    Outcome help = kwcommit(ask);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_THAT(help.out, StartsWith("usage: kwcommit commit "));
    // Each way of asking must list the command's own options and the global -C DIR.
    for (const char* option : {"-m, --message MESSAGE", "-F, --file FILE", "--no-verify", "-C DIR"})
      EXPECT_THAT(help.out, HasSubstr(option));
  }

  const struct {
    const char* typed;
    const char* suggestion;
  } typos[] = {{"stauts", "\n\tstatus"}, {"comit", "\n\tcommit"}, {"dif", "\n\tdiff"}};
  // An unknown command exits 2 with a git-style message, and the nearest command is suggested on a
  // tab-indented line.
  for (const auto& typo : typos) {
    Outcome r = kwcommit({typo.typed, "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, StartsWith(std::string("kwcommit: '") + typo.typed +
                                  "' is not a kwcommit command. See 'kwcommit --help'."));
    EXPECT_THAT(r.err, HasSubstr(typo.suggestion));
  }
  // Asking for help on an unknown command is refused the same way.
  EXPECT_EQ(kwcommit({"help", "stauts"}).status, 2);
}

// Every command is described in the overview, the manual page and the completion, each option
// of it in its help and the completion; all of them come from one table.
TEST_F(KWGitHabitsTest, HelpManualAndCompletionNameEveryCommand) {
  const std::string overview = kwcommit({"--help"}).out;
  const std::string manual = kwcommit({"--generate=manual"}).out;
  const std::string completion = kwcommit({"--generate=bash-completion"}).out;
  std::set<std::string> commands;
  const std::regex commandLine(R"(^  ([a-z-]+)( .*)?$)");
  // Command names are taken from the overview lines above "global options" that are two spaces, a
  // lowercase name with hyphens, then optional text; "  status  ..." yields "status".
  std::istringstream lines(overview.substr(0, overview.find("global options")));
  for (std::string line; std::getline(lines, line);)
    if (std::smatch m; std::regex_match(line, m, commandLine))
      commands.insert(m[1]);
  ASSERT_GE(commands.size(), 16u) << overview;
  for (const char* expected : {"stage", "preview", "report", "diff-driver", "status"})
    EXPECT_TRUE(commands.count(expected)) << expected;
  // Escapes every hyphen as in manual page source, so "diff-driver" is looked for as
  // "diff\-driver" after ".SS ".
  auto roff = [](std::string text) {
    std::string out;
    for (char c : text)
      out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    EXPECT_THAT(manual, HasSubstr(".SS " + roff(command)));
    // A case label of the completion's command switch, indented four spaces.
    EXPECT_THAT(completion, HasSubstr("    " + command + ")\n"));
    const std::string help = kwcommit({command, "--help"}).out;
    // Each long option in the command's help is offered by the completion.
    const std::regex option(R"(  (-[a-zA-Z], )?(--[a-z-]+))");
    std::istringstream helpLines(help.substr(0, help.find("global options:")));
    for (std::string line; std::getline(helpLines, line);)
      if (std::smatch m; std::regex_search(line, m, option) && line.starts_with("  -"))
        EXPECT_THAT(completion, HasSubstr(std::string(m[2]))) << line;
  }
  EXPECT_THAT(completion, HasSubstr("__kwcommit_revisions; return ;;")); // --against REV
  EXPECT_THAT(completion, HasSubstr("__kwcommit_rows \"${arguments[0]}\""));
  const fs::path script = test::makeTemporaryFolder() / "kwcommit";
  test::writeFile(script, completion);
  // bash -n parses the generated script without running it, and std::system yields 0 only if it
  // parses.
  EXPECT_EQ(std::system(("bash -n '" + script.string() + "'").c_str()), 0);
}

// The porcelain output must match git's byte for byte, for every state that is set up here.
TEST_F(KWGitHabitsTest, PorcelainStatusIsGits) {
  // Every kind of state at once: unstaged and staged edits, a staged rename, a new file, an
  // untracked one in a folder, a deletion, and a file staged then edited again.
  test::writeFile(folder / "notes.txt", "one\n");
  test::writeFile(folder / "moved.txt", "a longer text that stays the same\n");
  git(folder, {"add", "notes.txt", "moved.txt"});
  git(folder, {"commit", "-qm", "Texts"});
  git(folder, {"mv", "moved.txt", "renamed.txt"});
  test::writeFile(folder / "notes.txt", "two\n");
  git(folder, {"add", "notes.txt"});
  test::writeFile(folder / "notes.txt", "three\n");
  test::writeFile(folder / "added.txt", "new\n");
  git(folder, {"add", "added.txt"});
  test::writeFile(folder / "sub" / "untracked b.txt", "?\n");
  // Removing the font from the index only makes it a staged deletion while the file stays on disk,
  // so it also shows as untracked.
  git(folder, {"rm", "-q", "--cached", "Demo.kernwright"});
  Outcome mine = kwcommit({"status", "--porcelain"}, folder);
  ASSERT_EQ(mine.status, 0) << mine.err;
  EXPECT_EQ(mine.out, git(folder, {"status", "--porcelain"}));

  // A conflict.
  const fs::path repo = test::makeGitRepository();
  test::writeFile(repo / "f.txt", "base\n");
  git(repo, {"add", "f.txt"});
  git(repo, {"commit", "-qm", "base"});
  git(repo, {"checkout", "-qb", "other"});
  test::writeFile(repo / "f.txt", "other\n");
  git(repo, {"commit", "-qam", "other"});
  git(repo, {"checkout", "-q", "main"});
  test::writeFile(repo / "f.txt", "main\n");
  git(repo, {"commit", "-qam", "main"});
  test::runGit(repo, {"merge", "-q", "other"});
  Outcome conflicted = kwcommit({"status", "--porcelain"}, repo);
  EXPECT_EQ(conflicted.out, "UU f.txt\n");
  EXPECT_EQ(conflicted.out, git(repo, {"status", "--porcelain"}));
}

// A plain diff exits 0 even with differences. --exit-code makes it 1 and still prints, --quiet
// exits 1 and prints nothing, and --json does not change the status.
TEST_F(KWGitHabitsTest, DiffExitCodeAndQuiet) {
  const struct {
    std::vector<std::string> options;
    int status;
    bool printed;
  } cases[] = {
      {{}, 0, true},
      {{"--exit-code"}, 1, true},
      {{"--quiet"}, 1, false},
      {{"--exit-code", "--json"}, 1, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words{"diff", "Demo.kernwright"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(::testing::PrintToString(words));
    Outcome r = kwcommit(words, folder);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(!r.out.empty(), c.printed);
  }
  // With every change discarded there is no difference, so both options give 0.
  ASSERT_EQ(kwcommit({"discard", "Demo.kernwright", "--all", "--yes"}, folder).status, 0);
  EXPECT_EQ(kwcommit({"diff", "--quiet", "Demo.kernwright"}, folder).status, 0);
  EXPECT_EQ(kwcommit({"diff", "--exit-code", "Demo.kernwright"}, folder).status, 0);
}

TEST_F(KWGitHabitsTest, JsonRowsHaveUniquePathsTheCommandsAccept) {
  Outcome json = kwcommit({"diff", "Demo.kernwright", "--json"}, folder);
  ASSERT_EQ(json.status, 0) << json.err;
  // The JSON must carry no internal placeholder or type texts.
  EXPECT_THAT(json.out, Not(HasSubstr("[not set]")));
  EXPECT_THAT(json.out, Not(HasSubstr("<KW")));
  EXPECT_THAT(json.out, HasSubstr("\"path\": \"Kerning/x g (Bold)\", \"left\": null, \"right\": "
                                  "\"-117\", \"status\": \"removed\""));
  // Every path match is counted while the set drops duplicates, so equal sizes mean no two rows
  // share a path.
  const std::regex pathField("\"path\": \"([^\"]*)\"");
  std::set<std::string> paths;
  size_t rows = 0;
  for (auto it = std::sregex_iterator(json.out.begin(), json.out.end(), pathField);
       it != std::sregex_iterator(); ++it, ++rows)
    paths.insert((*it)[1]);
  EXPECT_GT(rows, 20u);
  EXPECT_EQ(paths.size(), rows) << "row paths are not unique";

  // The plain title path names both masters' pairs and is refused; the listed path is one row.
  Outcome ambiguous = kwcommit({"commit", "-m", "x", "Demo.kernwright", "Kerning/x g"}, folder);
  EXPECT_NE(ambiguous.status, 0);
  EXPECT_THAT(ambiguous.err, HasSubstr("names rows"));
  Outcome commit =
      kwcommit({"commit", "-m", "Bold x g", "Demo.kernwright", "Kerning/x g (Bold)"}, folder);
  ASSERT_EQ(commit.status, 0) << commit.err;
  // After committing, the Bold row no longer differs from HEAD while the Light one still does.
  const std::string after = kwcommit({"diff", "Demo.kernwright"}, folder).out;
  EXPECT_THAT(after, Not(HasSubstr("x g (Bold)")));
  EXPECT_THAT(after, HasSubstr("x g (Light)"));

  // compare --json names the versions and gives every node the same kind of path.
  Outcome compare =
      kwcommit({"compare", "--json", "HEAD~1:Demo.kernwright", "Demo.kernwright"}, folder);
  // compare exits 1 because the two versions differ.
  EXPECT_EQ(compare.status, 1) << compare.err;
  EXPECT_THAT(compare.out, StartsWith("{\"old\": \"HEAD~1:Demo.kernwright\", \"new\": "
                                      "\"Demo.kernwright\", \"differences\": ["));
  EXPECT_THAT(compare.out, HasSubstr("\"path\": \"Kerning/x g (Light)\""));
  EXPECT_THAT(compare.out, Not(HasSubstr("[not set]")));
}

} // namespace
} // namespace kw
