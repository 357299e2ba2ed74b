// status, diff, commit, discard and demo of the built kwcommit on real repositories, checked
// with git and with an in-process comparison of the versions before and after.

#include "cli/KWCliRun.h"
#include "difference/KWCompareFonts.h"
#include "model/KWFont.h"
#include "repository/KWGitTestSupport.h"
#include "workflow/KWDifferenceRows.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <simdjson.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::readFile;

using test::kwcommit;
using test::Outcome;

// Runs the built kwcommit on a demo repository and on repositories holding a generated font. Each
// command's effect is checked with git and with an in-process comparison of the font versions.
// fontFromBytes writes bytes to a fresh temporary file so the path-based loader can open them, and
// records a failed load without stopping. compare turns two versions into a difference list, and
// rowSet reduces its rows to (title path, left value, right value) triples, so a commit or discard
// can be checked as changing exactly the chosen subtree. Other tests race a discard against
// another writer, fill a small tmpfs, hold lock files and feed a pipe through process
// substitution.
std::shared_ptr<KWFont> fontFromBytes(const std::string& bytes) {
  fs::path file = test::makeTemporaryFolder() / "Font.kernwright";
  test::writeFile(file, bytes);
  KWError error;
  auto font = KWFont::initWithURL(file.string(), &error);
  EXPECT_TRUE(font) << error.message();
  return font;
}

using RowSet = std::set<std::tuple<std::string, std::string, std::string>>;

// Keeps every row when under is empty; otherwise keeps under itself and rows below it. "Dazura/m"
// keeps "Dazura/m" and "Dazura/m/..." but not "Dazura/mm". Missing display values count as "", and
// the set makes the comparison independent of row order.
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
  // Both versions are loaded from temporary files; left is the first argument and right the
  // second, with each font's own masters.
  auto left = fontFromBytes(leftBytes), right = fontFromBytes(rightBytes);
  return KWCompareFonts::compareFont(*left, *right, left->fontMasters(), right->fontMasters(),
                                     nullptr);
}

// Drops the ancestors' own rows: only the chosen subtree counts as changed.
RowSet withoutAncestors(RowSet set, const std::string& path) {
  // erase returns the next element, so the iterator is advanced only when nothing was removed.
  for (auto it = set.begin(); it != set.end();)
    if (path.starts_with(std::get<0>(*it) + "/"))
      it = set.erase(it);
    else
      ++it;
  return set;
}

} // namespace

// Each test starts from a fresh demo repository, with HEAD's and the working copy's font bytes
// read once in SetUp.
class KWRepositoryCommandsTest : public ::testing::Test {
protected:
  // The parent is kept separately: it is not a repository, and tests put a symbolic link beside
  // the demo folder in it.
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
  // The demo sets its identity only in the repository, so reading the global name fails.
  EXPECT_NE(test::runGit(folder, {"config", "--global", "user.name"}).status, 0);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), " M Demo.kernwright\n");
  EXPECT_NE(headBytes, workingBytes);

  Outcome status = kwcommit({"status", "-C", folder.string()});
  EXPECT_EQ(status.status, 0);
  EXPECT_EQ(status.out, "M  Demo.kernwright\n");

  // A second demo into the same folder refuses and loses nothing.
  Outcome again = kwcommit({"demo", folder.string()});
  EXPECT_NE(again.status, 0);
  // The refusal is a single line of error text, and the edited working copy is untouched.
  EXPECT_EQ(std::count(again.err.begin(), again.err.end(), '\n'), 1);
  EXPECT_EQ(readFile(fontFile), workingBytes);
}

TEST_F(KWRepositoryCommandsTest, DiffRowsMatchTheComparisonAndTheJson) {
  Outcome text = kwcommit({"diff", "-C", folder.string(), "Demo.kernwright"});
  ASSERT_EQ(text.status, 0) << text.err;
  // Left is the working copy and right is HEAD, the same orientation the diff command lists.
  KWDifferenceRows rows(compare(workingBytes, headBytes));
  ASSERT_FALSE(rows.rows().empty());
  // Two header lines, then one line per row.
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), rows.rows().size() + 2);
  // A second run prints the same text, so the listing is stable.
  EXPECT_EQ(kwcommit({"diff", "-C", folder.string(), "Demo.kernwright"}).out, text.out);

  Outcome json = kwcommit({"diff", "-C", folder.string(), "Demo.kernwright", "--json"});
  ASSERT_EQ(json.status, 0);
  simdjson::dom::parser parser;
  simdjson::dom::element doc = parser.parse(json.out);
  simdjson::dom::array jsonRows = doc["rows"].get_array();
  ASSERT_EQ(jsonRows.size(), rows.rows().size());
  size_t i = 0;
  for (simdjson::dom::element row : jsonRows) {
    // The JSON rows carry the same numbers and paths in the same order as the in-process rows.
    EXPECT_EQ(uint64_t(row["row"]), rows.rows()[i].number);
    EXPECT_EQ(std::string_view(row["path"]), rows.rows()[i].path);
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
  // Committing a row changes HEAD only; the working file keeps every edit.
  EXPECT_EQ(readFile(fontFile), workingBytes);
  std::string newHead = git(folder, {"show", "HEAD:Demo.kernwright"});

  // New HEAD against old HEAD: the chosen glyph's differences and nothing else.
  KWDifferenceRows committed(compare(newHead, headBytes));
  // Ancestor rows are dropped, since a parent row's values depend on more than the chosen glyph.
  EXPECT_EQ(withoutAncestors(rowSet(committed), chosen->titlePath),
            rowSet(before, chosen->titlePath));
  // Working copy against new HEAD: everything that was not chosen.
  RowSet remaining = rowSet(KWDifferenceRows(compare(workingBytes, newHead)));
  // The rows expected to remain are all earlier rows minus the chosen subtree.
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
  // Committing every row leaves git with nothing modified.
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
  EXPECT_EQ(git(folder, {"show", "HEAD:Demo.kernwright"}), workingBytes);
}

TEST_F(KWRepositoryCommandsTest, DiscardOfOneRowChangesWorkingCopyByExactlyThatRow) {
  KWDifferenceRows before(compare(workingBytes, headBytes));
  const KWDifferenceRow* chosen = firstGlyphRow(before);
  ASSERT_TRUE(chosen);
  const std::string number = std::to_string(chosen->number);
  // The numbers must be listed by a diff first; numbered rows refer to the latest listing.
  ASSERT_EQ(kwcommit({"diff", "-C", folder.string(), "Demo.kernwright"}).status, 0);

  // Without --yes and without a terminal, the discard is refused and the file stays as it was.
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
  // An untracked font with no HEAD version, and a tracked-nowhere text file that is not a font,
  // give cases that must fail.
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
    // Each failure prints exactly one line on standard error, prefixed with the program name.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_TRUE(outcome.err.starts_with("kwcommit: ")) << outcome.err;
  }
  // None of the failures moved HEAD or changed either font file.
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), head);
  EXPECT_EQ(readFile(fontFile), workingBytes);
  EXPECT_EQ(readFile(folder / "New.kernwright"), workingBytes);
}

TEST_F(KWRepositoryCommandsTest, NumberedRowsReferToExactlyTheRowsDiffListed) {
  const std::string dir = folder.string();
  KWDifferenceRows rows(compare(workingBytes, headBytes));
  const KWDifferenceRow* chosen = firstGlyphRow(rows);
  ASSERT_TRUE(chosen);
  const std::string number = std::to_string(chosen->number);
  const std::string before = test::repositoryState(folder);

  // Without a listing a number is a guess.
  Outcome unlisted = kwcommit({"commit", "-C", dir, "Demo.kernwright", "-m", "x", number});
  EXPECT_NE(unlisted.status, 0);
  EXPECT_THAT(unlisted.err, ::testing::HasSubstr("list them first"));

  // The listing's fingerprint is printed; an edit of the working copy (here a discard of
  // another row, named by its title path) makes the numbers stale.
  Outcome listed = kwcommit({"diff", "-C", dir, "Demo.kernwright"});
  ASSERT_EQ(listed.status, 0);
  EXPECT_THAT(listed.out, ::testing::HasSubstr("\n+++ Demo.kernwright (working copy), rows "));
  const KWDifferenceRow* other = nullptr;
  // other ends as the last matching glyph row other than the chosen one.
  for (const KWDifferenceRow& row : rows.rows())
    if (row.depth == 1 && row.titlePath.starts_with("Dazura/") && row.number != chosen->number)
      other = &row;
  ASSERT_TRUE(other);
  // A title path needs no listing, and this discard edits the working copy, which makes the
  // earlier listing's numbers stale.
  ASSERT_EQ(kwcommit({"discard", "-C", dir, "Demo.kernwright", other->titlePath, "--yes"}).status,
            0);
  const std::string afterDiscard = test::repositoryState(folder);
  const std::string discardedBytes = readFile(fontFile);
  // Both a commit and a discard by the stale number must refuse with the one-line hint to list
  // again.
  for (const std::vector<std::string>& stale :
       {std::vector<std::string>{"commit", "-C", dir, "Demo.kernwright", "-m", "x", number},
        std::vector<std::string>{"discard", "-C", dir, "Demo.kernwright", number, "--yes"}}) {
    Outcome refused = kwcommit(stale);
    SCOPED_TRACE(stale[0]);
    EXPECT_NE(refused.status, 0);
    EXPECT_THAT(refused.err, ::testing::HasSubstr("List the rows again with 'kwcommit diff"));
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1);
  }
  EXPECT_EQ(test::repositoryState(folder), afterDiscard);
  EXPECT_EQ(readFile(fontFile), discardedBytes);
  // The earlier discard did change the repository, so the unchanged state above comes from the
  // refusals.
  EXPECT_NE(afterDiscard, before);

  // Listed again, the numbers are those of the new rows.
  ASSERT_EQ(kwcommit({"diff", "-C", dir, "Demo.kernwright"}).status, 0);
  // The fresh numbering is computed in process from the discarded bytes, to find the chosen row's
  // new number.
  KWDifferenceRows now(compare(discardedBytes, headBytes));
  std::string current;
  for (const KWDifferenceRow& row : now.rows())
    if (row.titlePath == chosen->titlePath)
      current = std::to_string(row.number);
  ASSERT_FALSE(current.empty());
  Outcome commit = kwcommit({"commit", "-C", dir, "Demo.kernwright", "-m", "Glyph", current});
  ASSERT_EQ(commit.status, 0) << commit.err;
  // A new HEAD version makes the listing stale as well.
  Outcome afterCommit = kwcommit({"commit", "-C", dir, "Demo.kernwright", "-m", "Again", "1"});
  EXPECT_THAT(afterCommit.err, ::testing::HasSubstr("changed since"));
}

TEST_F(KWRepositoryCommandsTest, CommitNamesTheOtherStagedPathsItRecorded) {
  test::writeFile(folder / "notes.txt", "notes\n");
  git(folder, {"add", "notes.txt"});
  Outcome commit =
      kwcommit({"commit", "-C", folder.string(), "Demo.kernwright", "-m", "All", "--all"});
  ASSERT_EQ(commit.status, 0) << commit.err;
  // A path staged earlier with git add goes into the same commit and is named in the output.
  EXPECT_THAT(commit.out, ::testing::EndsWith("Also committed, staged earlier:\n  notes.txt\n"));
  EXPECT_EQ(git(folder, {"diff", "--name-only", "HEAD~1", "HEAD"}), "Demo.kernwright\nnotes.txt\n");
}

TEST_F(KWRepositoryCommandsTest, FindsTheRepositoryFromASubfolderAndThroughASymbolicLink) {
  fs::create_directories(folder / "sub/deeper");
  Outcome fromRoot = kwcommit({"diff", "Demo.kernwright"}, folder);
  ASSERT_EQ(fromRoot.status, 0) << fromRoot.err;
  // The font is named relative to a nested subfolder, and the repository is found from there.
  Outcome fromSub = kwcommit({"diff", "../../Demo.kernwright"}, folder / "sub/deeper");
  ASSERT_EQ(fromSub.status, 0) << fromSub.err;
  EXPECT_EQ(fromSub.out, fromRoot.out);
  EXPECT_EQ(kwcommit({"status"}, folder / "sub").out, "M  Demo.kernwright\n");

  const fs::path link = parent / "link";
  fs::create_directory_symlink(folder, link);
  Outcome throughLink =
      kwcommit({"diff", "-C", link.string(), (link / "Demo.kernwright").string()});
  ASSERT_EQ(throughLink.status, 0) << throughLink.err;
  EXPECT_EQ(throughLink.out, fromRoot.out);
  // The same name in the parent folder, outside the repository, fails even when -C goes through
  // the link.
  EXPECT_NE(kwcommit({"diff", "-C", link.string(), (parent / "Demo.kernwright").string()}).status,
            0);
}

TEST_F(KWRepositoryCommandsTest, LogLinesReachStandardErrorOnlyWithV) {
  Outcome quiet = kwcommit({"status", "-C", folder.string()});
  EXPECT_EQ(quiet.err, "");
  // -v is accepted both before the command and after its arguments; it adds log lines on standard
  // error only.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-v", "status", "-C", folder.string()},
        std::vector<std::string>{"status", "-C", folder.string(), "-v"}}) {
    Outcome verbose = kwcommit(arguments);
    EXPECT_EQ(verbose.out, quiet.out);
    EXPECT_THAT(verbose.err, ::testing::HasSubstr("+[KWRepositoryTreeBuilder"));
  }
}

TEST_F(KWRepositoryCommandsTest, AFailingHookShowsItsOutputAndChangesNothing) {
  test::writeHook(folder, "pre-commit",
                  "echo 'Demo.kernwright: glyph A has no unicode' >&2\nexit 1\n");
  const std::string before = test::repositoryState(folder);
  Outcome commit =
      kwcommit({"commit", "-C", folder.string(), "Demo.kernwright", "-m", "All", "--all"});
  EXPECT_EQ(commit.status, 1);
  // The hook's own error output comes first, followed by one kwcommit line saying nothing was
  // committed.
  EXPECT_EQ(commit.err, "Demo.kernwright: glyph A has no unicode\n"
                        "kwcommit: The pre-commit hook refused the commit; nothing was "
                        "committed.\n");
  EXPECT_EQ(test::repositoryState(folder), before);
}

TEST_F(KWRepositoryCommandsTest, StatusMatchesGitAfterRmCached) {
  git(folder, {"rm", "-q", "--cached", "Demo.kernwright"});
  // After rm --cached, git shows a staged deletion and the file as untracked; kwcommit shows the
  // same two rows in its own format.
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "D  Demo.kernwright\n?? Demo.kernwright\n");
  EXPECT_EQ(kwcommit({"status", "-C", folder.string()}).out,
            "D  Demo.kernwright\n?  Demo.kernwright\n");
  Outcome diff = kwcommit({"diff", "-C", folder.string(), "Demo.kernwright"});
  EXPECT_NE(diff.status, 0);
  // A file whose deletion is staged has no version to compare, so diff refuses.
  EXPECT_THAT(diff.err, ::testing::HasSubstr("its deletion is staged"));
}

TEST_F(KWRepositoryCommandsTest, TemporaryCopiesAreRemoved) {
  fs::path temporary = test::makeTemporaryFolder();
  // TMPDIR points the commands at a fresh folder, which must be empty again after diff and commit.
  const std::vector<std::pair<std::string, std::string>> environment{{"TMPDIR", temporary}};
  ASSERT_EQ(kwcommit({"diff", "-C", folder.string(), "Demo.kernwright"}, {}, environment).status,
            0);
  ASSERT_EQ(kwcommit({"commit", "-C", folder.string(), "Demo.kernwright", "-m", "All", "--all"}, {},
                     environment)
                .status,
            0);
  EXPECT_TRUE(fs::is_empty(temporary));
}

// A repository of its own holding a generated font "F.kernwright" in HEAD.
class KWGeneratedFontRepositoryTest : public ::testing::Test {
protected:
  fs::path folder = test::makeGitRepository();
  fs::path fontFile = folder / "F.kernwright";

  // Generates F.kernwright with the given options and commits it as HEAD.
  void commitGenerated(const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"generate", "-o", fontFile.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    Outcome generate = kwcommit(arguments);
    ASSERT_EQ(generate.status, 0) << generate.err;
    git(folder, {"add", "F.kernwright"});
    git(folder, {"commit", "-q", "-m", "Font"});
  }
  // Replaces the first familyName value, from after the key up to the next quote. "familyName":
  // "Old" becomes "familyName": "Working Sans".
  std::string editedFamilyName(const std::string& bytes, const std::string& name) {
    const std::string key = "\"familyName\": \"";
    size_t start = bytes.find(key);
    EXPECT_NE(start, std::string::npos);
    start += key.size();
    return bytes.substr(0, start) + name + bytes.substr(bytes.find('"', start));
  }
};

// Another program (an editor) saves the font while a discard writes its result: the discard is
// stopped at the moment its temporary file appears, the other save lands, and the discard must
// then refuse instead of renaming its result over that save.
TEST_F(KWGeneratedFontRepositoryTest, ADiscardNeverOverwritesAConcurrentSave) {
  // A large generated font with two masters, which the discard must write as a whole.
  commitGenerated({"--glyphs", "3000", "--masters", "2", "--seed", "1"});
  const std::string head = readFile(fontFile);
  const std::string working = editedFamilyName(head, "Working Sans");
  const std::string editorsSave = editedFamilyName(head, "Editor Sans");
  test::writeFile(fontFile, working);
  const std::string headSHA = git(folder, {"rev-parse", "HEAD"});

  // The watch is set up before either fork, so no creation in the folder is missed.
  int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
  fs::path errFile = test::makeTemporaryFolder() / "err";
  // KW_KWCOMMIT_PATH is the built program's path; the vector is turned into a null-terminated argv
  // for execv.
  std::vector<std::string> words{KW_KWCOMMIT_PATH, "discard", "-C",   folder.string(),
                                 "F.kernwright",   "--all",   "--yes"};
  std::vector<char*> argv;
  for (auto& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t discard = fork();
  if (discard == 0) {
    // The child sends its standard error to errFile; exit code 127 is used if exec fails.
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The editor: waits for the discard's temporary file, holds the discard there and saves.
  pid_t editor = fork();
  if (editor == 0) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      ssize_t n = read(watch, buffer, sizeof buffer);
      // A failed read exits 1, which the check after waiting reports as the editor never seeing
      // the file.
      if (n <= 0)
        _exit(1);
      for (char* p = buffer; p < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(p);
        if (event->len && std::string_view(event->name).starts_with(".F.kernwright.tmp-")) {
          kill(discard, SIGSTOP);
          fs::path saved = folder / "editor-save.tmp";
          test::writeFile(saved, editorsSave);
          fs::rename(saved, fontFile);
          kill(discard, SIGCONT);
          _exit(0);
        }
        // Each event is its fixed header followed by len bytes of name.
        p += sizeof(inotify_event) + event->len;
      }
    }
  }
  int raw = 0;
  waitpid(discard, &raw, 0);
  int editorRaw = 0;
  waitpid(editor, &editorRaw, 0);
  close(watch);
  ASSERT_TRUE(WIFEXITED(editorRaw) && WEXITSTATUS(editorRaw) == 0) << "the editor never saw a save";
  ASSERT_TRUE(WIFEXITED(raw));
  // The discard exits 1 naming the other program's change. The font holds the editor's save, HEAD
  // is unchanged, and no temporary file remains.
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_THAT(readFile(errFile), ::testing::HasSubstr("was changed by another program"));
  EXPECT_EQ(readFile(fontFile), editorsSave);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), " M F.kernwright\n");
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), headSHA);
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".F.kernwright.tmp-"))
        << entry.path();
}

// A kerning pair whose key names no glyph is matched by its key, so committing or discarding it
// carries it over like any other pair (it once could not be written and was reported as done).
TEST_F(KWGeneratedFontRepositoryTest, APairWhoseKeyNamesNoGlyphIsCommittedAndDiscarded) {
  commitGenerated({"--glyphs", "20", "--masters", "1", "--seed", "3"});
  const std::string plain = readFile(fontFile);
  const size_t pairs = plain.find("\"kerningLTR\"");
  ASSERT_NE(pairs, std::string::npos);
  // The first '[' after "kerningLTR" opens the pair list; the first ["  after that starts its
  // first pair.
  const size_t firstPair = plain.find("[\"", plain.find('[', pairs + 1));
  ASSERT_NE(firstPair, std::string::npos);
  // Inserts a pair naming NOSUCHGLYPH before the first pair, indented like it. If the newline is
  // at 100 and the pair at 108, that is 108 - 100 - 1 = 7 spaces.
  const std::string dangling =
      plain.substr(0, firstPair) + "[\"NOSUCHGLYPH\", \"@MMK_R_H\", -50],\n" +
      std::string(firstPair - plain.rfind('\n', firstPair) - 1, ' ') + plain.substr(firstPair);
  struct Case {
    const char* name;
    std::string head, working;
    std::vector<std::string> command;
  };
  const std::string dir = folder.string();
  // The discard cases put the extra pair in HEAD and remove it in the working copy; the commit
  // cases do the reverse.
  const std::vector<Case> cases = {
      {"discard the row",
       dangling,
       plain,
       {"discard", "-C", dir, "F.kernwright", "Kerning/NOSUCHGLYPH @H", "--yes"}},
      {"discard everything",
       dangling,
       plain,
       {"discard", "-C", dir, "F.kernwright", "--all", "--yes"}},
      {"commit the row",
       plain,
       dangling,
       {"commit", "-C", dir, "F.kernwright", "-m", "x", "Kerning/NOSUCHGLYPH @H"}},
      {"commit everything",
       plain,
       dangling,
       {"commit", "-C", dir, "F.kernwright", "-m", "x", "--all"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFile(fontFile, c.head);
    // --allow-empty makes each case its own commit even when HEAD already holds c.head.
    git(folder, {"commit", "-q", "--allow-empty", "-am", c.name});
    test::writeFile(fontFile, c.working);
    Outcome outcome = kwcommit(c.command);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The hand-made version is not in canonical pair order, so the versions are compared as
    // fonts: afterwards the working copy and HEAD hold the same font.
    const fs::path headCopy = folder / ".git" / "head-copy.kernwright";
    test::writeFile(headCopy, git(folder, {"show", "HEAD:F.kernwright"}));
    // Status 0 from compare means the two fonts have no differences.
    EXPECT_EQ(kwcommit({"compare", fontFile.string(), headCopy.string()}).status, 0);
  }
}

TEST_F(KWGeneratedFontRepositoryTest, ALeftoverOfAnInterruptedSaveIsRemovedByTheNextSave) {
  commitGenerated({"--glyphs", "20", "--masters", "1", "--seed", "3"});
  test::writeFile(fontFile, editedFamilyName(readFile(fontFile), "Working Sans"));
  // One left by a killed save, one that a live save is still writing (it holds the lock).
  const fs::path abandoned = folder / ".F.kernwright.tmp-Ab12Cd";
  const fs::path inProgress = folder / ".F.kernwright.tmp-Xy34Zw";
  test::writeFile(abandoned, "half a font");
  test::writeFile(inProgress, "a font being written");
  int held = open(inProgress.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  fs::path temporary = test::makeTemporaryFolder();
  Outcome discard = kwcommit({"discard", "-C", folder.string(), "F.kernwright", "--all", "--yes"},
                             {}, {{"TMPDIR", temporary}});
  ASSERT_EQ(discard.status, 0) << discard.err;
  // The discard removes only the unlocked leftover and keeps the file whose lock is held.
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(inProgress));
  close(held);
  EXPECT_TRUE(fs::is_empty(temporary));
  // The locked file is the only untracked entry left.
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "?? .F.kernwright.tmp-Xy34Zw\n");
}

TEST_F(KWGeneratedFontRepositoryTest, AHeldLockNamesItsFileAndChangesNothing) {
  commitGenerated({"--glyphs", "5", "--masters", "1", "--seed", "3"});
  test::writeFile(fontFile, editedFamilyName(readFile(fontFile), "Working Sans"));
  // The output ends in a newline, which the substr below drops to form the branch's ref lock path.
  const std::string branch = git(folder, {"symbolic-ref", "--short", "HEAD"});
  const std::vector<std::pair<fs::path, std::string>> locks = {
      {folder / ".git" / "refs" / "heads" / (branch.substr(0, branch.size() - 1) + ".lock"),
       "refs/heads/"},
      {folder / ".git" / "index.lock", "index.lock"},
  };
  for (const auto& [lock, named] : locks) {
    SCOPED_TRACE(lock.string());
    // An empty lock file, as a running or crashed git would leave.
    test::writeFile(lock, "");
    const std::string state = test::repositoryState(folder);
    Outcome commit =
        kwcommit({"commit", "-C", folder.string(), "F.kernwright", "-m", "x", "Font/familyName"});
    EXPECT_EQ(commit.status, 1);
    // The refusal names the lock and tells the user to remove it if no git is running.
    EXPECT_THAT(commit.err, ::testing::HasSubstr(named));
    EXPECT_THAT(commit.err, ::testing::HasSubstr("if none is (one may have crashed), remove"));
    fs::remove(lock);
    EXPECT_EQ(test::repositoryState(folder), state);
  }
}

// A repository on a full file system: the commit and the discard say so, and nothing changes.
TEST_F(KWGeneratedFontRepositoryTest, AFullDiskSaysSoAndChangesNothing) {
  fs::path mountPoint = test::makeTemporaryFolder();
  // Mounting needs privileges; without them the test is skipped.
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=512k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  // Detaches the mount when the test leaves, including after a failed assertion.
  struct Unmount {
    fs::path path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{mountPoint};
  // The repository is built inside the 512 KiB tmpfs so that filling that tmpfs fills its disk.
  folder = mountPoint / "repository";
  fontFile = folder / "F.kernwright";
  fs::create_directory(folder);
  git(folder, {"init", "-q"});
  git(folder, {"config", "user.name", "Test"});
  git(folder, {"config", "user.email", "test@example.invalid"});
  commitGenerated({"--glyphs", "3", "--masters", "1", "--seed", "3"});
  const std::string working = editedFamilyName(readFile(fontFile), "Working Sans");
  test::writeFile(fontFile, working);
  git(folder, {"status", "--porcelain"}); // refreshes the index while there is room
  {
    std::ofstream filler(mountPoint / "filler", std::ios::binary);
    std::string block(4096, 'x');
    // Writes 4096-byte blocks until a write fails, that is, until the file system is full; the
    // file closes at the end of the block.
    while (filler.write(block.data(), block.size()))
      ;
  }
  const std::string head = git(folder, {"rev-parse", "HEAD"});
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"commit", "-C", folder.string(), "F.kernwright", "-m", "x",
                                 "Font/familyName"},
        std::vector<std::string>{"discard", "-C", folder.string(), "F.kernwright", "--all",
                                 "--yes"}}) {
    SCOPED_TRACE(command[0]);
    Outcome outcome = kwcommit(command);
    // Each command exits 1 with the system's no-space message and leaves the working font as it
    // was.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, ::testing::HasSubstr("No space left on device"));
    EXPECT_EQ(readFile(fontFile), working);
  }
  // Freed space lets git check HEAD, status and the object database afterwards.
  fs::remove(mountPoint / "filler");
  EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), head);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), " M F.kernwright\n");
  EXPECT_EQ(test::runGit(folder, {"fsck", "--no-progress"}).status, 0);
}

TEST_F(KWGeneratedFontRepositoryTest, APipeIsReadToItsEndAndALinkIsWrittenThrough) {
  commitGenerated({"--glyphs", "5", "--masters", "1", "--seed", "3"});
  const std::string head = readFile(fontFile);
  test::writeFile(fontFile, editedFamilyName(head, "Working Sans"));
  // compare <(git show HEAD:F) F, through a shell for the process substitution.
  pid_t child = fork();
  fs::path outFile = test::makeTemporaryFolder() / "out";
  if (child == 0) {
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    if (chdir(folder.c_str()) != 0)
      _exit(126);
    // bash's process substitution hands kwcommit a pipe path for HEAD's version; exec replaces the
    // shell so its exit status is kwcommit's.
    const std::string script = std::string("exec '") + KW_KWCOMMIT_PATH +
                               "' compare <(git show HEAD:F.kernwright) F.kernwright";
    execl("/bin/bash", "bash", "-c", script.c_str(), nullptr);
    _exit(127);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw));
  // Status 1: the working copy's changed family name is found as a difference.
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  fs::path headCopy = test::makeTemporaryFolder() / "HEAD.kernwright";
  test::writeFile(headCopy, head);
  Outcome fromFile = kwcommit({"compare", headCopy.string(), fontFile.string()});
  EXPECT_EQ(fromFile.status, 1);
  // The same tree under a header that names the arguments.
  auto tree = [](const std::string& text) { return text.substr(text.find("\n+++ ")); };
  EXPECT_EQ(tree(readFile(outFile)).substr(tree(readFile(outFile)).find('\n', 1)),
            tree(fromFile.out).substr(tree(fromFile.out).find('\n', 1)));
  EXPECT_THAT(fromFile.out, ::testing::HasSubstr("Working Sans"));

  // normalize -o onto a link writes the file it points to; the link stays.
  fs::path target = test::makeTemporaryFolder() / "target.kernwright";
  test::writeFile(target, "old");
  fs::path link = target.parent_path() / "link.kernwright";
  fs::create_symlink(target, link);
  Outcome normalize = kwcommit({"normalize", headCopy.string(), "-o", link.string()});
  ASSERT_EQ(normalize.status, 0) << normalize.err;
  // The link stays a link, and the file it points to receives the normalized HEAD bytes.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(target), head);
}

} // namespace kw
