// Package fonts (`.kernwrightpackage` folders) in a repository: read from any revision's tree
// through Git's filters, and listed as one changed font.

#include "KWGitTestSupport.h"
#include "model/KWModelFixtures.h"
#include "model/format/KWFontFormat.h"
#include "repository/KWListedChanges.h"
#include "repository/KWPackageListing.h"
#include "repository/KWPackageScope.h"
#include "repository/KWRepository.h"
#include "repository/KWRevisionPackage.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace kw {
namespace {
namespace fs = std::filesystem;
using namespace kw::test;

// Names that differ only in case, need escaping or are device names on other systems.
std::shared_ptr<KWFont> makePackageFont(double widthOfA = 500) {
  // Only A's width is a parameter, so fonts made with different widths differ in glyph A alone.
  auto font = makeFont();
  addGlyph(*font, "A", {"0041"}, widthOfA);
  addGlyph(*font, "a", {"0061"});
  addGlyph(*font, ".notdef");
  addGlyph(*font, "con");
  addGlyph(*font, "a_b");
  return font;
}

void writePackage(const KWFont& font, const fs::path& path) {
  KWError error;
  // An ASSERT in a helper ends only the helper; the calling test goes on.
  ASSERT_TRUE(KWWriteFont(font, path.string(), KWFontFileTypePackage, &error)) << error.message();
}

// Fonts are compared by their JSON text. On failure the text stays empty and the EXPECT marks the
// test failed.
std::string canonical(const KWFont& font) {
  std::string text;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, text, &error)) << error.message();
  return text;
}

std::shared_ptr<KWFont> fontAt(const fs::path& folder, const std::string& revisionPath,
                               KWError* error = nullptr) {
  // Each call opens the folder anew, so a read sees commits made since the last call.
  auto repository = KWRepository::initRepoWithURL(folder);
  EXPECT_TRUE(repository);
  // revisionPath uses git's revision:path form, such as "HEAD~1:Font.kernwrightpackage".
  return repository ? KWFontForRevisionPath(repository->gitRepository(), revisionPath, error)
                    : nullptr;
}

// A repository whose first commit holds "Font.kernwrightpackage".
fs::path repositoryWithPackage(const KWFont& font) {
  // Each call makes a new repository, so cases that use it share no state.
  fs::path folder = makeGitRepository();
  writePackage(font, folder / "Font.kernwrightpackage");
  git(folder, {"add", "."});
  git(folder, {"commit", "-q", "-m", "package"});
  return folder;
}

TEST(KWRevisionPackage, AnyRevisionReadsAsThePackageCheckedOut) {
  auto first = makePackageFont();
  fs::path folder = repositoryWithPackage(*first);
  auto second = makePackageFont(620);
  writePackage(*second, folder / "Font.kernwrightpackage");
  // -a stages the rewritten package files, so HEAD gets width 620 and HEAD~1 keeps 500.
  git(folder, {"commit", "-q", "-am", "wider A"});

  KWError error;
  // The third path names the branch instead of HEAD and ends in a slash, yet must read as the same
  // package.
  for (const auto& [revisionPath, expected] : std::vector<std::pair<std::string, KWFont*>>{
           {"HEAD:Font.kernwrightpackage", second.get()},
           {"HEAD~1:Font.kernwrightpackage", first.get()},
           {"main:Font.kernwrightpackage/", second.get()}}) {
    auto read = fontAt(folder, revisionPath, &error);
    ASSERT_TRUE(read) << revisionPath << ": " << error.message();
    EXPECT_EQ(canonical(*read), canonical(*expected)) << revisionPath;
  }
  // What git checks out is what the revision reads as.
  git(folder, {"checkout", "-q", "HEAD~1", "--", "Font.kernwrightpackage"});
  KWError diskError;
  auto checkedOut = KWReadFont((folder / "Font.kernwrightpackage").string(), &diskError);
  ASSERT_TRUE(checkedOut) << diskError.message();
  EXPECT_EQ(canonical(*checkedOut), canonical(*fontAt(folder, "HEAD~1:Font.kernwrightpackage")));
  // A path that is no package keeps the message for what it names.
  EXPECT_FALSE(fontAt(folder, "HEAD:Missing.kernwrightpackage", &error));
  // The error must name the path that was asked for.
  EXPECT_NE(error.message().find("Missing.kernwrightpackage"), std::string::npos);
}

TEST(KWRevisionPackage, ReadsThroughLineEndingFilters) {
  fs::path folder = makeGitRepository();
  // autocrlf is off, so only the attribute below decides line endings.
  git(folder, {"config", "core.autocrlf", "false"});
  // JSON files are checked out with CRLF and stored with LF.
  writeFile(folder / ".gitattributes", "*.json text eol=crlf\n");
  auto font = makePackageFont();
  writePackage(*font, folder / "Font.kernwrightpackage");
  git(folder, {"add", "."});
  git(folder, {"commit", "-q", "-m", "package"});
  // Checked out with CRLF, stored with LF: both sides read as the same font.
  fs::remove_all(folder / "Font.kernwrightpackage");
  git(folder, {"checkout", "-q", "--", "Font.kernwrightpackage"});
  const std::string order = readFile(folder / "Font.kernwrightpackage/order.json");
  // The working copy now holds CRLF, while the stored blob checked below holds no CR at all.
  ASSERT_NE(order.find("\r\n"), std::string::npos);
  EXPECT_EQ(git(folder, {"show", "HEAD:Font.kernwrightpackage/order.json"}).find('\r'),
            std::string::npos);

  auto repository = KWRepository::initRepoWithURL(folder);
  ASSERT_TRUE(repository);
  KWError error;
  std::optional<KWHEADVersion> head =
      KWHEADVersionOfPackage(*repository, "Font.kernwrightpackage", &error);
  ASSERT_TRUE(head) << error.message();
  EXPECT_EQ(head->commitSHA, git(folder, {"rev-parse", "HEAD"}).substr(0, 40));
  // The package is a folder, so blobSHA is compared with the id of the package's tree in HEAD.
  EXPECT_EQ(head->blobSHA, git(folder, {"rev-parse", "HEAD:Font.kernwrightpackage"}).substr(0, 40));
  // data must be the canonical JSON of the font that was written.
  EXPECT_EQ(head->data, canonical(*font));
  // Nothing changed: the package is not listed.
  std::optional<std::vector<KWGitDelta>> deltas = repository->changeListing(&error);
  ASSERT_TRUE(deltas) << error.message();
  // The CRLF files differ from the LF blobs byte for byte, yet after filtering they count as
  // unchanged.
  EXPECT_TRUE(deltas->empty());
}

TEST(KWRevisionPackage, CaseAndEscapedNamesSurviveTheRoundTripThroughHEAD) {
  auto font = makePackageFont();
  fs::path folder = repositoryWithPackage(*font);
  const std::string files =
      git(folder, {"ls-tree", "--name-only", "HEAD:Font.kernwrightpackage/glyphs"});
  // Distinct even when folded to one case, as a case-insensitive checkout would.
  std::set<std::string> folded;
  size_t count = 0;
  // Splits the output at each newline; text after the last newline would be skipped.
  for (size_t start = 0, end; (end = files.find('\n', start)) != std::string::npos;
       start = end + 1) {
    std::string name = files.substr(start, end - start);
    for (char& c : name)
      c = char(std::tolower(static_cast<unsigned char>(c)));
    folded.insert(name);
    ++count;
  }
  // Five glyphs, five files: no two glyph names share a file.
  EXPECT_EQ(count, 5u);
  // Folding to lower case keeps all five names apart. A's file is glyphs/A_.json, as the scope
  // test below expects, so it cannot clash with a.json.
  EXPECT_EQ(folded.size(), count);
  auto read = fontAt(folder, "HEAD:Font.kernwrightpackage");
  ASSERT_TRUE(read);
  EXPECT_EQ(canonical(*read), canonical(*font));
}

// Each case commits a package that disagrees with itself. It expects a format error whose message
// starts with the revision path of the part at fault.
TEST(KWRevisionPackage, InconsistentPackagesInARevisionAreRefusedNamingThePart) {
  struct Case {
    const char* name;
    std::vector<std::string> gitArguments;
    long code;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"listed glyph without its file",
       {"rm", "-q", "--cached", "Font.kernwrightpackage/glyphs/a.json"},
       KWFontFormatErrorMissingFile,
       "HEAD:Font.kernwrightpackage/order.json"},
      {"no kerning file",
       {"rm", "-q", "--cached", "Font.kernwrightpackage/kerning.json"},
       KWFontFormatErrorMissingFile,
       "HEAD:Font.kernwrightpackage/kerning.json"},
      {"file not listed",
       {"add", "-f", "Font.kernwrightpackage/glyphs/zz.json"},
       KWFontFormatErrorReference,
       "HEAD:Font.kernwrightpackage/glyphs/zz.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // zz.json, a copy of a.json, is written in every case but enters the index only in the third,
    // which force-adds it.
    fs::path folder = repositoryWithPackage(*makePackageFont());
    writeFile(folder / "Font.kernwrightpackage/glyphs/zz.json",
              readFile(folder / "Font.kernwrightpackage/glyphs/a.json"));
    // The git command changes the index, and the commit puts that change into HEAD.
    git(folder, c.gitArguments);
    git(folder, {"commit", "-q", "-m", "damaged"});
    KWError error;
    EXPECT_FALSE(fontAt(folder, "HEAD:Font.kernwrightpackage", &error));
    EXPECT_EQ(error.domain, KWFontFormatErrorDomain);
    EXPECT_EQ(error.code, c.code) << error.message();
    // rfind from position 0 matches only at the start, so this checks that the message begins with
    // the named path.
    EXPECT_EQ(error.message().rfind(c.named, 0), 0u) << error.message();
  }
}

// The package's files appended to, so that they differ from HEAD's.
void touchPart(const fs::path& folder, const std::string& part) {
  // Appends a newline to a part that must exist, so its bytes differ from HEAD's.
  const fs::path file = folder / "Font.kernwrightpackage" / part;
  ASSERT_TRUE(fs::exists(file)) << part;
  writeFile(file, readFile(file) + "\n");
}

TEST(KWPackageScope, NamesTheDifferingGlyphFilesOrAsksForTheWholePackage) {
  using Parts = std::optional<std::vector<std::string>>;
  const struct {
    const char* what;
    std::function<void(const fs::path&)> edit;
    // A list of glyph files when only glyphs differ from HEAD, empty when nothing differs, and
    // nullopt when anything else changed and the whole package must be read.
    Parts parts;
  } cases[] = {
      {"nothing changed", [](const fs::path&) {}, std::vector<std::string>{}},
      {"one glyph",
       [](const fs::path& folder) {
         // Rewriting the package with A at 620 changes only A's file.
         writePackage(*makePackageFont(620), folder / "Font.kernwrightpackage");
       },
       std::vector<std::string>{"glyphs/A_.json"}},
      // Listed in glyph order, whatever the order of their files.
      {"two glyphs, one only staged",
       [](const fs::path& folder) {
         // Touched a%5Fb first, yet the expected list puts .notdef, the third glyph, before a_b,
         // the fifth.
         touchPart(folder, "glyphs/a%5Fb.json");
         touchPart(folder, "glyphs/%2Enotdef.json");
         // Staging one of the two changes shows that both the index and the working copy are
         // compared with HEAD.
         git(folder, {"add", "Font.kernwrightpackage/glyphs/a%5Fb.json"});
       },
       std::vector<std::string>{"glyphs/%2Enotdef.json", "glyphs/a%5Fb.json"}},
      {"a glyph file deleted",
       [](const fs::path& folder) { fs::remove(folder / "Font.kernwrightpackage/glyphs/a.json"); },
       std::vector<std::string>{"glyphs/a.json"}},
      {"font-wide data", [](const fs::path& folder) { touchPart(folder, "fontinfo.json"); },
       std::nullopt},
      {"glyph order", [](const fs::path& folder) { touchPart(folder, "order.json"); },
       std::nullopt},
      {"kerning", [](const fs::path& folder) { touchPart(folder, "kerning.json"); }, std::nullopt},
      {"an unlisted glyph file",
       [](const fs::path& folder) {
         // A glyph file that order.json does not list.
         writeFile(folder / "Font.kernwrightpackage/glyphs/zz.json",
                   readFile(folder / "Font.kernwrightpackage/glyphs/a.json"));
       },
       std::nullopt},
      {"a package HEAD lacks",
       [](const fs::path& folder) {
         // Removes the package from the index and commits, so HEAD has no package to compare with.
         git(folder, {"rm", "-rq", "--cached", "Font.kernwrightpackage"});
         git(folder, {"commit", "-qm", "untracked"});
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path folder = repositoryWithPackage(*makePackageFont());
    c.edit(folder);
    // A change outside the package is no part of it.
    writeFile(folder / "notes.txt", "elsewhere\n");
    auto repository = KWRepository::initRepoWithURL(folder);
    ASSERT_TRUE(repository);
    // Without a listing, the working copy is compared with HEAD directly.
    std::optional<KWPackageScope> scope =
        KWChangedPackageScope(repository->gitRepository(), "Font.kernwrightpackage");
    ASSERT_EQ(scope.has_value(), c.parts.has_value());
    if (scope)
      EXPECT_EQ(scope->glyphParts, *c.parts);

    // The same from what the change listing of the whole working copy found.
    ASSERT_TRUE(repository->changeListing());
    git_object* tree = nullptr;
    ASSERT_EQ(git_revparse_single(&tree, repository->gitRepository(), "HEAD^{tree}"), 0);
    // The id is copied before git_object_free, since git_object_id points into the object.
    const git_oid headTree = *git_object_id(tree);
    git_object_free(tree);
    std::optional<std::vector<std::string>> listed =
        KWTakeListedChanges(repository->gitRepository(), &headTree);
    ASSERT_TRUE(listed);
    std::optional<KWPackageScope> fromListing =
        KWChangedPackageScope(repository->gitRepository(), "Font.kernwrightpackage", *listed);
    ASSERT_EQ(fromListing.has_value(), c.parts.has_value());
    if (fromListing)
      EXPECT_EQ(fromListing->glyphParts, *c.parts);
    // Handed out once: a later comparison checks the working copy afresh.
    EXPECT_FALSE(KWTakeListedChanges(repository->gitRepository(), &headTree));
  }
}

// A listing is handed out only for the repository it was made in and the HEAD tree it was made
// against. A new listing is taken before each check.
TEST(KWListedChanges, OnlyForTheRepositoryAndHEADTheyWereListedAgainst) {
  fs::path folder = repositoryWithPackage(*makePackageFont());
  writePackage(*makePackageFont(620), folder / "Font.kernwrightpackage");
  auto repository = KWRepository::initRepoWithURL(folder);
  ASSERT_TRUE(repository);
  git_repository* git = repository->gitRepository();
  git_object* tree = nullptr;
  ASSERT_EQ(git_revparse_single(&tree, git, "HEAD^{tree}"), 0);
  const git_oid headTree = *git_object_id(tree);
  git_object_free(tree);
  git_oid otherTree;
  // A tree id that differs from headTree.
  ASSERT_EQ(git_oid_fromstr(&otherTree, "4b825dc642cb6eb9a060e54bf8d69288fbee4904"), 0);

  ASSERT_TRUE(repository->changeListing());
  EXPECT_FALSE(KWTakeListedChanges(git, &otherTree)); // HEAD moved since
  ASSERT_TRUE(repository->changeListing());
  // A missing HEAD tree is refused too.
  EXPECT_FALSE(KWTakeListedChanges(git, nullptr));
  ASSERT_TRUE(repository->changeListing());
  // A second repository built from the same font; a listing from the first must not be handed to
  // it.
  auto other = KWRepository::initRepoWithURL(repositoryWithPackage(*makePackageFont()));
  ASSERT_TRUE(other);
  EXPECT_FALSE(KWTakeListedChanges(other->gitRepository(), &headTree));
  ASSERT_TRUE(repository->changeListing());
  std::optional<std::vector<std::string>> listed = KWTakeListedChanges(git, &headTree);
  ASSERT_TRUE(listed);
  // The one edited glyph file, A_.json, appears twice in the listing.
  EXPECT_EQ(*listed, (std::vector<std::string>{"Font.kernwrightpackage/glyphs/A_.json",
                                               "Font.kernwrightpackage/glyphs/A_.json"}));
}

TEST(KWPackageScope, BothSidesReadAsTheirGlyphsOfTheWholePackage) {
  fs::path folder = repositoryWithPackage(*makePackageFont());
  auto edited = makePackageFont(620);
  writePackage(*edited, folder / "Font.kernwrightpackage");
  auto repository = KWRepository::initRepoWithURL(folder);
  ASSERT_TRUE(repository);
  std::optional<KWPackageScope> scope =
      KWChangedPackageScope(repository->gitRepository(), "Font.kernwrightpackage");
  ASSERT_TRUE(scope);
  // Only A differs, so the scope holds that one glyph name.
  ASSERT_EQ(scope->glyphNames, std::vector<std::string>{"A"});
  KWError error;
  auto working =
      KWReadPackageScopeFromFolder((folder / "Font.kernwrightpackage").string(), *scope, &error);
  ASSERT_TRUE(working) << error.message();
  auto head =
      KWReadHEADPackageScope(repository->gitRepository(), "Font.kernwrightpackage", *scope, &error);
  ASSERT_TRUE(head) << error.message();
  // Each is its whole package less the glyphs outside the scope.
  for (auto [part, whole] : {std::pair{working, edited}, std::pair{head, makePackageFont()}}) {
    // Removes every glyph but A: index 1 while A is first, else index 0. With A, a, .notdef, con,
    // a_b, A stays at index 0 and the other four go one by one.
    while (whole->countOfDazura() > 1)
      whole->removeGlyphAtIndex(whole->glyphAtIndex(0)->name() == "A" ? 1 : 0);
    EXPECT_EQ(canonical(*part), canonical(*whole));
  }
}

TEST(KWPackageListing, JoinsTheFilesOfAPackageIntoOneFont) {
  using Deltas = std::vector<KWGitDelta>;
  // P lies in a subfolder, Q at the top level.
  const std::string P = "fonts/A.kernwrightpackage", Q = "B.kernwrightpackage";
  struct Case {
    const char* name;
    Deltas deltas;
    // Which packages exist in HEAD and which in the working copy; the two predicates below answer
    // from these sets.
    std::set<std::string> inHEAD, inWorkingCopy;
    Deltas expected;
  };
  // Files inside a package collapse into one delta for the package, while other files pass
  // through. A package on both sides is Modified, even for untracked or deleted files, unless a
  // file is conflicted. One only in the working copy is Untracked, or Added if any file is staged,
  // and one only in HEAD is Deleted. A rename pairs two packages only when the old one is gone and
  // the new one is new.
  const std::vector<Case> cases = {
      {"a changed glyph, an added glyph untracked",
       {{"x.txt", "x.txt", KWGitDeltaModified},
        {P + "/glyphs/a.json", P + "/glyphs/a.json", KWGitDeltaModified},
        {"y.txt", "y.txt", KWGitDeltaUntracked},
        {P + "/glyphs/b.json", P + "/glyphs/b.json", KWGitDeltaUntracked},
        {P + "/order.json", P + "/order.json", KWGitDeltaModified}},
       {P},
       {P},
       {{"x.txt", "x.txt", KWGitDeltaModified},
        {P, P, KWGitDeltaModified},
        {"y.txt", "y.txt", KWGitDeltaUntracked}}},
      {"only an untracked glyph in a tracked package",
       {{P + "/glyphs/b.json", P + "/glyphs/b.json", KWGitDeltaUntracked}},
       {P},
       {P},
       {{P, P, KWGitDeltaModified}}},
      {"a new package, untracked",
       {{Q + "/order.json", Q + "/order.json", KWGitDeltaUntracked},
        {Q + "/fontinfo.json", Q + "/fontinfo.json", KWGitDeltaUntracked}},
       {},
       {Q},
       {{Q, Q, KWGitDeltaUntracked}}},
      {"a new package, partly staged",
       {{Q + "/order.json", Q + "/order.json", KWGitDeltaAdded},
        {Q + "/fontinfo.json", Q + "/fontinfo.json", KWGitDeltaUntracked}},
       {},
       {Q},
       {{Q, Q, KWGitDeltaAdded}}},
      {"a deleted package",
       {{Q + "/order.json", Q + "/order.json", KWGitDeltaDeleted},
        {Q + "/glyphs/a.json", Q + "/glyphs/a.json", KWGitDeltaDeleted}},
       {Q},
       {},
       {{Q, Q, KWGitDeltaDeleted}}},
      {"one glyph file deleted from a package that is still there",
       {{Q + "/glyphs/a.json", Q + "/glyphs/a.json", KWGitDeltaDeleted}},
       {Q},
       {Q},
       {{Q, Q, KWGitDeltaModified}}},
      {"a package with one unmerged file is unmerged as a whole",
       {{Q + "/glyphs/a.json", Q + "/glyphs/a.json", KWGitDeltaConflicted},
        {Q + "/order.json", Q + "/order.json", KWGitDeltaModified}},
       {Q},
       {Q},
       {{Q, Q, KWGitDeltaConflicted}}},
      {"a package moved, its order too changed to pair",
       {{Q + "/order.json", Q + "/order.json", KWGitDeltaDeleted},
        {Q + "/glyphs/a.json", P + "/glyphs/a.json", KWGitDeltaRenamed},
        {P + "/order.json", P + "/order.json", KWGitDeltaUntracked}},
       {Q},
       {P},
       {{Q, P, KWGitDeltaRenamed}}},
      {"a glyph file moved into another package that stays",
       {{Q + "/glyphs/a.json", P + "/glyphs/a.json", KWGitDeltaRenamed}},
       {P, Q},
       {P, Q},
       {{P, P, KWGitDeltaModified}, {Q, Q, KWGitDeltaModified}}},
      {"files moved out of and into a package: each side changes",
       {{P + "/glyphs/a.json", "a.json", KWGitDeltaRenamed},
        {"x.json", P + "/glyphs/x.json", KWGitDeltaRenamed}},
       {P},
       {P},
       {{P, P, KWGitDeltaModified},
        {"a.json", "a.json", KWGitDeltaAdded},
        {"x.json", "x.json", KWGitDeltaDeleted}}},
      {"a file beside packages, and a package file itself",
       {{"A.kernwrightpackage", "A.kernwrightpackage", KWGitDeltaModified},
        {"notes/A.kernwrightpackage.txt", "notes/A.kernwrightpackage.txt", KWGitDeltaAdded}},
       {},
       {},
       {{"A.kernwrightpackage", "A.kernwrightpackage", KWGitDeltaModified},
        {"notes/A.kernwrightpackage.txt", "notes/A.kernwrightpackage.txt", KWGitDeltaAdded}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The predicates tell whether a package path exists in HEAD and in the working copy.
    Deltas joined = KWJoinPackageDeltas(
        c.deltas, [&](const std::string& p) { return c.inHEAD.count(p) > 0; },
        [&](const std::string& p) { return c.inWorkingCopy.count(p) > 0; });
    // Both lists are sorted by new path, so only the set of deltas is compared, not their order.
    std::sort(joined.begin(), joined.end(),
              [](const KWGitDelta& a, const KWGitDelta& b) { return a.newPath < b.newPath; });
    Deltas expected = c.expected;
    std::sort(expected.begin(), expected.end(),
              [](const KWGitDelta& a, const KWGitDelta& b) { return a.newPath < b.newPath; });
    ASSERT_EQ(joined.size(), expected.size());
    for (size_t i = 0; i < joined.size(); ++i) {
      EXPECT_EQ(joined[i].oldPath, expected[i].oldPath);
      EXPECT_EQ(joined[i].newPath, expected[i].newPath);
      EXPECT_EQ(joined[i].type, expected[i].type) << joined[i].newPath;
    }
  }
}

TEST(KWPackageListing, ARealRepositoryListsAChangedOrMovedPackageOnce) {
  fs::path folder = repositoryWithPackage(*makePackageFont());
  // A committed file beside the package, never changed, so no listing below may include it.
  writeFile(folder / "Other.kernwright", "{}\n");
  git(folder, {"add", "Other.kernwright"});
  git(folder, {"commit", "-q", "-m", "other"});
  auto repository = KWRepository::initRepoWithURL(folder);
  ASSERT_TRUE(repository);
  auto listed = [&] {
    KWError error;
    auto deltas = repository->changeListing(&error);
    EXPECT_TRUE(deltas) << error.message();
    // value_or gives an empty list when listing fails, so the comparison fails instead of reading
    // an empty optional.
    return deltas.value_or(std::vector<KWGitDelta>{});
  };

  // Width 640 changes only A's file, yet the listing names the package once.
  writePackage(*makePackageFont(640), folder / "Font.kernwrightpackage");
  EXPECT_EQ(listed(), (std::vector<KWGitDelta>{{"Font.kernwrightpackage", "Font.kernwrightpackage",
                                                KWGitDeltaModified}}));
  // Restores the working copy to HEAD before the next step.
  git(folder, {"checkout", "-q", "--", "."});

  // git mv stages the move of every file in the package, and the listing pairs the two folders as
  // one rename.
  git(folder, {"mv", "Font.kernwrightpackage", "Moved.kernwrightpackage"});
  EXPECT_EQ(listed(), (std::vector<KWGitDelta>{{"Font.kernwrightpackage", "Moved.kernwrightpackage",
                                                KWGitDeltaRenamed}}));
  git(folder, {"commit", "-q", "-m", "moved"});

  // After the commit HEAD holds Moved.kernwrightpackage, so removing its folder from disk is
  // listed as its deletion.
  fs::remove_all(folder / "Moved.kernwrightpackage");
  EXPECT_EQ(listed(), (std::vector<KWGitDelta>{{"Moved.kernwrightpackage",
                                                "Moved.kernwrightpackage", KWGitDeltaDeleted}}));
}

} // namespace
} // namespace kw
