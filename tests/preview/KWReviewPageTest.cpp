// The review page (`kwcommit report`) read as a browser reads it: the document parsed, never
// searched as text. A small repository holds one change of each kind a reviewer meets; the demo
// repository checks that the page's tree is exactly what `kwcommit diff` lists.

#include "KWPreviewTestSupport.h"
#include "cli/KWDemoRepositoryTest.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>

using namespace kw;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// A review page parsed as XML, with helpers that read texts, glyph articles and picture labels
// from it.
struct Page {
  pugi::xml_document document;

  explicit Page(const std::string& html) {
    // Blank text is kept: a context row's marker is a blank.
    const pugi::xml_parse_result parsed =
        document.load_string(html.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    // EXPECT lets the test go on with what was parsed; the message shows up to 80 characters
    // before the failing offset and 80 after it.
    EXPECT_TRUE(parsed) << parsed.description() << " at " << parsed.offset << ": "
                        << html.substr(parsed.offset > 80 ? parsed.offset - 80 : 0, 160);
  }
  pugi::xpath_node_set all(const std::string& xpath) const {
    return document.select_nodes(xpath.c_str());
  }
  std::vector<std::string> texts(const std::string& xpath) const {
    std::vector<std::string> found;
    for (const pugi::xpath_node& n : all(xpath))
      found.push_back(n.node().text().get() ? text(n.node()) : "");
    return found;
  }
  // The text of an element and everything inside it.
  static std::string text(const pugi::xml_node& node) {
    std::string out;
    for (const pugi::xpath_node& t : node.select_nodes(".//text()"))
      out += t.node().value();
    return out;
  }
  // Matches the second word of an article's heading, so "~ X changed" is found by "X"; gives a
  // null node when no article matches.
  pugi::xml_node glyph(const std::string& name) const {
    for (const pugi::xpath_node& a : all("//section[@id='glyphs']/article")) {
      const std::string heading = text(a.node().child("h3"));
      // "~ X changed": the marker, the glyph's label, its state.
      std::istringstream words(heading);
      std::string marker, label;
      words >> marker >> label;
      if (label == name)
        return a.node();
    }
    return {};
  }
  // local-name() matches text elements whether or not their name carries a namespace prefix.
  static std::vector<std::string> labels(const pugi::xml_node& figure) {
    std::vector<std::string> found;
    for (const pugi::xpath_node& t : figure.select_nodes(".//*[local-name()='text']"))
      found.push_back(t.node().child_value());
    return found;
  }
};

// HEAD and working copy of one font, one change of each kind:
//   X  advance 660 → 716 only;  G  user data added only;  a  outline moved;
//   gone  only in HEAD;  fresh  only in the working copy;  r  renamed r.alt;
//   kerning T V -40 → -90, H n added, n H removed.
class ReviewPage : public ::testing::Test {
protected:
  // HEAD and the working copy are one font object saved twice, with the commit made in between.
  void SetUp() override {
    repo = makeGitRepository();
    auto font = makeFont();
    setVerticalMetrics(*font, 800, -200);
    for (auto [name, unicode] : {std::pair{"a", "0061"},
                                 {"H", "0048"},
                                 {"T", "0054"},
                                 {"V", "0056"},
                                 {"n", "006E"},
                                 {"X", "0058"},
                                 {"G", "0047"},
                                 {"gone", "E000"},
                                 {"r", "0072"}})
      addGlyph(*font, name, {unicode}, 500)->addShape(makeRect(100, 0, 300, 700));
    // X is the only glyph whose advance differs from 500 in HEAD.
    font->glyphForName("X")->layers()[0]->width = 660;
    font->setKerningForFontMasterID("m1", "id-T", "id-V", -40, 0);
    font->setKerningForFontMasterID("m1", "id-n", "id-H", -20, 0);
    // This first save is the commit that HEAD points to.
    save(*font);
    git(repo, {"add", "Font.kernwright"});
    git(repo, {"commit", "-q", "-m", "head"});

    font->glyphForName("X")->layers()[0]->width = 716;
    font->glyphForName("G")->userData = Value(Value::Dictionary{{"note", Value("checked")}});
    auto a = font->glyphForName("a")->layers()[0];
    a->setShapes({});
    a->addShape(makeRect(150, 0, 300, 700));
    // gone is removed and fresh added, so each exists on one side only.
    font->removeGlyph(font->glyphForName("gone").get());
    addGlyph(*font, "fresh", {"E001"}, 400)->addShape(makeRect(50, 0, 300, 300));
    // The rename must appear as a renamed glyph, not as one removed and one added.
    font->glyphForName("r")->setName("r.alt");
    font->setKerningForFontMasterID("m1", "id-T", "id-V", -90, 0);
    // H n is added and n H removed, giving one pair of each kind besides the changed T V.
    font->setKerningForFontMasterID("m1", "id-H", "id-n", -30, 0);
    font->removeKerningForFontMasterID("m1", "id-n", "id-H", 0);
    save(*font);
  }

  void save(const KWFont& font) {
    KWError error;
    ASSERT_TRUE(font.saveToURL((repo / "Font.kernwright").string(), 1, &error)) << error.message();
  }

  // Prepends "report -C REPO" to the arguments and returns stdout; a nonzero status is reported
  // but the output is still returned.
  std::string report(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"report", "-C", repo.string()});
    Outcome outcome = kwcommit(arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return outcome.out;
  }

  fs::path repo;
};

} // namespace

TEST_F(ReviewPage, SummaryListsEveryGlyphByWhatHappenedToIt) {
  Page page(report({"Font.kernwright"}));
  EXPECT_EQ(page.texts("//section[@id='new-glyphs']//li"), std::vector<std::string>{"fresh"});
  EXPECT_EQ(page.texts("//section[@id='missing-glyphs']//li"), std::vector<std::string>{"gone"});
  EXPECT_EQ(page.texts("//section[@id='renamed-glyphs']//li"),
            std::vector<std::string>{"r → r.alt"});
  std::vector<std::string> changed = page.texts("//section[@id='changed-glyphs']//li");
  // Sorted because the test does not rely on the page's order of changed glyphs.
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(changed, (std::vector<std::string>{"G", "X", "a"}));
  // Every entry leads to its glyph's article.
  for (const pugi::xpath_node& link : page.all("//section[@id='summary']//li/a")) {
    const std::string target = link.node().attribute("href").value();
    ASSERT_TRUE(target.starts_with("#"));
    // Each link must lead to exactly one article.
    EXPECT_TRUE(page.all("//article[@id='" + target.substr(1) + "']").size() == 1) << target;
  }
  // Counts per kind.
  std::map<std::string, std::vector<std::string>> counts;
  for (const pugi::xpath_node& row : page.all("//table[@class='counts']/tbody/tr")) {
    std::vector<std::string> cells;
    for (pugi::xml_node cell : row.node().children("td"))
      cells.push_back(cell.child_value());
    // The first cell names the kind and the rest are its counts.
    counts[cells.front()] = {cells.begin() + 1, cells.end()};
  }
  // changed, added, removed, renamed
  EXPECT_EQ(counts["Glyphs"], (std::vector<std::string>{"3", "1", "1", "1"}));
  // Kerning pairs have no rename, so that cell is empty.
  EXPECT_EQ(counts["Kerning (Regular)"], (std::vector<std::string>{"1", "1", "1", ""}));
}

TEST_F(ReviewPage, PicturesOnlyWhereTheDrawingChangedEachLabelledAndCaptioned) {
  Page page(report({"Font.kernwright"}));
  struct Case {
    const char* glyph;
    std::vector<std::string> captions;            // one per picture
    std::vector<std::vector<std::string>> labels; // per picture
    bool unseen;                                  // what changed, in words
  };
  // Left, overlay and right panel labels of a glyph that exists on both sides.
  const std::vector<std::string> bothSides{"working copy · Regular", "overlay", "HEAD · Regular"};
  const Case cases[] = {
      {"X", {"Regular: advance 660 → 716"}, {bothSides}, false},
      {"a", {"Regular: 4 nodes moved"}, {bothSides}, false},
      {"G", {}, {}, true},
      {"fresh", {"Regular: advance 400"}, {{"working copy · Regular", "not in HEAD"}}, false},
      {"gone", {"Regular: advance 500"}, {{"not in working copy", "HEAD · Regular"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    const pugi::xml_node article = page.glyph(c.glyph);
    ASSERT_TRUE(article);
    std::vector<std::string> captions;
    std::vector<std::vector<std::string>> labels;
    for (const pugi::xpath_node& figure : article.select_nodes("figure")) {
      // Captions are prefixed with the master's name, as in "Regular: 4 nodes moved".
      captions.push_back(figure.node().child_value("figcaption"));
      labels.push_back(Page::labels(figure.node()));
      EXPECT_TRUE(figure.node().child("svg")) << "the picture is inside its figure";
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(labels, c.labels);
    const pugi::xpath_node_set unseen = article.select_nodes(".//div[@class='unseen']//li");
    // Only G, whose change is user data alone, lists changes in words instead of showing a
    // picture.
    EXPECT_EQ(!unseen.empty(), c.unseen);
    for (const pugi::xpath_node& line : unseen) {
      const std::string text = Page::text(line.node());
      EXPECT_NE(text.find("checked"), std::string::npos) << text;
      EXPECT_NE(text.find("added"), std::string::npos) << text;
    }
  }
}

TEST_F(ReviewPage, KerningPairsNameTheirMasterAndShowBothValues) {
  Page page(report({"Font.kernwright"}));
  struct Case {
    const char* heading;
    std::vector<std::string> labels;
  };
  // The heading's marker tells the change: ~ changed, + added, - removed; a side without the pair
  // says "no kerning".
  const Case cases[] = {
      {"~ T V (Regular)", {"working copy · Regular: -90", "HEAD · Regular: -40"}},
      {"+ H n (Regular)", {"working copy · Regular: -30", "HEAD · Regular: no kerning"}},
      {"- n H (Regular)", {"working copy · Regular: no kerning", "HEAD · Regular: -20"}},
  };
  const pugi::xpath_node_set pairs = page.all("//section[@id='kerning']/article");
  // Exactly the three pairs changed in SetUp, with none for masters or pairs left unchanged.
  ASSERT_EQ(pairs.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    bool found = false;
    for (const pugi::xpath_node& pair : pairs) {
      if (Page::text(pair.node().child("h3")) != c.heading)
        continue;
      found = true;
      EXPECT_EQ(Page::labels(pair.node().child("figure")), c.labels);
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(ReviewPage, ARevisionPathGivesTheSamePage) {
  // The working copy against HEAD:PATH names its sides by what was given, shows the same changes.
  const std::string byPath = report({"Font.kernwright"});
  const std::string byRevision = report({"Font.kernwright", "HEAD:Font.kernwright"});
  Page path(byPath), revision(byRevision);
  for (const char* part :
       {"//section[@id='summary']//li", "//section[@id='glyphs']//figcaption",
        "//section[@id='kerning']/article/h3", "//section[@id='kerning']//figcaption"}) {
    std::vector<std::string> expected = path.texts(part);
    for (std::string& text : expected)
      if (text.ends_with("only in the working copy"))
        text.replace(text.size() - 16, 16, "Font.kernwright");
      else if (text.ends_with("only in HEAD"))
        text += ":Font.kernwright";
    EXPECT_EQ(revision.texts(part), expected) << part;
  }
  // Only the number of tree rows is compared, not their texts.
  EXPECT_EQ(path.texts("//section[@id='tree']/div/div").size(),
            revision.texts("//section[@id='tree']/div/div").size());
  const auto labels = revision.all("//*[local-name()='text']");
  ASSERT_FALSE(labels.empty());
  // The first picture label names the left side by the path that was given.
  EXPECT_EQ(std::string(labels.first().node().child_value()), "Font.kernwright · Regular");

  // A revision that does not exist exits with 1 and prints nothing to stdout.
  Outcome wrong = kwcommit({"report", "-C", repo.string(), "Font.kernwright", "nosuch:Font"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_TRUE(wrong.out.empty());
}

class ReviewPageOfTheDemo : public KWDemoRepositoryTest {};

TEST_F(ReviewPageOfTheDemo, TreeHasTheRowsMarkersAndTextsOfDiff) {
  makeDemo();
  Outcome diff = kwcommit(with({"diff", "--no-color", "Demo.kernwright"}));
  ASSERT_EQ(diff.status, 0) << diff.err;
  Outcome report = kwcommit(with({"report", "Demo.kernwright"}));
  ASSERT_EQ(report.status, 0) << report.err;
  Page page(report.out);

  // "24 ~   T V (Light): -40 → -10" after the two header lines.
  std::vector<std::string> expected;
  std::istringstream lines(diff.out);
  std::string line;
  // The two header lines are skipped and the leading blanks of each line are dropped before
  // comparing.
  while (std::getline(lines, line))
    if (!line.starts_with("---") && !line.starts_with("+++"))
      expected.push_back(line.substr(line.find_first_not_of(' ')));
  std::vector<std::string> shown;
  for (const pugi::xpath_node& row : page.all("//section[@id='tree']/div/div"))
    shown.push_back(Page::text(row.node()));
  for (std::string& row : shown) {
    // The number's span and the marker's are adjacent: put the blank back that diff prints.
    const size_t marker = row.find_first_not_of("0123456789");
    row.insert(marker, " ");
  }
  EXPECT_EQ(shown, expected);

  // Nothing internal reaches the reader, and kerning pairs of different masters read apart.
  const std::string all = Page::text(page.document.document_element());
  for (const char* internal : {"<KW", "KWFeature", "[delete]", "[change]", "[insert]"})
    EXPECT_EQ(all.find(internal), std::string::npos) << internal;
  std::set<std::string> headings;
  for (const pugi::xpath_node& h : page.all("//section[@id='kerning']/article/h3")) {
    const std::string heading = Page::text(h.node());
    // The closing parenthesis ends the master's name, and a heading appearing twice would mean two
    // masters' pairs were not told apart.
    EXPECT_TRUE(heading.ends_with(")")) << heading << " names its master";
    EXPECT_TRUE(headings.insert(heading).second) << heading << " appears twice";
  }
  EXPECT_FALSE(headings.empty());
  // Each glyph and pair leads to its own row of the tree, which has its marker and label.
  size_t references = 0;
  for (const pugi::xpath_node& article : page.all("//article")) {
    const std::string heading = Page::text(article.node().child("h3"));
    // The row link is the href of the article's rowref paragraph; it must point to a tree row id
    // beginning with "row-".
    const std::string target =
        article.node().select_node("p[@class='rowref']/a").node().attribute("href").value();
    ASSERT_TRUE(target.starts_with("#row-")) << heading;
    const pugi::xml_node row = page.all("//div[@id='" + target.substr(1) + "']").first().node();
    ASSERT_TRUE(row) << target;
    std::istringstream words(heading);
    std::string marker, label;
    words >> marker >> label;
    const std::string text = Page::text(row);
    // The first span not of class "n" is the row's marker, and it must equal the heading's first
    // word.
    EXPECT_EQ(row.select_node("span[@class!='n']").node().child_value(), marker) << heading;
    EXPECT_NE(text.find(label), std::string::npos) << heading << " | " << text;
    ++references;
  }
  // The demo has more than 40 glyphs and pairs with their own articles.
  EXPECT_GT(references, 40u) << "every glyph and pair";

  // Each changed glyph shows either pictures or, in words, what changed.
  for (const pugi::xpath_node& a : page.all("//section[@id='glyphs']/article"))
    EXPECT_TRUE(a.node().child("figure") || a.node().select_node("div[@class='unseen']"))
        << Page::text(a.node().child("h3"));
}
