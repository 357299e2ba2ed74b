// Runs the built kwcommit binary and checks exit statuses, output and one-line errors.

#include "model/generator/KWFontEdits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Exit status and captured output of one run; status is -1 when the program did not exit normally.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Reads a whole file as bytes, with no line-ending translation.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class KWCommandLine : public ::testing::Test {
protected:
  // Each test gets a folder named after the process id and the test name, so concurrent test
  // processes do not share output files.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kwcommit-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Arguments are fixed by the tests; quoting keeps paths with blanks intact.
  Outcome run(const std::vector<std::string>& arguments) {
    // Each word is wrapped in single quotes so the shell passes it unsplit; stdout and stderr go
    // to files in the test folder, overwritten by every run.
    std::string command = std::string("'") + KW_KWCOMMIT_PATH + "'";
    for (const auto& a : arguments)
      command += " '" + a + "'";
    command += " >'" + (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    Outcome r;
    const int raw = std::system(command.c_str());
    // A run ended by a signal counts as -1 rather than any exit code.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir_ / "out");
    r.err = slurp(dir_ / "err");
    return r;
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// A failure must be a single line on stderr that starts with 'kwcommit: ' and carries the
// fragment, with nothing at all on stdout.
void expectOneLineError(const Outcome& r, int status, const std::string& fragment) {
  EXPECT_EQ(r.status, status);
  // rfind from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(r.err.rfind("kwcommit: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

} // namespace

TEST_F(KWCommandLine, HelpListsEveryCommand) {
  // All three help spellings exit 0 and name every command; with no arguments at all the status is
  // 2, the same as for usage errors below.
  for (const char* help : {"--help", "-h", "help"}) {
    Outcome r = run({help});
    EXPECT_EQ(r.status, 0);
    for (const char* command : {"summary FILE", "normalize FILE -o OUT", "generate -o FILE"})
      EXPECT_NE(r.out.find(command), std::string::npos) << command;
  }
  Outcome r = run({"generate", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--edit-seed"), std::string::npos);
  EXPECT_EQ(run({}).status, 2);
}

TEST_F(KWCommandLine, MistakesInTheCommandLineAreUsageErrors) {
  const struct {
    std::vector<std::string> arguments;
    const char* fragment;
  } cases[] = {
      {{"frobnicate"}, "'frobnicate' is not a kwcommit command"},
      {{"summary"}, "missing FILE"},
      {{"summary", "a", "b"}, "unexpected argument 'b'"},
      {{"summary", "--frobnicate", "a"}, "unknown option '--frobnicate'"},
      {{"normalize", "a"}, "missing -o OUT"},
      {{"normalize", "a", "-o"}, "needs a value"},
      {{"generate"}, "missing -o FILE"},
      {{"generate", "-o", "x", "-o", "y"}, "given twice"},
      {{"generate", "-o", "x", "--glyphs", "ten"}, "invalid value 'ten' for --glyphs"},
      {{"generate", "-o", "x", "--glyphs", "-3"}, "invalid value '-3' for --glyphs"},
      {{"generate", "-o", "x", "--masters", "0"}, "invalid value '0' for --masters"},
      {{"generate", "-o", "x", "--edit-percent", "101"}, "invalid value '101' for --edit-percent"},
      {{"generate", "-o", "x", "--edit-kinds", "nodes,colour"}, "unknown edit kind 'colour'"},
      {{"generate", "-o", "x", "--from", "a", "--glyphs", "3"}, "--from cannot be combined"},
  };
  // Each mistake must give status 2 and one error line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fragment);
    expectOneLineError(run(c.arguments), 2, c.fragment);
    // No mistake may create the output file x, so each is rejected before anything is written.
    EXPECT_FALSE(fs::exists(path("x")));
  }
}

// The option takes every kind the generator knows, and changes the font with each.
TEST_F(KWCommandLine, GenerateTakesEveryEditKind) {
  const std::string font = path("a.kernwright"), edited = path("e.kernwright");
  ASSERT_EQ(run({"generate", "-o", font, "--glyphs", "30", "--masters", "2"}).status, 0);
  // The loop runs over every entry of KWFontEditKindNames, so a kind added there is tested without
  // changing this test.
  for (const kw::KWFontEditKindName& kind : kw::KWFontEditKindNames) {
    const std::string name(kind.name);
    SCOPED_TRACE(name);
    // Every object edited, so that each kind changes something however few objects it has.
    Outcome r = run(
        {"generate", "--from", font, "-o", edited, "--edit-percent", "100", "--edit-kinds", name});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(slurp(edited) != slurp(font)) << "unchanged";
  }
  EXPECT_NE(run({"generate", "--help"}).out.find("renames"), std::string::npos);
}

// A missing input file gives status 1, not the usage status 2, and its error names the file; no
// output file is created.
TEST_F(KWCommandLine, MissingFilesFailWithTheirName) {
  const std::string missing = path("missing.kernwright");
  expectOneLineError(run({"summary", missing}), 1, "missing.kernwright");
  expectOneLineError(run({"normalize", missing, "-o", path("out.kernwright")}), 1,
                     "missing.kernwright");
  expectOneLineError(run({"generate", "--from", missing, "-o", path("out.kernwright")}), 1,
                     "missing.kernwright");
  EXPECT_FALSE(fs::exists(path("out.kernwright")));
}

TEST_F(KWCommandLine, GenerateSummaryAndNormalize) {
  const std::string a = path("a.kernwright"), b = path("b.kernwright"), n = path("n.kernwright"),
                    e = path("e.kernwright"), e2 = path("e2.kernwright");
  ASSERT_EQ(run({"generate", "-o", a, "--glyphs", "80", "--masters", "3", "--seed", "4"}).status,
            0);
  ASSERT_EQ(run({"generate", "-o", b, "--glyphs", "80", "--masters", "3", "--seed", "4"}).status,
            0);
  // The same seed and sizes must give byte-identical fonts.
  EXPECT_EQ(slurp(a), slurp(b));

  Outcome s = run({"summary", a});
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_NE(s.out.find("Family: Generated Sans\n"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("Masters: 3\n"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("Glyphs: 80\n"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("Layers: "), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("LTR 120 RTL 0 vertical 0"), std::string::npos) << s.out;

  ASSERT_EQ(run({"normalize", a, "-o", n}).status, 0);
  // Normalizing a freshly generated font leaves its bytes unchanged, so the generator already
  // writes the normalized form.
  EXPECT_EQ(slurp(n), slurp(a));

  ASSERT_EQ(
      run({"generate", "--from", a, "-o", e, "--edit-percent", "30", "--edit-seed", "2"}).status,
      0);
  ASSERT_EQ(
      run({"generate", "--from", a, "-o", e2, "--edit-percent", "30", "--edit-seed", "2"}).status,
      0);
  // The same edit seed gives the same edited font, and 30 percent of edits still change something.
  EXPECT_EQ(slurp(e), slurp(e2));
  EXPECT_NE(slurp(e), slurp(a));
}
