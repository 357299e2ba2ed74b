// git merge through kwcommit's merge driver in real repositories: edits on neighbouring lines
// that Git's line merge cannot take apart merge cleanly; a true conflict leaves the file
// conflicted until `kwcommit resolve` settles it and the merge is committed with both parents;
// `git merge --abort` and an unreadable version leave Git's own handling intact.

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
using test::writeFile;
using ::testing::HasSubstr;

// The text with the number ending the line `offset` lines after the `occurrence`th line holding
// `marker` replaced: the canonical file puts one value (a width, a kerning pair) on a line.
std::string withLineValue(const std::string& text, const std::string& marker, size_t offset,
                          const std::string& value, size_t occurrence = 0) {
  size_t start = text.find(marker);
  for (size_t i = 0; i < occurrence; ++i)
    start = text.find(marker, start + 1);
  EXPECT_NE(start, std::string::npos) << marker;
  start = text.rfind('\n', start) + 1;
  for (size_t i = 0; i < offset; ++i)
    start = text.find('\n', start) + 1;
  const size_t end = text.find('\n', start);
  std::string line = text.substr(start, end - start);
  const size_t valueEnd = line.find_last_of("0123456789") + 1;
  const size_t valueStart = line.find_last_not_of("-0123456789.", valueEnd - 1) + 1;
  line.replace(valueStart, valueEnd - valueStart, value);
  return text.substr(0, start) + line + text.substr(end);
}

class KWMergeDriverTest : public ::testing::Test {
protected:
  fs::path folder = test::makeGitRepository();
  fs::path font = folder / "Font.kernwright";
  std::string base;

  void SetUp() override {
    Outcome generated = kwcommit({"generate", "-o", font.string(), "--glyphs", "40"});
    ASSERT_EQ(generated.status, 0) << generated.err;
    base = readFile(font);
    git(folder, {"add", "."});
    git(folder, {"commit", "-q", "-m", "base"});
    Outcome setup = kwcommit({"git-setup"}, folder);
    ASSERT_EQ(setup.status, 0) << setup.err;
  }

  // Commits `theirs` on a branch "theirs" and `ours` on main.
  void commitSides(const std::string& ours, const std::string& theirs) {
    git(folder, {"checkout", "-q", "-b", "theirs"});
    writeFile(font, theirs);
    git(folder, {"commit", "-q", "-a", "-m", "theirs"});
    git(folder, {"checkout", "-q", "main"});
    writeFile(font, ours);
    git(folder, {"commit", "-q", "-a", "-m", "ours"});
  }
};

TEST_F(KWMergeDriverTest, NeighbouringEditsGitCannotMergeByLinesMergeCleanly) {
  // Adjacent kerning lines and two widths: Git's line merge conflicts on the kerning.
  const std::string ours =
      withLineValue(withLineValue(base, "\"kerningLTR\"", 2, "-11"), "\"width\"", 0, "571");
  const std::string theirs =
      withLineValue(withLineValue(base, "\"kerningLTR\"", 3, "-22"), "\"width\"", 0, "632", 1);
  const fs::path scratch = test::makeTemporaryFolder();
  writeFile(scratch / "ours", ours);
  writeFile(scratch / "base", base);
  writeFile(scratch / "theirs", theirs);
  ASSERT_GT(test::runGit(scratch, {"merge-file", "-p", "ours", "base", "theirs"}).status, 0);
  // Everything both sides did, as the canonical text the lines edits make together.
  const std::string both =
      withLineValue(withLineValue(ours, "\"kerningLTR\"", 3, "-22"), "\"width\"", 0, "632", 1);

  commitSides(ours, theirs);
  ASSERT_EQ(test::runGit(folder, {"merge", "-q", "-m", "merge", "theirs"}).status, 0)
      << kwcommit({"conflicts", "Font.kernwright"}, folder).err
      << test::runGit(folder, {"merge", "theirs"}).output;
  EXPECT_EQ(readFile(font), both);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
  EXPECT_EQ(git(folder, {"rev-list", "--parents", "-1", "HEAD"}).size(), 3 * 41);
}

TEST_F(KWMergeDriverTest, ATrueConflictIsMarkedListedResolvedAndCommitted) {
  const std::string ours = withLineValue(base, "\"kerningLTR\"", 2, "-11");
  const std::string theirs =
      withLineValue(withLineValue(base, "\"kerningLTR\"", 2, "-22"), "\"width\"", 0, "571");
  commitSides(ours, theirs);
  EXPECT_NE(test::runGit(folder, {"merge", "-q", "-m", "merge", "theirs"}).status, 0);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "UU Font.kernwright\n");
  // The change that conflicts with nothing arrived; ours stays at the conflict.
  EXPECT_EQ(readFile(font), withLineValue(ours, "\"width\"", 0, "571"));

  Outcome listed = kwcommit({"conflicts", "Font.kernwright"}, folder);
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_THAT(listed.out, HasSubstr("1 conflict"));
  EXPECT_THAT(listed.out, HasSubstr("ours:   -11"));
  EXPECT_THAT(listed.out, HasSubstr("theirs: -22"));
  Outcome json = kwcommit({"conflicts", "Font.kernwright", "--json"}, folder);
  EXPECT_THAT(json.out, HasSubstr("\"theirs\": \"-22\""));

  Outcome resolved = kwcommit({"resolve", "Font.kernwright", "--theirs", "1"}, folder);
  ASSERT_EQ(resolved.status, 0) << resolved.err;
  EXPECT_THAT(resolved.out, HasSubstr("git add Font.kernwright"));
  EXPECT_EQ(readFile(font), theirs);
  EXPECT_NE(kwcommit({"conflicts", "Font.kernwright"}, folder).status, 0);
  git(folder, {"add", "Font.kernwright"});
  git(folder, {"commit", "-q", "--no-edit"});
  EXPECT_EQ(git(folder, {"rev-list", "--parents", "-1", "HEAD"}).size(), 3 * 41);
  EXPECT_EQ(git(folder, {"show", "HEAD:Font.kernwright"}), theirs);
}

TEST_F(KWMergeDriverTest, AConflictedFileIsMarkedUnmergedAndOnlyResolvingWritesIt) {
  // Theirs also brings a width that conflicts with nothing: a discard would drop it.
  commitSides(
      withLineValue(base, "\"kerningLTR\"", 2, "-11"),
      withLineValue(withLineValue(base, "\"kerningLTR\"", 2, "-22"), "\"width\"", 0, "571"));
  EXPECT_NE(test::runGit(folder, {"merge", "-q", "-m", "merge", "theirs"}).status, 0);
  const std::string merged = readFile(font);
  const std::string head = git(folder, {"rev-parse", "HEAD"});
  EXPECT_EQ(kwcommit({"status"}, folder).out, "U  Font.kernwright\n");
  EXPECT_EQ(kwcommit({"status", "--porcelain"}, folder).out, "UU Font.kernwright\n");

  const std::vector<std::string> refused[] = {{"commit", "Font.kernwright", "--all", "-m", "x"},
                                              {"stage", "Font.kernwright", "--all"},
                                              {"discard", "Font.kernwright", "--all", "--yes"}};
  for (const std::vector<std::string>& arguments : refused) {
    SCOPED_TRACE(arguments[0]);
    Outcome outcome = kwcommit(arguments, folder);
    EXPECT_NE(outcome.status, 0);
    EXPECT_THAT(outcome.err, HasSubstr("unresolved merge conflicts"));
    EXPECT_THAT(outcome.err, HasSubstr("kwcommit resolve Font.kernwright"));
    EXPECT_EQ(readFile(font), merged);
    EXPECT_EQ(git(folder, {"status", "--porcelain"}), "UU Font.kernwright\n");
    EXPECT_EQ(git(folder, {"rev-parse", "HEAD"}), head);
  }
}

TEST_F(KWMergeDriverTest, AbortAndUnreadableVersionsLeaveGitsOwnHandling) {
  const std::string ours = withLineValue(base, "\"kerningLTR\"", 2, "-11");
  commitSides(ours, withLineValue(base, "\"kerningLTR\"", 2, "-22"));
  // What the abort must restore (its reflog line aside, which git writes itself).
  auto state = [&] {
    return git(folder, {"rev-parse", "HEAD"}) + git(folder, {"ls-files", "--stage"}) +
           git(folder, {"status", "--porcelain", "--untracked-files=all"});
  };
  const std::string before = state();
  EXPECT_NE(test::runGit(folder, {"merge", "-q", "-m", "merge", "theirs"}).status, 0);
  git(folder, {"merge", "--abort"});
  EXPECT_EQ(state(), before);
  EXPECT_EQ(readFile(font), ours);

  // Their version is no font: ours stays as it was, and Git marks the file conflicted.
  git(folder, {"checkout", "-q", "theirs"});
  writeFile(font, base.substr(0, base.size() / 2));
  git(folder, {"commit", "-q", "-a", "-m", "broken"});
  git(folder, {"checkout", "-q", "main"});
  EXPECT_NE(test::runGit(folder, {"merge", "-q", "-m", "merge", "theirs"}).status, 0);
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "UU Font.kernwright\n");
  EXPECT_EQ(readFile(font), ours);
}

// Git hands the driver the versions in their repository form, while the index keeps the blob
// ids; line-ending conversion and clean/smudge filters sit between them and the working file.
// The record must be found from the index's ids, and resolving must give the file Git stores.
TEST_F(KWMergeDriverTest, ConflictsAreFoundThroughLineEndingsAndFilters) {
  struct Case {
    const char* name;
    const char* attributes;
    std::vector<std::vector<std::string>> config;
    bool baseCommittedWithCRLF; // before the attributes existed, renormalized by the merge
  };
  const Case cases[] = {
      {"eol=crlf", "*.kernwright text eol=crlf\n", {}, false},
      {"filter driver",
       "*.kernwright filter=crlines\n",
       {{"filter.crlines.smudge", "sed 's/$/\\r/'"}, {"filter.crlines.clean", "tr -d '\\r'"}},
       false},
      {"renormalized base", "*.kernwright text eol=crlf\n", {{"merge.renormalize", "true"}}, true},
  };
  auto crlf = [](std::string text) {
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
      text.insert(at, 1, '\r');
    return text;
  };
  const std::string ours = withLineValue(base, "\"kerningLTR\"", 2, "-11");
  const std::string theirs =
      withLineValue(withLineValue(base, "\"kerningLTR\"", 2, "-22"), "\"width\"", 0, "571");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path repository = test::makeGitRepository();
    const fs::path file = repository / "Font.kernwright";
    ASSERT_EQ(kwcommit({"git-setup"}, repository).status, 0);
    for (const auto& setting : c.config)
      git(repository, {"config", setting[0], setting[1]});
    // A base with CRLF lines stays so in its blob: the sides bring the attributes along.
    if (!c.baseCommittedWithCRLF)
      writeFile(repository / ".gitattributes", c.attributes);
    writeFile(file, c.baseCommittedWithCRLF ? crlf(base) : base);
    git(repository, {"add", "."});
    git(repository, {"commit", "-q", "-m", "base"});
    auto commitSide = [&](const std::string& text) {
      writeFile(repository / ".gitattributes", c.attributes);
      writeFile(file, text);
      git(repository, {"add", "."});
      git(repository, {"commit", "-q", "-m", "side"});
    };
    git(repository, {"checkout", "-q", "-b", "theirs"});
    commitSide(theirs);
    git(repository, {"checkout", "-q", "main"});
    commitSide(ours);

    EXPECT_NE(test::runGit(repository, {"merge", "-q", "-m", "merge", "theirs"}).status, 0);
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "UU Font.kernwright\n");
    Outcome listed = kwcommit({"conflicts", "Font.kernwright"}, repository);
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_THAT(listed.out, HasSubstr("1 conflict"));
    Outcome resolved = kwcommit({"resolve", "Font.kernwright", "--theirs", "--all"}, repository);
    ASSERT_EQ(resolved.status, 0) << resolved.err;
    git(repository, {"add", "Font.kernwright"});
    EXPECT_EQ(git(repository, {"show", ":Font.kernwright"}), theirs);
    git(repository, {"commit", "-q", "--no-edit"});
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
  }
}

TEST_F(KWMergeDriverTest, GitSetupUndoRemovesTheMergeDriverAndKeepsAnotherOne) {
  EXPECT_THAT(git(folder, {"config", "--get", "merge.kernwright.driver"}),
              ::testing::AllOf(HasSubstr("merge-driver"), HasSubstr("%O %A %B %P")));
  ASSERT_EQ(kwcommit({"git-setup", "--undo"}, folder).status, 0);
  EXPECT_EQ(test::runGit(folder, {"config", "--get-regexp", "^merge\\."}).status, 1);
  EXPECT_THAT(readFile(folder / ".git" / "config"), ::testing::Not(HasSubstr("kernwright")));

  git(folder, {"config", "merge.kernwright.driver", "other-tool %O %A %B"});
  const std::string config = readFile(folder / ".git" / "config");
  Outcome refused = kwcommit({"git-setup"}, folder);
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr("nothing was changed"));
  EXPECT_EQ(readFile(folder / ".git" / "config"), config);
  ASSERT_EQ(kwcommit({"git-setup", "--undo"}, folder).status, 0);
  EXPECT_EQ(git(folder, {"config", "--get", "merge.kernwright.driver"}), "other-tool %O %A %B\n");
}

} // namespace
} // namespace kw
