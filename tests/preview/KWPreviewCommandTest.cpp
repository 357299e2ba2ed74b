// kwcommit preview and report, run as a user runs them: on two font files and on a font file of
// a real Git repository (working copy against HEAD).

#include "KWPreviewTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace kw;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// status stays -1 when the process did not exit normally, for example when a signal ended it.
struct Result {
  int status = -1;
  std::string out, err;
};

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Single-quotes text for the POSIX shell that std::system runs; each embedded quote becomes '\''
// (close, escaped quote, reopen), so it's turns into 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Each test gets its own temporary directory named by process id and test name, so parallel runs
// do not share files.
class PreviewCommand : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kwcommit-preview-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same name may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // HEAD: "a" is a square at x 100; the working copy moves it to x 150 and kerns T V.
    auto font = makeFont();
    // Five glyphs, each 500 wide with a 100-unit square at x 100; only "a" and the T V kerning
    // differ between the two saved files.
    for (auto [name, unicode] :
         {std::pair{"a", "0061"}, {"H", "0048"}, {"T", "0054"}, {"V", "0056"}, {"n", "006E"}})
      addGlyph(*font, name, {unicode}, 500)->addShape(makeRect(100, 0, 100, 100));
    for (const char* name : {"H", "T", "V"})
      font->glyphForName(name)->subCategory = "Uppercase";
    font->setKerningForFontMasterID("m1", "id-T", "id-V", -40, 0);
    // HEAD is saved first; the same font object is then edited and saved again as the working
    // copy.
    save(*font, "head.kernwright");
    auto a = font->glyphForName("a")->layers()[0];
    a->setShapes({});
    a->addShape(makeRect(150, 0, 100, 100));
    font->setKerningForFontMasterID("m1", "id-T", "id-V", -90, 0);
    save(*font, "work.kernwright");
  }
  void TearDown() override { fs::remove_all(dir); }

  void save(const KWFont& font, const std::string& name) {
    KWError error;
    ASSERT_TRUE(font.saveToURL(path(name), 1, &error)) << error.message();
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  // Runs kwcommit through the shell with stdout and stderr sent to files in the test directory,
  // then reads both back; the status is the exit code, or -1 if the process was ended by a signal.
  Result run(const std::vector<std::string>& arguments) {
    std::string command = quoted(KW_KWCOMMIT_PATH);
    for (const auto& a : arguments)
      command += " " + quoted(a);
    command += " >" + quoted(path("out")) + " 2>" + quoted(path("err"));
    Result result;
    int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(path("out"));
    result.err = readFile(path("err"));
    return result;
  }

  // Output is discarded; std::system returns the raw wait status, which is 0 only for a normal
  // exit with code 0.
  void git(const std::string& arguments) {
    const std::string command =
        "git -C " + quoted(path("repo")) + " " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  fs::path dir;
};

// The "d" attribute and fill of every path in an SVG document.
std::vector<std::string> filledPaths(const std::string& svg) {
  pugi::xml_document document;
  // EXPECT rather than ASSERT: a page that fails to parse is reported and gives an empty list.
  EXPECT_TRUE(document.load_string(svg.c_str())) << svg.substr(0, 200);
  std::vector<std::string> paths;
  // Each entry is "d fill", the same form as the square constants below.
  for (pugi::xpath_node n : document.select_nodes("//path"))
    paths.push_back(std::string(n.node().attribute("d").value()) + " " +
                    n.node().attribute("fill").value());
  return paths;
}

// The texts (all their descendants') of the elements `xpath` finds in a page.
std::vector<std::string> pageTexts(const std::string& html, const char* xpath) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(html.c_str())) << html.substr(0, 200);
  std::vector<std::string> texts;
  for (pugi::xpath_node n : document.select_nodes(xpath)) {
    std::string text;
    // Joins every descendant text node in document order, so text split across nested elements
    // reads as one string.
    for (pugi::xpath_node t : n.node().select_nodes(".//text()"))
      text += t.node().value();
    texts.push_back(text);
  }
  return texts;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// In the default 900 x 300 picture (panels 300 wide, scale 0.230769, origin x 92.31, y 58):
// a square at x 100 of the left panel, and at x 150 of the right panel.
const std::string kSquareAt150Left =
    "M126.92 242L150 242L150 218.92L126.92 218.92L126.92 242Z #000000";
// The right panel starts at x 600: 600 + 92.31 + 100 × 0.230769 = 715.38, and the far side is
// 23.08 further at 738.46.
const std::string kSquareAt100Right =
    "M715.38 242L738.46 242L738.46 218.92L715.38 218.92L715.38 242Z #000000";

} // namespace

TEST_F(PreviewCommand, GlyphOfTwoFilesToAFile) {
  // With -o the picture goes to the file and nothing is printed.
  Result r =
      run({"preview", path("work.kernwright"), path("head.kernwright"), "a", "-o", path("a.svg")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty());
  auto paths = filledPaths(readFile(path("a.svg")));
  EXPECT_TRUE(contains(paths, kSquareAt150Left)) << "the first file is on the left";
  EXPECT_TRUE(contains(paths, kSquareAt100Right));
  // The moved square's corners are marked: four on-curve points on each side, halo and core.
  size_t green = 0;
  for (const auto& p : paths)
    green += p.ends_with("#46aa5f") && p.find("mask") == std::string::npos;
  EXPECT_GE(green, 4u);
  // Each panel says what it shows; the files are named as given.
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(readFile(path("a.svg")).c_str()));
  std::vector<std::string> labels;
  // Labels come in document order: left panel, overlay, right panel.
  for (pugi::xpath_node n : document.select_nodes("//text"))
    labels.push_back(n.node().child_value());
  EXPECT_EQ(labels, (std::vector<std::string>{"work.kernwright · Regular", "overlay",
                                              "head.kernwright · Regular"}));
}

TEST_F(PreviewCommand, GlyphOfARepositoryFileWorkingCopyAgainstHEAD) {
  fs::create_directories(path("repo"));
  git("init -q");
  git("config user.name Test");
  git("config user.email test@example.invalid");
  // HEAD's file is committed, then overwritten with the working copy's, so the repository has an
  // uncommitted change.
  fs::copy_file(path("head.kernwright"), path("repo/Font.kernwright"));
  git("add Font.kernwright");
  git("commit -q -m head");
  fs::copy_file(path("work.kernwright"), path("repo/Font.kernwright"),
                fs::copy_options::overwrite_existing);
  // Kept so that preview can be shown to leave the working file unchanged.
  const std::string before = readFile(path("repo/Font.kernwright"));

  // Without -o the SVG is written to stdout.
  Result r = run({"preview", "-C", path("repo"), "Font.kernwright", "a"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto paths = filledPaths(r.out);
  EXPECT_TRUE(contains(paths, kSquareAt150Left));
  EXPECT_TRUE(contains(paths, kSquareAt100Right));
  EXPECT_EQ(readFile(path("repo/Font.kernwright")), before) << "nothing is written";

  r = run({"report", "-C", path("repo"), "Font.kernwright"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Font.kernwright (working copy)"), std::string::npos);
  EXPECT_EQ(pageTexts(r.out, "//section[@id='changed-glyphs']//li"), std::vector<std::string>{"a"});

  // Both glyph names go in one argument.
  r = run({"preview", "-C", path("repo"), "Font.kernwright", "--pair", "T V"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("fill=\"#1c9ed1\" fill-opacity=\"0.2\""), std::string::npos)
      << "a blue band for negative kerning";
}

TEST_F(PreviewCommand, KerningPairBandsDifferBetweenTheHalves) {
  // The extra blanks around and between the names are accepted. Scale: 260 / (1000 × 1.3) = 0.2.
  Result r = run({"preview", path("work.kernwright"), path("head.kernwright"), "--pair", " T  V ",
                  "--width", "1000", "--height", "260"});
  ASSERT_EQ(r.status, 0) << r.err;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(r.out.c_str()));
  std::vector<double> widths;
  for (pugi::xpath_node n : document.select_nodes("//rect[@fill='#1c9ed1']"))
    widths.push_back(n.node().attribute("width").as_double());
  // -90 and -40 units at scale 0.2.
  ASSERT_EQ(widths.size(), 2u);
  // The working copy, given first, comes first: -90 × 0.2 = 18, then HEAD's -40 × 0.2 = 8.
  EXPECT_NEAR(widths[0], 18, 0.01);
  EXPECT_NEAR(widths[1], 8, 0.01);
  // H T V H on each side.
  EXPECT_EQ(document.select_nodes("//path[@fill='#000000']").size(), 8u);
}

// Usage mistakes exit with 2, failures while loading or looking up exit with 1, and in each case
// the message goes to stderr and stdout stays empty.
TEST_F(PreviewCommand, MistakesAreReported) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"preview", path("work.kernwright"), path("head.kernwright"), "nothing"},
       1,
       "no glyph named 'nothing'"},
      {{"preview"}, 2, "expected PATH GLYPH"},
      {{"preview", "a", "b", "c", "d"}, 2, "expected PATH GLYPH"},
      {{"preview", path("work.kernwright"), path("head.kernwright"), "--pair", "T"},
       2,
       "--pair needs two names"},
      {{"preview", path("work.kernwright"), path("head.kernwright"), "a", "--width", "0"},
       2,
       "--width"},
      {{"preview", path("missing.kernwright"), path("head.kernwright"), "a"}, 1, "missing"},
      {{"report"}, 2, "expected LEFT RIGHT"},
  };
  for (const Case& c : cases) {
    Result r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

// The page is written to the file given with -o.
TEST_F(PreviewCommand, ReportIsOneSelfContainedPage) {
  Result r =
      run({"report", path("work.kernwright"), path("head.kernwright"), "-o", path("report.html")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string html = readFile(path("report.html"));
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
  EXPECT_EQ(pageTexts(html, "//section[@id='changed-glyphs']//li"), std::vector<std::string>{"a"});
  EXPECT_EQ(pageTexts(html, "//section[@id='kerning']/article/h3"),
            std::vector<std::string>{"~ T V (Regular)"});
  EXPECT_EQ(pageTexts(html, "//section[@id='kerning']//figcaption"),
            std::vector<std::string>{"-40 → -90"});
  // Self-contained: nothing is loaded from elsewhere.
  pugi::xml_document page;
  ASSERT_TRUE(page.load_string(html.c_str())) << "the whole page is well-formed";
  // No element loads anything, and every link is a fragment within the page.
  EXPECT_TRUE(page.select_nodes("//*[@src]").empty());
  for (pugi::xpath_node link : page.select_nodes("//*[@href]"))
    EXPECT_TRUE(std::string(link.node().attribute("href").value()).starts_with("#"));
  // One picture for the changed glyph "a" and one for the changed T V pair.
  EXPECT_EQ(page.select_nodes("//*[local-name()='svg']").size(), 2u);

  // A file compared with itself has no differences, so no figures are drawn.
  r = run({"report", path("head.kernwright"), path("head.kernwright")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pageTexts(r.out, "//section[@id='summary']/p"),
            std::vector<std::string>{"The two fonts have no differences."});
  EXPECT_TRUE(pageTexts(r.out, "//figure").empty());
}
