/*
 * Tests that KWRepository::changeListing reports the same HEAD-to-working-copy deltas as git
 * status across many cases: staged and unstaged edits, deletions, renames, untracked and ignored
 * files, an unmerged merge, a repository with no commit and a clean one. gitStatus parses
 * porcelain output into KWGitDelta values, and listing opens the folder through KWRepository and
 * returns its listing. Both are compared after sorted puts them in one order. kLongText gives
 * renamed files a shared body of forty lines. The tests also check the refusal of conflicted paths
 * and the listing's own path order.
 */
#include "KWGitTestSupport.h"
#include "repository/KWRepository.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using namespace kw::test;

// Orders deltas by new path, then old path, then kind, so two listings compare equal whatever
// order they were produced in; the argument is taken by value and the copy is sorted.
std::vector<KWGitDelta> sorted(std::vector<KWGitDelta> deltas) {
  std::sort(deltas.begin(), deltas.end(), [](const KWGitDelta& a, const KWGitDelta& b) {
    return std::tie(a.newPath, a.oldPath, a.type) < std::tie(b.newPath, b.oldPath, b.type);
  });
  return deltas;
}

// What `git status` reports, in delta form: index and working-tree columns folded into one kind,
// as a HEAD-to-working-copy comparison sees it.
std::vector<KWGitDelta> gitStatus(const fs::path& folder) {
  // -z ends every field with a NUL and leaves paths unquoted, so names with blanks come through as
  // written; -uall lists each untracked file instead of only its folder.
  const std::string output = git(folder, {"status", "--porcelain", "-z", "-uall"});
  std::vector<KWGitDelta> deltas;
  std::size_t position = 0;
  // Each call consumes one NUL-terminated field and leaves position at the start of the next.
  auto nextField = [&] {
    std::size_t end = output.find('\0', position);
    std::string field = output.substr(position, end - position);
    position = end + 1;
    return field;
  };
  while (position < output.size()) {
    std::string entry = nextField();
    // An entry is the index column X, the working-tree column Y, a space and then the path, so the
    // path starts at offset 3.
    const char x = entry[0], y = entry[1];
    std::string path = entry.substr(3);
    // With -z a rename entry holds the destination, and the following field holds the source, so
    // the delta gets the source first and the destination second.
    if (x == 'R') {
      deltas.push_back({nextField(), path, KWGitDeltaRenamed});
      continue;
    }
    KWGitDeltaType type = KWGitDeltaModified;
    if (x == 'U' || y == 'U' || (x == 'A' && y == 'A') || (x == 'D' && y == 'D'))
      type = KWGitDeltaConflicted;
    else if (x == '?')
      type = KWGitDeltaUntracked;
    else if (x == 'A')
      type = KWGitDeltaAdded;
    else if (x == 'D' || y == 'D')
      type = KWGitDeltaDeleted;
    deltas.push_back({path, path, type});
  }
  return sorted(deltas);
}

// Returns the listing unsorted, so ComesInPathOrder can check its own order; a failure to open or
// list is recorded as a failed expectation and yields an empty vector, so the test goes on.
std::vector<KWGitDelta> listing(const fs::path& folder) {
  auto repository = KWRepository::initRepoWithURL(folder);
  EXPECT_TRUE(repository);
  if (!repository)
    return {};
  KWError error;
  auto deltas = repository->changeListing(&error);
  EXPECT_TRUE(deltas) << error.message();
  return deltas ? *deltas : std::vector<KWGitDelta>{};
}

// Built once at start-up; the rewrite tests replace it with text that differs from it on every
// line.
const std::string kLongText = [] {
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "kerning pair " + std::to_string(i) + " value -" + std::to_string(i * 3) + "\n";
  return text;
}();

// Builds one commit, then makes every kind of change at once, and expects the listing to equal git
// status entry for entry.
TEST(KWChangeListing, AgreesWithGitStatus) {
  fs::path folder = makeGitRepository();
  writeFile(folder / ".gitignore", "*.log\nbuild/\n");
  for (const char* name : {"keep.txt", "modified.txt", "deleted.txt", "staged-deleted.txt",
                           "dir/inner.txt", "Glyphs/\xC3\xA4 b.glyph"})
    writeFile(folder / name, std::string(name) + "\n");
  writeFile(folder / "renamed-old.kernwright", kLongText);
  git(folder, {"add", "."});
  git(folder, {"commit", "-q", "-m", "base"});

  writeFile(folder / "modified.txt", "changed\n");
  writeFile(folder / "Glyphs/\xC3\xA4 b.glyph", "changed\n");
  // deleted.txt disappears only on disk, and staged-deleted.txt is removed through the index; both
  // must come out as deleted.
  fs::remove(folder / "deleted.txt");
  git(folder, {"rm", "-q", "staged-deleted.txt"});
  git(folder, {"mv", "renamed-old.kernwright", "renamed-new.kernwright"});
  writeFile(folder / "added.txt", "added\n");
  git(folder, {"add", "added.txt"});
  // An edit that is then staged leaves the file tracked with M in the index column, so it stays
  // modified.
  writeFile(folder / "dir/inner.txt", "staged\n");
  git(folder, {"add", "dir/inner.txt"});
  writeFile(folder / "untracked.txt", "u\n");
  // -uall makes git list newdir's files one by one, and the *.log rule must still hide
  // newdir/ignored.log, as it hides debug.log and build/.
  writeFile(folder / "newdir/a.txt", "a\n");
  writeFile(folder / "newdir/sub/b.txt", "b\n");
  writeFile(folder / "newdir/ignored.log", "ignored\n");
  writeFile(folder / "debug.log", "ignored\n");
  writeFile(folder / "build/out.o", "ignored\n");

  const auto expected = gitStatus(folder);
  EXPECT_EQ(sorted(listing(folder)), expected);

  // The cases above are all there, so agreement is not agreement on an empty list.
  for (KWGitDeltaType type : {KWGitDeltaAdded, KWGitDeltaDeleted, KWGitDeltaModified,
                              KWGitDeltaRenamed, KWGitDeltaUntracked})
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                            [&](const KWGitDelta& d) { return d.type == type; }))
        << "no delta of kind " << type;
}

TEST(KWChangeListing, UnmergedPathsAreConflictedAndCannotBeWritten) {
  // A real merge: two files both sides changed, one only theirs changed.
  fs::path folder = makeGitRepository();
  for (const char* name : {"a.txt", "dir/b.txt", "clean.txt"})
    writeFile(folder / name, "base\n");
  git(folder, {"add", "."});
  git(folder, {"commit", "-q", "-m", "base"});
  git(folder, {"checkout", "-q", "-b", "theirs"});
  for (const char* name : {"a.txt", "dir/b.txt", "clean.txt"})
    writeFile(folder / name, "theirs\n");
  git(folder, {"commit", "-q", "-a", "-m", "theirs"});
  // "checkout -" returns to the branch makeGitRepository created, which then edits only a.txt and
  // dir/b.txt.
  git(folder, {"checkout", "-q", "-"});
  for (const char* name : {"a.txt", "dir/b.txt"})
    writeFile(folder / name, "ours\n");
  git(folder, {"commit", "-q", "-a", "-m", "ours"});
  // A conflicted merge exits nonzero, so runGit is used here, because git would count that exit as
  // a failure.
  EXPECT_NE(runGit(folder, {"merge", "-q", "theirs"}).status, 0);

  const auto expected = gitStatus(folder);
  EXPECT_EQ(sorted(listing(folder)), expected);
  // Both sides edited a.txt and dir/b.txt, so exactly these two are unmerged; clean.txt merges
  // cleanly and shows as modified.
  EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                          [](const KWGitDelta& d) { return d.type == KWGitDeltaConflicted; }),
            2);

  // A path is refused when it, or a file below it (a package's), is unmerged.
  auto repository = KWRepository::initRepoWithURL(folder);
  ASSERT_TRUE(repository);
  // dir is refused because an unmerged file lies below it, while di, a character prefix of dir but
  // not a path component above it, is not refused.
  const std::pair<const char*, bool> cases[] = {
      {"a.txt", true}, {"dir", true}, {"dir/b.txt", true}, {"di", false}, {"clean.txt", false}};
  for (const auto& [path, refused] : cases) {
    std::optional<KWError> refusal = repository->conflictedPathRefusal(path, "discard");
    EXPECT_EQ(refusal.has_value(), refused) << path;
    // Each refusal must name the resolve command for the same path it was asked about.
    if (refusal)
      EXPECT_NE(refusal->message().find(std::string("kwcommit resolve ") + path), std::string::npos)
          << refusal->message();
  }
}

// With no commit, all five files are untracked; the expected order puts A.txt before a.txt and
// lists a folder's files by path before b.txt.
TEST(KWChangeListing, ComesInPathOrder) {
  fs::path folder = makeGitRepository();
  for (const char* name : {"b.txt", "a/z.txt", "a/b/c.kernwright", "A.txt", "a.txt"})
    writeFile(folder / name, "x\n");
  auto deltas = listing(folder);
  std::vector<std::string> paths;
  for (const auto& delta : deltas)
    paths.push_back(delta.newPath);
  EXPECT_EQ(paths,
            (std::vector<std::string>{"A.txt", "a.txt", "a/b/c.kernwright", "a/z.txt", "b.txt"}));
}

TEST(KWChangeListing, RenameWithoutStagingIsFoundThroughTheUntrackedFile) {
  // git status would show a deletion and an untracked file; the listing pairs them up.
  fs::path folder = makeGitRepository();
  writeFile(folder / "Old.kernwright", kLongText);
  git(folder, {"add", "."});
  git(folder, {"commit", "-q", "-m", "base"});
  // fs::rename leaves the index untouched, so git sees the old path deleted on disk only.
  fs::rename(folder / "Old.kernwright", folder / "New.kernwright");

  EXPECT_EQ(listing(folder),
            (std::vector<KWGitDelta>{{"Old.kernwright", "New.kernwright", KWGitDeltaRenamed}}));
}

TEST(KWChangeListing, ALoneRewrittenFileStaysModified) {
  // Nothing to pair a rewrite with: git status says modified, and so does the listing.
  fs::path folder = makeGitRepository();
  writeFile(folder / "font.kernwright", kLongText);
  git(folder, {"add", "."});
  git(folder, {"commit", "-q", "-m", "base"});
  std::string other;
  // Every line differs from kLongText, so the new content shares nothing with the committed
  // version.
  for (int i = 0; i < 40; ++i)
    other += "glyph " + std::to_string(i * 7) + " width " + std::to_string(500 + i) + "\n";
  writeFile(folder / "font.kernwright", other);

  const std::vector<KWGitDelta> modified{
      {"font.kernwright", "font.kernwright", KWGitDeltaModified}};
  // git status is checked first, so the expected value is shown to be what git itself reports.
  EXPECT_EQ(gitStatus(folder), modified);
  EXPECT_EQ(listing(folder), modified);
}

// A file that still exists is modified, never renamed away: only a deleted path pairs with an
// untracked one, as in git status.
TEST(KWChangeListing, AnEditedFileIsNotRenamedToAnUntrackedCopyOfItsHeadVersion) {
  std::string rewritten;
  for (int i = 0; i < 40; ++i)
    rewritten += "glyph " + std::to_string(i * 7) + " width " + std::to_string(500 + i) + "\n";
  struct Case {
    const char* name;
    std::string edited; // the tracked file's new text; empty: the file is deleted
    std::vector<KWGitDelta> expected;
  };
  // The two edit cases differ in how close the new text stays to the committed one: a complete
  // rewrite, and the original plus one line.
  const Case cases[] = {
      {"heavily edited",
       rewritten,
       {{"F copy.kernwright", "F copy.kernwright", KWGitDeltaUntracked},
        {"F.kernwright", "F.kernwright", KWGitDeltaModified}}},
      {"slightly edited",
       kLongText + "one more line\n",
       {{"F copy.kernwright", "F copy.kernwright", KWGitDeltaUntracked},
        {"F.kernwright", "F.kernwright", KWGitDeltaModified}}},
      {"deleted", "", {{"F.kernwright", "F copy.kernwright", KWGitDeltaRenamed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = makeGitRepository();
    writeFile(folder / "F.kernwright", kLongText);
    git(folder, {"add", "."});
    git(folder, {"commit", "-q", "-m", "base"});
    writeFile(folder / "F copy.kernwright", kLongText);
    if (c.edited.empty())
      fs::remove(folder / "F.kernwright");
    else
      writeFile(folder / "F.kernwright", c.edited);
    // git status is consulted only while the file exists; for the deleted case it reports a
    // deletion and an untracked copy, not the rename expected from the listing.
    if (!c.edited.empty())
      EXPECT_EQ(gitStatus(folder), c.expected);
    EXPECT_EQ(sorted(listing(folder)), c.expected);
  }
}

// With no HEAD, the staged file is compared against an empty tree and shows as added.
TEST(KWChangeListing, WorksBeforeTheFirstCommit) {
  fs::path folder = makeGitRepository();
  writeFile(folder / "staged.kernwright", "s\n");
  git(folder, {"add", "staged.kernwright"});
  writeFile(folder / "fonts/untracked.kernwright", "u\n");

  const auto expected = gitStatus(folder);
  // Pins git's own answer, so the listing check cannot pass against an unexpected status.
  EXPECT_EQ(expected,
            (std::vector<KWGitDelta>{
                {"fonts/untracked.kernwright", "fonts/untracked.kernwright", KWGitDeltaUntracked},
                {"staged.kernwright", "staged.kernwright", KWGitDeltaAdded}}));
  EXPECT_EQ(sorted(listing(folder)), expected);
}

// An untouched committed file yields no deltas at all.
TEST(KWChangeListing, CleanWorkingCopyListsNothing) {
  fs::path folder = makeGitRepository();
  writeFile(folder / "font.kernwright", "x\n");
  git(folder, {"add", "."});
  git(folder, {"commit", "-q", "-m", "base"});
  EXPECT_TRUE(listing(folder).empty());
}

} // namespace
} // namespace kw
