// A package font (`.kernwrightpackage` folder) through the commands, with git as the oracle:
// listed as one font, compared, committed and discarded as a single file is, and a commit
// changing only the package files whose content changed.

#include "cli/KWCliRun.h"
#include "cli/KWStoppedRun.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "repository/KWGitTestSupport.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::kwcommit;
using test::Outcome;
using test::readFile;
using test::StoppedRun;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the kwcommit commands against a demo repository whose font is stored as a package folder,
// and uses git's own view of the files as the oracle. The fixture rebuilds that repository for
// every test. HEAD holds the demo's committed font as a package, and the working tree holds the
// demo's edited font as a package. convertToPackage turns single-file font bytes into a package
// folder, both for that setup and to reset the working copy later. Helpers read back the package's
// files with inode and nanosecond modification time, HEAD's copies of them, and the number of
// discard reflog entries. Tests then run status, diff, compare, commit, discard, undo-discard,
// stage and git-setup, some of them stopped or killed at a named step, and compare the files
// before and after.
void convertToPackage(const std::string& singleFileBytes, const fs::path& package) {
  KWError error;
  std::string bytes = singleFileBytes;
  auto font = KWFontFromJSONInPlace(bytes, "font", &error);
  // ASSERT in a void helper returns only from the helper; the calling test goes on running after a
  // failed conversion.
  ASSERT_TRUE(font) << error.message();
  ASSERT_TRUE(KWWriteFont(*font, package.string(), KWFontFileTypePackage, &error))
      << error.message();
}

// The demo repository with its font as a package: HEAD holds the demo's HEAD version, the
// working copy the demo's changes.
class KWPackageFontCommandTest : public ::testing::Test {
protected:
  // Each test gets its own fresh temporary folder, so the demo command always targets a new path
  // inside it.
  fs::path folder = test::makeTemporaryFolder() / "demo";
  const std::string package = "Demo.kernwrightpackage";
  // The diff output of the single-file form, captured before that file is removed, later serves as
  // the expected rows for the package's diff.
  std::string singleFileDiff;
  std::string working; // the demo's working-copy font, single-file form

  // The order matters: the single file's diff and working bytes are read first, then HEAD's
  // version is rebuilt as a package and committed, and only then is the working font written over
  // it.
  void SetUp() override {
    Outcome demo = kwcommit({"demo", folder.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
    // This runs while Demo.kernwright still exists; after the conversion below it can no longer be
    // listed.
    singleFileDiff = kwcommit({"diff", "Demo.kernwright", "--no-color"}, folder).out;
    working = readFile(folder / "Demo.kernwright");
    // git show reads HEAD's bytes, so the package committed next holds HEAD's font and not the
    // edited working copy.
    convertToPackage(git(folder, {"show", "HEAD:Demo.kernwright"}), folder / package);
    // Untracking alone leaves the file on disk as an untracked file; the remove that follows
    // deletes it, so neither the index nor the tree keeps it.
    git(folder, {"rm", "-q", "--cached", "Demo.kernwright"});
    fs::remove(folder / "Demo.kernwright");
    git(folder, {"add", package});
    git(folder, {"commit", "-qm", "As a package"});
    // Writing the working font over the just-committed package makes the package differ from HEAD
    // by exactly the demo's edits.
    convertToPackage(working, folder / package);
  }

  // With -uall, untracked files inside the package folder are listed one by one. An empty result
  // means HEAD, the index and the working tree agree on every file.
  std::string workingTreeMinusHEAD() { return git(folder, {"status", "--porcelain", "-uall"}); }

  // Every file of the package: its bytes, and its inode and time, which change when the file is
  // written even with the same bytes.
  struct FileState {
    // The file's full content, as readFile returns it.
    std::string bytes;
    // Replacing a file by renaming a new one over it gives it a new inode, so an equal inode shows
    // that the file was not replaced.
    ino_t inode = 0;
    // Nanoseconds since the epoch: 2 s and 5 ns give 2 * 1000000000 + 5 = 2000000005.
    int64_t modified = 0;
    // The defaulted equality compares bytes, inode and time together, so two equal states mean the
    // same unrewritten file.
    bool operator==(const FileState&) const = default;
  };
  // Walks the package recursively and skips directories. Each key is the path relative to the
  // package with forward slashes, such as "glyphs/m.json".
  std::map<std::string, FileState> packageFiles() {
    std::map<std::string, FileState> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder / package)) {
      if (!entry.is_regular_file())
        continue;
      struct stat info;
      // A failing stat is recorded but does not stop the walk.
      EXPECT_EQ(::stat(entry.path().c_str(), &info), 0);
      // st_mtim is the POSIX nanosecond modification time; seconds and nanoseconds are folded into
      // one int64 as in the field's example.
      files[entry.path().lexically_relative(folder / package).generic_string()] = {
          readFile(entry.path()), info.st_ino,
          int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }
    return files;
  }
  // Keeps only the contents. This is used where a rewrite with equal bytes is acceptable, for
  // example after undo-discard.
  static std::map<std::string, std::string> bytesOf(const std::map<std::string, FileState>& files) {
    std::map<std::string, std::string> bytes;
    for (const auto& [part, state] : files)
      bytes[part] = state.bytes;
    return bytes;
  }
  // The package's files in HEAD.
  std::map<std::string, std::string> headFiles() {
    std::map<std::string, std::string> files;
    // ls-tree -r lists every file under the package in HEAD, one full path per line, each ending
    // in a newline.
    const std::string listed = git(folder, {"ls-tree", "-r", "--name-only", "HEAD", package});
    // Each pass takes one newline-terminated path and moves start past that newline.
    for (size_t start = 0; start < listed.size();) {
      const size_t end = listed.find('\n', start);
      const std::string path = listed.substr(start, end - start);
      // Strips the package name and its slash, so keys match packageFiles:
      // "Demo.kernwrightpackage/glyphs/m.json" becomes "glyphs/m.json".
      files[path.substr(package.size() + 1)] = git(folder, {"show", "HEAD:" + path});
      start = end + 1;
    }
    return files;
  }
  // Counts the lines of the discards ref's reflog, one hash per entry. A nonzero git status, as
  // when the ref does not exist, counts as zero entries.
  size_t discardEntries() {
    test::GitResult log =
        test::runGit(folder, {"reflog", "show", "--format=%H", "refs/kernwright/discards"});
    return log.status == 0 ? size_t(std::count(log.output.begin(), log.output.end(), '\n')) : 0;
  }
  // Puts "-C folder" right after the command word, so {"discard", package, ...} becomes
  // {"discard", "-C", folder, package, ...}. This is for runs that take only an argument list,
  // such as StoppedRun.
  std::vector<std::string> with(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin() + 1, {"-C", folder.string()});
    return arguments;
  }
};

TEST_F(KWPackageFontCommandTest, IsListedAndComparedAsOneFont) {
  Outcome status = kwcommit({"status"}, folder);
  ASSERT_EQ(status.status, 0) << status.err;
  // The whole package is a single status row, not one row per file inside it.
  EXPECT_EQ(status.out, "M  " + package + "\n");

  // The same rows as the single file with the same content (the header names the package).
  Outcome diff = kwcommit({"diff", package, "--no-color"}, folder);
  ASSERT_EQ(diff.status, 0) << diff.err;
  // Skips the two header lines and keeps everything from the second newline on, so "--- a\n+++
  // b\nrow\n" gives "\nrow\n". Headers that name different files then compare equal.
  auto rows = [](const std::string& text) {
    size_t at = text.find('\n', text.find('\n') + 1);
    return at == std::string::npos ? std::string() : text.substr(at);
  };
  EXPECT_EQ(rows(diff.out), rows(singleFileDiff));
  EXPECT_THAT(diff.out, HasSubstr("--- HEAD:" + package + "\n"));

  // Any revision names the package too.
  Outcome against = kwcommit({"diff", package, "--against", "HEAD", "--no-color"}, folder);
  ASSERT_EQ(against.status, 0) << against.err;
  EXPECT_THAT(against.out, HasSubstr("Dazura"));
  // Differences found: status 1, as diff(1).
  Outcome compare = kwcommit({"compare", "HEAD:" + package, package, "--no-color"}, folder);
  // Status 1 means differences were found, so the ASSERT fails on both a crash and an empty
  // comparison.
  ASSERT_EQ(compare.status, 1) << compare.err;
  EXPECT_THAT(compare.out, HasSubstr("Dazura"));
}

TEST_F(KWPackageFontCommandTest, AOneGlyphCommitChangesThatGlyphFileOnly) {
  const std::string glyph = package + "/glyphs/m.json";
  // This local shadows the member: here it is the glyph file's working bytes, used to show the
  // commit leaves them in place.
  const std::string working = readFile(folder / glyph);
  const std::string before = git(folder, {"show", "HEAD:" + glyph});
  // The row is named by its title path, so no prior listing is needed.
  Outcome commit = kwcommit({"commit", package, "-m", "m", "Dazura/m"}, folder);
  ASSERT_EQ(commit.status, 0) << commit.err;
  // An empty --format suppresses the commit header, leaving only the changed names: exactly the
  // one glyph file.
  EXPECT_EQ(git(folder, {"show", "--format=", "--name-only", "HEAD"}), glyph + "\n");
  EXPECT_NE(git(folder, {"show", "HEAD:" + glyph}), before);
  // The working copy is untouched, and the glyph's row is gone from the comparison.
  EXPECT_EQ(readFile(folder / glyph), working);
  const std::string rest = kwcommit({"diff", package, "--no-color"}, folder).out;
  // The m glyph's row is gone, while X's row remains to show that the other changes are still
  // uncommitted.
  EXPECT_THAT(rest, Not(HasSubstr("~   m  ")));
  EXPECT_THAT(rest, HasSubstr("~   X  "));
}

TEST_F(KWPackageFontCommandTest, CommitAllAndDiscardAllLeaveGitStatusClean) {
  // Every change committed: HEAD holds exactly the working copy's files.
  Outcome commit = kwcommit({"commit", package, "-m", "all", "--all"}, folder);
  ASSERT_EQ(commit.status, 0) << commit.err;
  // Nothing is left modified or untracked in the package after committing everything.
  EXPECT_EQ(workingTreeMinusHEAD(), "");
  EXPECT_EQ(kwcommit({"status"}, folder).out, "No changes against HEAD.\n");

  // The same changes again, discarded: the working copy is HEAD's again, and the discard is
  // kept in the history.
  git(folder, {"reset", "-q", "--hard", "HEAD~1"});
  convertToPackage(working, folder / package);
  // Confirms the package is modified again before it is discarded, so a clean status afterwards
  // comes from the discard.
  ASSERT_EQ(kwcommit({"status"}, folder).out, "M  " + package + "\n");
  Outcome discard = kwcommit({"discard", package, "--all", "--yes"}, folder);
  ASSERT_EQ(discard.status, 0) << discard.err;
  EXPECT_EQ(workingTreeMinusHEAD(), "");
  Outcome discards = kwcommit({"discards"}, folder);
  // The discard is listed by the package's name in the discard history.
  EXPECT_THAT(discards.out, HasSubstr(package));
}

TEST_F(KWPackageFontCommandTest, ADiscardWritesOnlyTheFilesThatChangeAndUndoPutsThemBack) {
  const std::string glyph = "glyphs/m.json";
  // Turns each "\n" into "\r\n", so "a\nb\n" becomes "a\r\nb\r\n".
  auto crlf = [](const std::string& text) {
    std::string converted;
    for (char c : text)
      converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
  };
  std::string discardedWithLF; // m.json as the first case's discard wrote it
  // As saved, and as checked out with CRLF line endings (the working copy's changes saved so).
  for (const bool withCRLF : {false, true}) {
    SCOPED_TRACE(withCRLF ? "CRLF" : "LF");
    // Each pass starts from HEAD with no discard history, so the discards ref afterwards holds
    // only this pass's discard.
    git(folder, {"reset", "-q", "--hard"});
    git(folder, {"update-ref", "-d", "refs/kernwright/discards"});
    convertToPackage(working, folder / package);
    if (withCRLF) {
      // With autocrlf on and every package file rewritten with CRLF, the working files are what a
      // CRLF checkout would give. Refreshing the index keeps git from reporting line-ending-only
      // changes.
      git(folder, {"config", "core.autocrlf", "true"});
      for (const auto& [part, state] : packageFiles())
        test::writeFile(folder / package / part, crlf(state.bytes));
      git(folder, {"update-index", "-q", "--refresh"});
    }
    // Includes inode and time, so the later comparison can tell a rewrite from an untouched file.
    const auto before = packageFiles();
    Outcome discard = kwcommit({"discard", package, "Dazura/m", "--yes"}, folder);
    ASSERT_EQ(discard.status, 0) << discard.err;
    const std::string rest = kwcommit({"diff", package, "--no-color"}, folder).out;
    EXPECT_THAT(rest, Not(HasSubstr("~   m  ")));
    EXPECT_THAT(rest, HasSubstr("~   X  "));
    auto after = packageFiles();
    EXPECT_NE(after.at(glyph).bytes, before.at(glyph).bytes);
    if (withCRLF)
      EXPECT_EQ(after.at(glyph).bytes, crlf(discardedWithLF));
    else
      discardedWithLF = after.at(glyph).bytes;
    // Every other file is the very file it was: not rewritten with the same bytes.
    after.erase(glyph);
    auto others = before;
    others.erase(glyph);
    // Every other file keeps its bytes, inode and time, so the discard wrote only the file whose
    // content changed.
    EXPECT_EQ(after, others);
    // The history keeps what the discard overwrote.
    EXPECT_EQ(git(folder, {"show", "refs/kernwright/discards:" + package + "/" + glyph}),
              before.at(glyph).bytes);

    Outcome undo = kwcommit({"undo-discard"}, folder);
    ASSERT_EQ(undo.status, 0) << undo.err;
    // Undo may write new files, so only the contents are required to match.
    EXPECT_EQ(bytesOf(packageFiles()), bytesOf(before));
  }
}

TEST_F(KWPackageFontCommandTest, ADiscardIsRefusedWhenAFileChangedSinceItWasRead) {
  // Another program saves the package while the discard runs: the file it would replace, or
  // another one of the package.
  for (const char* part : {"glyphs/m.json", "kerning.json"}) {
    SCOPED_TRACE(part);
    convertToPackage(working, folder / package);
    const auto before = packageFiles();
    // The discard is started and held at its "discard-kept" step until finish is called.
    StoppedRun run(with({"discard", package, "Dazura/m", "--yes"}), "discard-kept");
    ASSERT_TRUE(run.stopped());
    // Appending a space makes the content differ from what the discard read.
    const std::string saved = before.at(part).bytes + " ";
    test::writeFile(folder / package / part, saved);
    Outcome refused = run.finish();
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("was changed by another program since it was read"));
    // Every file keeps its earlier bytes except the one saved from outside, which keeps that save.
    auto expected = bytesOf(before);
    expected[part] = saved;
    EXPECT_EQ(bytesOf(packageFiles()), expected);
    // No discard entry is recorded for a refused discard.
    EXPECT_EQ(discardEntries(), 0u);
    // Nothing staged is left beside the package.
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".tmp-")));
  }
}

TEST_F(KWPackageFontCommandTest, AKilledDiscardLeavesEachFileOldOrNewAndNothingLost) {
  struct Case {
    const char* step;
    bool recorded;
    // An empty string means a plain undo-discard restores the files.
    const char* undoRefusal; // why a plain undo changes nothing ("" it restores)
  };
  // The steps run in order through the discard. The first two stop before any package file is
  // replaced, and the last two stop after.
  for (const Case& c : {Case{"discard-kept", false, "no discard 0 to undo"},
                        Case{"discard-recorded", true, "already holds the version discard 0 kept"},
                        Case{"package-file-replaced", true, "was edited since the discard"},
                        Case{"discard-replaced", true, ""}}) {
    SCOPED_TRACE(c.step);
    git(folder, {"reset", "-q", "--hard"});
    git(folder, {"update-ref", "-d", "refs/kernwright/discards"});
    convertToPackage(working, folder / package);
    const auto before = bytesOf(packageFiles());
    const auto head = headFiles();
    StoppedRun run(with({"discard", package, "--all", "--yes"}), c.step);
    ASSERT_TRUE(run.stopped());
    // Killing the run at its step leaves whatever was written up to that point.
    run.finish(SIGKILL);

    const auto now = bytesOf(packageFiles());
    // The union of the file names in all three versions, so a file that exists in only one of them
    // is still checked.
    std::set<std::string> parts;
    for (const auto* files : {&before, &head, &now})
      for (const auto& [part, bytes] : *files)
        parts.insert(part);
    size_t replaced = 0;
    for (const std::string& part : parts) {
      // An absent file gives an empty optional, so a file added or removed in one version compares
      // correctly.
      auto in = [&](const std::map<std::string, std::string>& files) {
        auto found = files.find(part);
        return found == files.end() ? std::optional<std::string>() : found->second;
      };
      // Each file is whole in either the working copy's or HEAD's version, never a mix or a
      // partial write.
      EXPECT_TRUE(in(now) == in(before) || in(now) == in(head)) << part;
      replaced += in(now) != in(before);
    }
    // Files are replaced only at the later two steps. For "discard-kept" and "discard-recorded",
    // replaced must be zero; for the other two, at least one.
    EXPECT_EQ(replaced > 0,
              std::string(c.step) != "discard-kept" && std::string(c.step) != "discard-recorded");
    EXPECT_EQ(discardEntries(), c.recorded ? 1u : 0u);
    // A strict fsck shows the kill left the object database and refs consistent.
    EXPECT_EQ(test::runGit(folder, {"fsck", "--no-progress", "--strict"}).status, 0);

    // Nothing is lost: the working copy's version comes back.
    Outcome undo = kwcommit({"undo-discard"}, folder);
    if (*c.undoRefusal) {
      EXPECT_EQ(undo.status, 1);
      EXPECT_THAT(undo.err, HasSubstr(c.undoRefusal));
    } else {
      EXPECT_EQ(undo.status, 0) << undo.err;
    }
    // Only "package-file-replaced" is recorded, refuses a plain undo and has changed files, so it
    // alone needs --force to get the working copy back.
    if (c.recorded && *c.undoRefusal && now != before)
      EXPECT_EQ(kwcommit({"undo-discard", "--force"}, folder).status, 0);
    // In every case the working copy's bytes are back as they were before the discard.
    EXPECT_EQ(bytesOf(packageFiles()), before);
  }
}

TEST_F(KWPackageFontCommandTest, APackageMovedWithGitMvCommitsAsTheMove) {
  // Moved as git moves it (HEAD's files), then edited in its new place.
  git(folder, {"reset", "-q", "--hard"});
  // git mv moves HEAD's files and stages the rename; the edited font is then written into the new
  // place.
  git(folder, {"mv", package, "Moved.kernwrightpackage"});
  convertToPackage(working, folder / "Moved.kernwrightpackage");
  Outcome status = kwcommit({"status"}, folder);
  ASSERT_EQ(status.status, 0) << status.err;
  // The move shows as one rename row that names the old package.
  EXPECT_EQ(status.out, "R  Moved.kernwrightpackage  (was " + package + ")\n");
  Outcome commit = kwcommit({"commit", "Moved.kernwrightpackage", "-m", "all", "--all"}, folder);
  ASSERT_EQ(commit.status, 0) << commit.err;
  EXPECT_EQ(workingTreeMinusHEAD(), "");
  // After the commit, HEAD's top level no longer holds the old package name.
  EXPECT_EQ(git(folder, {"ls-tree", "--name-only", "HEAD"}).find(package), std::string::npos);
}

TEST_F(KWPackageFontCommandTest, InconsistentPackagesAreRefusedNamingThePartAndNothingIsWritten) {
  const std::string glyphs = package + "/glyphs/";
  // Each case damages the package, and every command must refuse with a message naming the damaged
  // part.
  const struct {
    const char* what;
    std::function<void()> damage;
    const char* named;
  } cases[] = {
      {"working copy: a glyph file not listed",
       [&] {
         test::writeFile(folder / (glyphs + "zz.json"), readFile(folder / (glyphs + "m.json")));
       },
       "glyphs/zz.json:1:1: the glyph file is not listed in order.json"},
      {"working copy: a listed glyph without its file",
       [&] { fs::remove(folder / (glyphs + "m.json")); },
       "is listed but its file \"glyphs/m.json\" is missing"},
      {"HEAD: a listed glyph without its file",
       [&] {
         // Removing m.json from the index and committing puts a HEAD with a listed glyph whose
         // file is absent, while the file stays on disk.
         git(folder, {"rm", "-q", "--cached", glyphs + "m.json"});
         git(folder, {"commit", "-qm", "damaged"});
       },
       "HEAD:Demo.kernwrightpackage/order.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets to HEAD each time so one case's damage does not carry into the next.
    git(folder, {"reset", "-q", "--hard", "HEAD"});
    convertToPackage(working, folder / package);
    c.damage();
    // A snapshot of the repository, compared after each command to show that a refused command
    // wrote nothing.
    const std::string before = test::repositoryState(folder);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"diff", package},
          std::vector<std::string>{"commit", package, "-m", "m", "--all"},
          std::vector<std::string>{"discard", package, "--all", "--yes"}}) {
      Outcome refused = kwcommit(command, folder);
      EXPECT_NE(refused.status, 0) << command[0];
      EXPECT_THAT(refused.err, HasSubstr(c.named)) << command[0];
      EXPECT_EQ(test::repositoryState(folder), before) << command[0];
    }
    // The HEAD case added a commit; resetting one back restores the fixture's HEAD.
    if (std::string(c.what).starts_with("HEAD"))
      git(folder, {"reset", "-q", "--hard", "HEAD~1"});
  }
}

// Rows of a diff listing without its two header lines.
std::string listedRows(const std::string& text) {
  // The second find starts past the first newline, so the result begins at the second one:
  // "h1\nh2\nr\n" gives "\nr\n". With fewer than two newlines the result is empty.
  size_t at = text.find('\n', text.find('\n') + 1);
  return at == std::string::npos ? std::string() : text.substr(at);
}

TEST_F(KWPackageFontCommandTest, GlyphFilesAloneChangedCompareAndCommitAsTheWholePackage) {
  // HEAD's package with every third glyph made wider (m among them): only glyph files differ,
  // and only they are read.
  git(folder, {"checkout", "-q", "--", package});
  std::vector<std::string> changed;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder / package / "glyphs"))
    files.push_back(entry.path());
  // Sorting fixes the order, so the same files are chosen on every run.
  std::sort(files.begin(), files.end());
  const std::regex width("\"width\": (\\d+)");
  for (size_t i = 0; i < files.size(); ++i) {
    std::string text = readFile(files[i]);
    std::smatch found;
    // Only every third file, with m.json always included, is edited, and only if it has a width.
    // For example, indexes 0, 3 and 6 plus m.json.
    if ((i % 3 != 0 && files[i].filename() != "m.json") || !std::regex_search(text, found, width))
      continue;
    // Replaces the first width's digits with that number plus 7, so "width": 500 becomes "width":
    // 507.
    text.replace(found.position(1), found.length(1), std::to_string(std::stoi(found[1]) + 7));
    test::writeFile(files[i], text);
    changed.push_back(package + "/glyphs/" + files[i].filename().string());
  }
  ASSERT_GE(changed.size(), 2u);
  // Sorted to match git's path order in diff --name-only.
  std::sort(changed.begin(), changed.end());

  // The whole packages, compared through a revision, are the oracle.
  Outcome diff = kwcommit({"diff", package, "--no-color"}, folder);
  Outcome whole = kwcommit({"diff", package, "--against", "HEAD", "--no-color"}, folder);
  ASSERT_EQ(diff.status, 0) << diff.err;
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_THAT(diff.out, HasSubstr("~   m  "));
  // The rows found from the changed glyph files alone must equal those from comparing the whole
  // packages through the revision.
  EXPECT_EQ(listedRows(diff.out), listedRows(whole.out));

  // Row numbers listed by diff name the same rows for commit; then everything else.
  Outcome one = kwcommit({"commit", package, "-m", "m", "Dazura/m"}, folder);
  ASSERT_EQ(one.status, 0) << one.err;
  // Committing m first alone must touch only m.json.
  EXPECT_EQ(git(folder, {"show", "--format=", "--name-only", "HEAD"}),
            package + "/glyphs/m.json\n");
  Outcome rest = kwcommit({"commit", package, "-m", "rest", "--all"}, folder);
  ASSERT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(workingTreeMinusHEAD(), "");
  // Across both commits, git reports exactly the edited glyph files; no other package file was
  // rewritten.
  const std::string committed = git(folder, {"diff", "--name-only", "HEAD~2", "HEAD"});
  std::string expected;
  for (const std::string& file : changed)
    expected += file + "\n";
  EXPECT_EQ(committed, expected);
}

TEST_F(KWPackageFontCommandTest, DamagedGlyphFilesAloneAreRefusedAsInTheWholePackage) {
  const std::string glyphs = package + "/glyphs/";
  const struct {
    const char* what;
    std::function<void()> damage;
    const char* named;
  } cases[] = {
      {"a glyph file not listed",
       [&] {
         test::writeFile(folder / (glyphs + "zz.json"), readFile(folder / (glyphs + "m.json")));
       },
       "glyphs/zz.json:1:1: the glyph file is not listed in order.json"},
      {"a listed glyph without its file", [&] { fs::remove(folder / (glyphs + "m.json")); },
       "is listed but its file \"glyphs/m.json\" is missing"},
      {"a glyph file holding another glyph",
       [&] {
         // m.json is given X's glyph data, so the file's name and the glyph it holds disagree.
         test::writeFile(folder / (glyphs + "m.json"), readFile(folder / (glyphs + "X_.json")));
       },
       "glyphs/m.json:1:1: the file holds glyph \"X\", not \"m\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    git(folder, {"reset", "-q", "--hard", "HEAD"});
    // clean removes the untracked zz.json an earlier case left, which a hard reset keeps.
    git(folder, {"clean", "-qfd"});
    c.damage();
    const std::string before = test::repositoryState(folder);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"diff", package},
          std::vector<std::string>{"commit", package, "-m", "m", "--all"},
          std::vector<std::string>{"stage", package, "--all"}}) {
      Outcome refused = kwcommit(command, folder);
      EXPECT_NE(refused.status, 0) << command[0];
      EXPECT_THAT(refused.err, HasSubstr(c.named)) << command[0];
      EXPECT_EQ(test::repositoryState(folder), before) << command[0];
    }
  }
}

TEST_F(KWPackageFontCommandTest, GitDiffShowsEachChangedFileAsFontRows) {
  // git's text diff before setup, kept to check that undoing the setup restores it exactly.
  const std::string plain = git(folder, {"diff", "--no-color"});
  ASSERT_EQ(kwcommit({"git-setup"}, folder).status, 0);
  const std::string diff = git(folder, {"diff", "--no-color"});
  const std::string glyph = package + "/glyphs/m.json";
  // After git-setup, each changed package file gets its own header from the configured diff
  // driver.
  EXPECT_THAT(diff, HasSubstr("diff --kernwright a/" + glyph + " b/" + glyph + "\n"));
  EXPECT_THAT(diff, HasSubstr("~   m  "));
  // The glyph file's rows are shown, not a note that it shows no rows.
  EXPECT_THAT(diff, Not(HasSubstr("glyphs/m.json shows no rows")));
  // Kerning alone cannot be compared without the glyphs: its text diff, never "no differences".
  EXPECT_THAT(diff, HasSubstr("diff --kernwright a/" + package + "/kerning.json"));
  EXPECT_THAT(diff, Not(HasSubstr("no differences in the font")));
  // Undone, git's own text diff again.
  ASSERT_EQ(kwcommit({"git-setup", "--undo"}, folder).status, 0);
  // Undoing the setup gives git's plain output back, byte for byte.
  EXPECT_EQ(git(folder, {"diff", "--no-color"}), plain);
}

} // namespace
} // namespace kw
