// A newcomer's first run: the README's examples work as written on the demo repository, the
// demo's summary counts what `diff` lists, its hint names a program that runs, and the discard
// question says which answers it takes and how to undo.

#include "cli/KWCliRun.h"
#include "cli/KWDemoRepositoryTest.h"
#include "repository/KWGitTestSupport.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::kwcommit;
using test::kwcommitOnTerminal;
using test::Outcome;
using test::readFile;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path kReadme = fs::path(KW_FIXTURES_DIR) / ".." / ".." / "README.md";
const std::string kBuildFolder = fs::path(KW_KWCOMMIT_PATH).parent_path().string();

// The commands of each ```sh block of `markdown` whose every line runs kwcommit or git: the
// examples a reader types, as opposed to set-up (make, cmake, apt).
std::vector<std::vector<std::string>> exampleBlocks(const std::string& markdown) {
  std::vector<std::vector<std::string>> blocks;
  std::istringstream lines(markdown);
  std::string line;
  std::optional<std::vector<std::string>> block;
  while (std::getline(lines, line)) {
    if (!block && line == "```sh") {
      block.emplace();
    } else if (block && line == "```") {
      const bool examples =
          !block->empty() && std::all_of(block->begin(), block->end(), [](const std::string& l) {
            return l.starts_with("kwcommit ") || l.starts_with("git ");
          });
      if (examples)
        blocks.push_back(*block);
      block.reset();
    } else if (block && !line.empty()) {
      block->push_back(line);
    }
  }
  return blocks;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A person's shell in a fresh folder: kwcommit on PATH, a home of its own (git-setup --global
// writes there), the system's git configuration left out, output without a pager.
test::Environment personsShell(const fs::path& home) {
  return {{"PATH", kBuildFolder + ":/usr/local/bin:/usr/bin:/bin"},
          {"HOME", home.string()},
          {"XDG_CONFIG_HOME", ""},
          {"GIT_CONFIG_NOSYSTEM", "1"},
          {"GIT_PAGER", "cat"},
          {"PAGER", "cat"},
          {"NO_COLOR", "1"}};
}

// Every example block, one line after another as written, in one bash on a terminal (discard
// asks there; "yes" is typed), with the demo in a test folder instead of /tmp/kw-demo. Each line
// must succeed; `compare` tells a difference with status 1, as the README says.
TEST(KWFirstRunTest, ReadmeExamplesRunAsWrittenOnTheDemo) {
  const std::vector<std::vector<std::string>> blocks = exampleBlocks(readFile(kReadme));
  ASSERT_GE(blocks.size(), 4u) << "the README's example blocks were not found";
  ASSERT_EQ(blocks.front().front().rfind("kwcommit demo /tmp/kw-demo", 0), 0u)
      << "the first example should make the demo repository the others use";

  const fs::path scratch = test::makeTemporaryFolder();
  const fs::path work = scratch / "work", home = scratch / "home", demo = scratch / "kw-demo";
  fs::create_directories(work);
  fs::create_directories(home);
  const fs::path statuses = scratch / "statuses";
  std::string script = "exec 3>'" + statuses.string() + "'\n";
  std::vector<std::string> commands;
  for (const auto& block : blocks)
    for (const std::string& line : block) {
      commands.push_back(line);
      script += replaceAll(line, "/tmp/kw-demo", demo.string()) + "\necho \"" +
                std::to_string(commands.size() - 1) + " $?\" >&3\n";
    }
  const fs::path scriptFile = scratch / "examples.sh";
  test::writeFile(scriptFile, script);

  Outcome run =
      test::runOnTerminal({"/bin/bash", scriptFile.string()}, work, personsShell(home), "yes\n");
  std::map<size_t, int> status;
  std::istringstream recorded(readFile(statuses));
  for (size_t index; recorded >> index;)
    recorded >> status[index];
  ASSERT_EQ(status.size(), commands.size()) << run.out;
  for (size_t i = 0; i < commands.size(); ++i) {
    const bool compare = commands[i].starts_with("kwcommit compare ");
    EXPECT_TRUE(status[i] == 0 || (compare && status[i] == 1))
        << commands[i] << "\nexited with " << status[i] << "; the terminal showed:\n"
        << run.out;
  }
  EXPECT_THAT(run.out, Not(HasSubstr("kwcommit: "))) << "a command failed";

  // The commit added one commit and left the working copy's other edits pending; the discard
  // and its undo left a trace each.
  EXPECT_EQ(git(demo, {"rev-list", "--count", "HEAD"}), "2\n");
  EXPECT_EQ(git(demo, {"status", "--porcelain", "--untracked-files=no"}), " M Demo.kernwright\n");
  const Outcome discards = kwcommit({"discards", "-C", demo.string()});
  EXPECT_THAT(discards.out, ::testing::ContainsRegex("^0  .*\n.*undo of the discard.*\n1  "))
      << discards.err;
}

// The counts a line of `diff --stat` ends with: "N glyphs, N kerning pairs, N settings changed".
struct Totals {
  int glyphs = -1, pairs = -1;
};

Totals totalsOfStat(const std::string& text) {
  std::smatch match;
  Totals totals;
  if (std::regex_search(
          text, match,
          std::regex(R"((\d+) glyphs?, (\d+) kerning pairs?, \d+ settings? changed)"))) {
    totals.glyphs = std::stoi(match[1]);
    totals.pairs = std::stoi(match[2]);
  }
  return totals;
}

class KWDemoFirstRunTest : public test::KWDemoRepositoryTest {};

// The demo's own summary against the rows `diff --json` lists: one row per glyph under Dazura,
// one per kerning pair under a kerning group.
TEST_F(KWDemoFirstRunTest, DemoSummaryCountsTheRowsDiffLists) {
  folder = test::makeTemporaryFolder() / "demo";
  const Outcome demo = kwcommit({"demo", folder.string()});
  ASSERT_EQ(demo.status, 0) << demo.err;
  const Outcome listed = kwcommit(with({"diff", "Demo.kernwright", "--json"}));
  ASSERT_EQ(listed.status, 0) << listed.err;
  Totals rows{0, 0};
  const std::regex path(R"re("path": "([^"]*)")re");
  for (auto it = std::sregex_iterator(listed.out.begin(), listed.out.end(), path);
       it != std::sregex_iterator(); ++it) {
    const std::string p = (*it)[1];
    const size_t slash = p.find('/');
    if (slash == std::string::npos || p.find('/', slash + 1) != std::string::npos)
      continue; // a group, or a row below a glyph or pair
    if (p.starts_with("Dazura/"))
      ++rows.glyphs;
    else if (p.substr(0, slash).ends_with("Kerning"))
      ++rows.pairs;
  }
  ASSERT_GT(rows.glyphs, 0);
  ASSERT_GT(rows.pairs, 0);
  const Totals said = totalsOfStat(demo.out);
  EXPECT_EQ(said.glyphs, rows.glyphs) << demo.out;
  EXPECT_EQ(said.pairs, rows.pairs) << demo.out;
}

// The hint's commands run as printed, from any folder: by name when PATH finds this kwcommit,
// else by its full path (as after `make run`, with kwcommit only in the build folder).
TEST_F(KWDemoFirstRunTest, DemoHintRunsAsPrinted) {
  struct Case {
    const char* name;
    std::string path;
    bool byName;
  };
  for (const Case& c : {Case{"kwcommit on PATH", kBuildFolder + ":/usr/bin:/bin", true},
                        Case{"kwcommit not on PATH", "/usr/bin:/bin", false}}) {
    SCOPED_TRACE(c.name);
    folder = test::makeTemporaryFolder() / "demo";
    const Outcome demo = kwcommit({"demo", folder.string()}, {}, {{"PATH", c.path}});
    ASSERT_EQ(demo.status, 0) << demo.err;
    const size_t at = demo.out.find("Try: ");
    ASSERT_NE(at, std::string::npos) << demo.out;
    const std::string hint = demo.out.substr(at + 5);
    EXPECT_EQ(hint.starts_with("kwcommit status"), c.byName) << hint;
    // Each hinted line, run by a shell in another folder.
    std::istringstream lines(hint);
    int run = 0;
    for (std::string line; std::getline(lines, line);) {
      const fs::path script = test::makeTemporaryFolder() / "hint.sh";
      test::writeFile(script, line + "\n");
      const Outcome shown =
          test::runOnTerminal({"/bin/bash", script.string()}, test::makeTemporaryFolder(),
                              {{"PATH", c.path}, {"GIT_PAGER", "cat"}});
      EXPECT_EQ(shown.status, 0) << line << "\n" << shown.out;
      EXPECT_THAT(shown.out, HasSubstr("Demo.kernwright")) << line;
      ++run;
    }
    EXPECT_EQ(run, 2) << hint;
  }
}

// The question on a terminal names exactly the answers that confirm, in any case, and the
// command that undoes the discard; everything else cancels.
TEST_F(KWDemoFirstRunTest, DiscardQuestionSaysWhatItTakesAndHowToUndo) {
  struct Case {
    const char* typed;
    bool discards;
  };
  for (const Case& c : {Case{"Discard", true}, Case{"yes", true}, Case{"Y", true},
                        Case{"no", false}, Case{"", false}, Case{"discard it", false}}) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    makeDemo();
    const Outcome asked = kwcommitOnTerminal(with({"discard", "Demo.kernwright", "Dazura/G"}), {},
                                             {}, std::string(c.typed) + "\n");
    EXPECT_THAT(asked.out, HasSubstr("Type Discard, yes or y to proceed; anything else cancels"));
    EXPECT_THAT(asked.out, HasSubstr("'kwcommit undo-discard' puts them back"));
    EXPECT_THAT(asked.out, Not(HasSubstr("Undo Discard"))) << "the window's menu item";
    EXPECT_EQ(asked.status, c.discards ? 0 : 1) << asked.out;
    EXPECT_EQ(readFile(fontFile) != workingBytes, c.discards) << asked.out;
    if (c.discards) {
      const Outcome undone = kwcommit(with({"undo-discard"}));
      EXPECT_EQ(undone.status, 0) << undone.err;
      EXPECT_EQ(readFile(fontFile), workingBytes);
    }
  }
}

} // namespace
} // namespace kw
