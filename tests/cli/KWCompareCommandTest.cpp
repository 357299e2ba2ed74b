// kwcommit compare OLD NEW: the tree as text and as JSON, read as git diff OLD NEW reads, diff's
// exit statuses and one-line errors.

#include "model/KWFont.h"
#include "model/KWModelFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kw {
namespace {

namespace fs = std::filesystem;

// Exit status and captured streams of one compare run; status is -1 when the run did not exit
// normally.
struct Result {
  int status = -1;
  std::string out, err;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CompareCommand : public ::testing::Test {
protected:
  // Builds two fonts from one object: head has glyphs A and V; work then gives A's first layer
  // width 480 instead of 500, adds a two-line note to A and kerns A against V by -40 in master m1.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kwcommit-compare-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    auto font = test::makeFont();
    test::addGlyph(*font, "A", {"0041"}, 500);
    test::addGlyph(*font, "V", {"0056"}, 520);
    // head is saved before the edits, because the same font object is changed and saved again as
    // work.
    save(*font, "head.kernwright");
    font->glyphForName("A")->layers()[0]->width = 480;
    font->glyphForName("A")->note = "line one\nline two";
    font->setKerningForFontMasterID("m1", "id-A", "id-V", -40, 0);
    save(*font, "work.kernwright");
  }
  void TearDown() override { fs::remove_all(dir); }

  void save(const KWFont& font, const std::string& name) {
    KWError error;
    ASSERT_TRUE(font.saveToURL(path(name), 1, &error)) << error.message();
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  Result run(const std::vector<std::string>& arguments) {
    // The compare word is fixed here, so tests pass only what follows it; each word is
    // single-quoted for the shell.
    std::string command = std::string("'") + KW_KWCOMMIT_PATH + "' compare";
    for (const auto& a : arguments)
      command += " '" + a + "'";
    command += " >'" + path("out") + "' 2>'" + path("err") + "'";
    Result r;
    int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(dir / "out");
    r.err = readFile(dir / "err");
    return r;
  }

  fs::path dir;
};

TEST_F(CompareCommand, PrintsTheTreeOldBeforeNew) {
  Result r = run({path("head.kernwright"), path("work.kernwright")});
  // As with diff, status 1 means the fonts differ; the old and new paths head the output, and the
  // note's newline shows as ↵ so each entry stays on one line.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "--- " + path("head.kernwright") + "\n+++ " + path("work.kernwright") +
                       "\n"
                       "~ Kerning  1 pair added\n"
                       "+   A V (Regular): -40\n"
                       "~ Dazura  1 glyph changed\n"
                       "~   A  2 changes\n"
                       "~     GLYPH  1 added\n"
                       "+       note: line one\u21B5line two\n"
                       "~     LAYER (Regular)  1 change\n"
                       "~       Width: 500.00 \u2192 480.00\n"
                       "        480.00 RSB 500.00\n");

  // Swapping the arguments turns the added kerning pair into a removed one.
  Result swapped = run({path("work.kernwright"), path("head.kernwright")});
  EXPECT_EQ(swapped.status, 1);
  EXPECT_NE(swapped.out.find("-   A V (Regular): -40"), std::string::npos) << swapped.out;
}

TEST_F(CompareCommand, JsonCarriesTheSameTree) {
  Result r = run({"--json", path("head.kernwright"), path("work.kernwright")});
  EXPECT_EQ(r.status, 1);
  for (const char* fragment :
       {"\"differences\": [", "\"title\": \"Kerning\"", "\"class\": \"KWDifferenceKerning\"",
        "\"changeName\": \"change\"", "\"left\": \"-40\", \"right\": null",
        "\"firstName\": \"A\", \"secondName\": \"V\", \"master\": \"Regular\"",
        "\"status\": \"added\"", "\"left\": \"line one\\nline two\"", "\"title\": \"Width\""})
    EXPECT_NE(r.out.find(fragment), std::string::npos) << fragment << "\n" << r.out;

  // Options may follow the file names; equal fonts give an empty differences array and status 0.
  Result same = run({path("head.kernwright"), path("head.kernwright"), "--json"});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "{\"old\": \"" + path("head.kernwright") + "\", \"new\": \"" +
                          path("head.kernwright") + "\", \"differences\": []}\n");
}

TEST_F(CompareCommand, SameFontsExitZeroAndTroubleExitsTwo) {
  Result same = run({path("head.kernwright"), path("head.kernwright")});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");

  // A copy of the same size that differs in one byte is still compared.
  std::string bytes = readFile(path("head.kernwright"));
  // The first '500' in the file becomes '501', keeping the size, so the comparison must read the
  // content and not decide from the sizes.
  const size_t width = bytes.find("500");
  ASSERT_NE(width, std::string::npos);
  bytes[width + 2] = '1';
  std::ofstream(path("same-size.kernwright"), std::ios::binary) << bytes;
  Result sameSize = run({path("same-size.kernwright"), path("head.kernwright")});
  EXPECT_EQ(sameSize.status, 1);
  EXPECT_NE(sameSize.out.find("Width: 501.00 \u2192 500.00"), std::string::npos) << sameSize.out;

  // Not valid JSON, so loading it fails.
  std::ofstream(path("broken.kernwright")) << "{ not json";
  // Each case is trouble rather than a difference: too few files, a broken or missing font, or an
  // unknown option. Two identical broken files still fail, so equal paths are loaded rather than
  // taken as equal.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{path("head.kernwright")},
        {path("broken.kernwright"), path("broken.kernwright")},
        {path("head.kernwright"), path("missing.kernwright")},
        {path("broken.kernwright"), path("head.kernwright")},
        {path("head.kernwright"), path("head.kernwright"), "--bogus"}}) {
    Result r = run(arguments);
    EXPECT_EQ(r.status, 2) << arguments.back();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("kwcommit: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

} // namespace
} // namespace kw
