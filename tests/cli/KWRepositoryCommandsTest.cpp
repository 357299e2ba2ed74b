// status, diff, commit, discard and demo of the built kwcommit on real repositories, checked
// with git and with an in-process comparison of the versions before and after.

#include "difference/KWCompareFonts.h"
#include "model/KWFont.h"
#include "repository/KWGitTestSupport.h"
#include "workflow/KWDifferenceRows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <simdjson.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::readFile;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs kwcommit without a shell, stdin from /dev/null (so never a terminal).
Outcome kwcommit(const std::vector<std::string>& arguments) {
  fs::path folder = test::makeTemporaryFolder();
  fs::path outFile = folder / "out", errFile = folder / "err";
  std::vector<std::string> words{KW_KWCOMMIT_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(outFile), readFile(errFile)};
}

std::shared_ptr<KWFont> fontFromBytes(const std::string& bytes) {
  fs::path file = test::makeTemporaryFolder() / "Font.kernwright";
  test::writeFile(file, bytes);
  KWError error;
  auto font = KWFont::initWithURL(file.string(), &error);
  EXPECT_TRUE(font) << error.message();
  return font;
}

using RowSet = std::set<std::tuple<std::string, std::string, std::string>>;

RowSet rowSet(const KWDifferenceRows& rows, const std::string& under = "") {
  RowSet set;
  for (const KWDifferenceRow& row : rows.rows())
    if (under.empty() || row.titlePath == under || row.titlePath.starts_with(under + "/"))
      set.emplace(row.titlePath, row.node->leftValueDisplayString().value_or(""),
                  row.node->rightValueDisplayString().value_or(""));
  return set;
}

// The differences between two versions, left against right.
KWDifferenceList compare(const std::string& leftBytes, const std::string& rightBytes) {
  auto left = fontFromBytes(leftBytes), right = fontFromBytes(rightBytes);
  return KWCompareFonts::compareFont(*left, *right, left->fontMasters(), right->fontMasters(),
                                     nullptr);
}

// Drops the ancestors' own rows: only the chosen subtree counts as changed.
RowSet withoutAncestors(RowSet set, const std::string& path) {
  for (auto it = set.begin(); it != set.end();)
    if (path.starts_with(std::get<0>(*it) + "/"))
      it = set.erase(it);
    else
      ++it;
  return set;
}

} // namespace

class KWRepositoryCommandsTest : public ::testing::Test {
protected:
  fs::path parent = test::makeTemporaryFolder();
  fs::path folder = parent / "demo";
  fs::path fontFile = folder / "Demo.kernwright";
  std::string headBytes, workingBytes;

  void SetUp() override {
    Outcome demo = kwcommit({"demo", folder.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
    headBytes = git(folder, {"show", "HEAD:Demo.kernwright"});
    workingBytes = readFile(fontFile);
  }

  // A glyph row of the current diff, as the user would pick it.
  const KWDifferenceRow* firstGlyphRow(const KWDifferenceRows& rows) {
    for (const KWDifferenceRow& row : rows.rows())
      if (row.depth == 1 && row.titlePath.starts_with("Dazura/"))
        return &row;
    return nullptr;
  }
};

TEST_F(KWRepositoryCommandsTest, DemoCommitsAFontWithALocalIdentityAndLeavesEdits) {
  EXPECT_EQ(git(folder, {"log", "--format=%an|%ae|%s"}),
            "Kernwright Demo|demo@kernwright.invalid|Add the demo font\n");
  EXPECT_EQ(git(folder, {"config", "--local", "user.name"}), "Kernwright Demo\n");
  EXPECT_NE(test::runGit(folder, {"config", "--global", "user.name"}).status, 0);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), " M Demo.kernwright\n");
  EXPECT_NE(headBytes, workingBytes);

  Outcome status = kwcommit({"status", "-C", folder.string()});
  EXPECT_EQ(status.status, 0);
  EXPECT_EQ(status.out, "M  Demo.kernwright\n");

  // A second demo into the same folder refuses and loses nothing.
  Outcome again = kwcommit({"demo", folder.string()});
  EXPECT_NE(again.status, 0);
  EXPECT_EQ(std::count(again.err.begin(), again.err.end(), '\n'), 1);
  EXPECT_EQ(readFile(fontFile), workingBytes);
}

TEST_F(KWRepositoryCommandsTest, DiffRowsMatchTheComparisonAndTheJson) {
  Outcome text = kwcommit({"diff", "-C", folder.string(), "Demo.kernwright"});
  ASSERT_EQ(text.status, 0) << text.err;
  KWDifferenceRows rows(compare(workingBytes, headBytes));
  ASSERT_FALSE(rows.rows().empty());
  // A header line, then one line per row.
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), rows.rows().size() + 1);
  EXPECT_EQ(kwcommit({"diff", "-C", folder.string(), "Demo.kernwright"}).out, text.out);

  Outcome json = kwcommit({"diff", "-C", folder.string(), "Demo.kernwright", "--json"});
  ASSERT_EQ(json.status, 0);
  simdjson::dom::parser parser;
  simdjson::dom::element doc = parser.parse(json.out);
  simdjson::dom::array jsonRows = doc["rows"].get_array();
  ASSERT_EQ(jsonRows.size(), rows.rows().size());
  size_t i = 0;
  for (simdjson::dom::element row : jsonRows) {
    EXPECT_EQ(uint64_t(row["row"]), rows.rows()[i].number);
    EXPECT_EQ(std::string_view(row["path"]), rows.rows()[i].titlePath);
    ++i;
  }
}

TEST_F(KWRepositoryCommandsTest, CommitOfOneRowChangesHeadByExactlyThatRow) {
  KWDifferenceRows before(compare(workingBytes, headBytes));
  const KWDifferenceRow* chosen = firstGlyphRow(before);
  ASSERT_TRUE(chosen);
  Outcome commit = kwcommit(
      {"commit", "-C", folder.string(), "Demo.kernwright", "-m", "One glyph", chosen->titlePath});
  ASSERT_EQ(commit.status, 0) << commit.err;
  EXPECT_EQ(readFile(fontFile), workingBytes);
  std::string newHead = git(folder, {"show", "HEAD:Demo.kernwright"});

  // New HEAD against old HEAD: the chosen glyph's differences and nothing else.
  KWDifferenceRows committed(compare(newHead, headBytes));
  EXPECT_EQ(withoutAncestors(rowSet(committed), chosen->titlePath),
            rowSet(before, chosen->titlePath));
  // Working copy against new HEAD: everything that was not chosen.
  RowSet remaining = rowSet(KWDifferenceRows(compare(workingBytes, newHead)));
  RowSet expected = rowSet(before);
  for (const auto& row : rowSet(before, chosen->titlePath))
    expected.erase(row);
  EXPECT_EQ(withoutAncestors(remaining, chosen->titlePath),
            withoutAncestors(expected, chosen->titlePath));
}

TEST_F(KWRepositoryCommandsTest, CommitOfEverythingLeavesGitClean) {
  Outcome commit =
      kwcommit({"commit", "-C", folder.string(), "Demo.kernwright", "-m", "All", "--all"});
  ASSERT_EQ(commit.status, 0) << commit.err;
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
  EXPECT_EQ(git(folder, {"show", "HEAD:Demo.kernwright"}), workingBytes);
}

TEST_F(KWRepositoryCommandsTest, DiscardOfOneRowChangesWorkingCopyByExactlyThatRow) {
  KWDifferenceRows before(compare(workingBytes, headBytes));
  const KWDifferenceRow* chosen = firstGlyphRow(before);
  ASSERT_TRUE(chosen);
  const std::string number = std::to_string(chosen->number);

  Outcome refused = kwcommit({"discard", "-C", folder.string(), "Demo.kernwright", number});
  EXPECT_NE(refused.status, 0);
  EXPECT_EQ(readFile(fontFile), workingBytes);

  Outcome discard =
      kwcommit({"discard", "-C", folder.string(), "Demo.kernwright", number, "--yes"});
  ASSERT_EQ(discard.status, 0) << discard.err;
  EXPECT_EQ(git(folder, {"show", "HEAD:Demo.kernwright"}), headBytes);
  std::string newWorking = readFile(fontFile);
  // Old working copy against the new one: exactly the chosen differences, left values kept.
  KWDifferenceRows discarded(compare(workingBytes, newWorking));
  EXPECT_EQ(withoutAncestors(rowSet(discarded), chosen->titlePath),
            rowSet(before, chosen->titlePath));
}

TEST_F(KWRepositoryCommandsTest, DiscardOfEverythingRestoresHead) {
  Outcome discard =
      kwcommit({"discard", "-C", folder.string(), "Demo.kernwright", "--all", "--yes"});
  ASSERT_EQ(discard.status, 0) << discard.err;
  EXPECT_EQ(readFile(fontFile), headBytes);
}

TEST_F(KWRepositoryCommandsTest, FailuresAreOneLineAndChangeNothing) {
  test::writeFile(folder / "New.kernwright", workingBytes);
  test::writeFile(folder / "notes.txt", "text\n");
  const std::string head = git(folder, {"rev-parse", "HEAD"});
  const std::string dir = folder.string();
  const std::vector<std::vector<std::string>> cases = {
      {"commit", "-C", dir, "New.kernwright", "-m", "new", "--all"}, // no HEAD version
      {"commit", "-C", dir, "notes.txt", "-m", "text", "--all"},     // not a font
      {"commit", "-C", dir, "Demo.kernwright", "-m", "x", "99999"},  // no such row
      {"commit", "-C", dir, "Demo.kernwright", "-m", "", "--all"},   // empty message
      {"commit", "-C", dir, "Demo.kernwright", "--all"},             // no message
      {"commit", "-C", dir, "../outside.kernwright", "-m", "x", "--all"},
      {"discard", "-C", dir, "Demo.kernwright", "--all"}, // no terminal, no --yes
      {"status", "-C", parent.string()},                  // not a repository
      {"diff", "-C", dir, "Missing.kernwright"},
  };
  for (const auto& arguments : cases) {
    Outcome outcome = kwcommit(arguments);
    SCOPED_TRACE(arguments[0] + " " + arguments.back());
    EXPECT_NE(outcome.status, 0);
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_TRUE(outcome.err.starts_with("kwcommit: ")) << outcome.err;
  }
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), head);
  EXPECT_EQ(readFile(fontFile), workingBytes);
  EXPECT_EQ(readFile(folder / "New.kernwright"), workingBytes);
}

} // namespace kw
