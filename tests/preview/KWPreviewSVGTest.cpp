// The SVG back end: well-formed XML, outlines where the picture puts them (y flipped), the
// overlay's masks resolvable, colours and escaping.

#include "preview/KWPreviewSVG.h"

#include "KWPreviewTestSupport.h"
#include "preview/KWGlyphPreview.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <set>

using namespace kw;
using namespace kw::test;

namespace {

// A pugi::xml_document cannot be copied, so parse hands it out behind a unique_ptr.
struct Parsed {
  pugi::xml_document document;
  bool ok = false;
};

std::unique_ptr<Parsed> parse(const std::string& svg) {
  auto parsed = std::make_unique<Parsed>();
  // ok records whether the text parsed; tests assert it before looking at the document.
  parsed->ok = static_cast<bool>(parsed->document.load_string(svg.c_str()));
  return parsed;
}

// Every element of that name at any depth, in document order.
std::vector<pugi::xml_node> all(const pugi::xml_document& document, const char* name) {
  std::vector<pugi::xml_node> nodes;
  for (pugi::xpath_node n : document.select_nodes((std::string("//") + name).c_str()))
    nodes.push_back(n.node());
  return nodes;
}

// Glyph "a" of the preview tests: a 100-unit square at x 100 on the left, at x 150 on HEAD's
// side, in a 600 x 300 view (scale 0.230769, left origin (42.31, 58)).
KWPreviewPicture squaresPicture(const std::string& leftName = "a") {
  auto leftFont = makeFont(), rightFont = makeFont();
  auto left = addGlyph(*leftFont, leftName, {}, 500);
  left->addShape(makeRect(100, 0, 100, 100));
  auto right = addGlyph(*rightFont, leftName, {}, 500);
  right->addShape(makeRect(150, 0, 100, 100));
  KWGlyphPreview preview;
  preview.setLeftLayer(left);
  preview.setRightLayer(right);
  // The view starts at (0, 0) and is 600 wide and 300 high, which is why the root's width and
  // viewBox match below.
  return preview.draw({{0, 0}, {600, 300}});
}

} // namespace

TEST(KWPreviewSVG, OutlinesAreWrittenWithYDownInHundredths) {
  const std::string svg = KWPreviewSVG(squaresPicture());
  auto parsed = parse(svg);
  ASSERT_TRUE(parsed->ok) << svg;
  pugi::xml_node root = parsed->document.child("svg");
  EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.w3.org/2000/svg");
  EXPECT_STREQ(root.attribute("width").value(), "600");
  EXPECT_STREQ(root.attribute("viewBox").value(), "0 0 600 300");

  std::vector<std::string> fills;
  for (pugi::xml_node path : all(parsed->document, "path"))
    fills.push_back(std::string(path.attribute("d").value()) + " " +
                    path.attribute("fill").value());
  // x: 42.31 + 100 s = 65.38 and 88.46; y: 300 - 58 = 242 and 300 - (58 + 100 s) = 218.92.
  const std::string leftSquare = "M65.38 242L88.46 242L88.46 218.92L65.38 218.92L65.38 242Z";
  EXPECT_NE(std::find(fills.begin(), fills.end(), leftSquare + " #000000"), fills.end()) << svg;
  // HEAD's square in the right panel: 400 + 42.31 + 150 s = 476.92.
  const std::string rightSquare = "M476.92 242L500 242L500 218.92L476.92 218.92L476.92 242Z";
  EXPECT_NE(std::find(fills.begin(), fills.end(), rightSquare + " #000000"), fills.end()) << svg;
  // Both in the middle panel in grey, on the left origin moved by 200.
  EXPECT_NE(std::find(fills.begin(), fills.end(),
                      "M265.38 242L288.46 242L288.46 218.92L265.38 218.92L265.38 242Z #808080"),
            fills.end())
      << svg;
}

// Embedded output is meant to sit inside a larger page; the two id prefixes keep the two pictures'
// mask ids apart.
TEST(KWPreviewSVG, OverlayMasksResolveAndIdsStayUniqueOnOnePage) {
  KWPreviewSVGOptions first, second;
  first.embedded = second.embedded = true;
  first.idPrefix = "g1";
  second.idPrefix = "g2";
  const std::string page = "<page>" + KWPreviewSVG(squaresPicture(), first) +
                           KWPreviewSVG(squaresPicture(), second) + "</page>";
  auto parsed = parse(page);
  ASSERT_TRUE(parsed->ok);
  std::set<std::string> ids;
  for (pugi::xml_node mask : all(parsed->document, "mask"))
    EXPECT_TRUE(ids.insert(mask.attribute("id").value()).second) << "duplicate id";
  // Two masks per picture.
  EXPECT_EQ(ids.size(), 4u);
  size_t masked = 0;
  for (pugi::xml_node path : all(parsed->document, "path")) {
    std::string reference = path.attribute("mask").value();
    if (reference.empty())
      continue;
    ++masked;
    ASSERT_TRUE(reference.starts_with("url(#") && reference.ends_with(")"));
    // Strips "url(#" and ")": for "url(#x)" of length 7, substr(5, 1) gives "x", which must be one
    // of the mask ids.
    EXPECT_TRUE(ids.count(reference.substr(5, reference.size() - 6))) << reference;
    // Crimson for what only HEAD covers, green for what only the working copy covers.
    const std::string fill = path.attribute("fill").value();
    EXPECT_TRUE(fill == "#aa466e" || fill == "#46aa5f") << fill;
    EXPECT_STREQ(path.attribute("fill-opacity").value(), "0.8");
  }
  EXPECT_EQ(masked, 4u);
  // Searching from offset 6 skips "<page>", so any XML declaration found would be inside the page.
  EXPECT_EQ(page.find("<?xml", 6), std::string::npos) << "no declaration inside a page";
}

TEST(KWPreviewSVG, PaletteAndTitleAreApplied) {
  KWPreviewSVGOptions options;
  options.palette.background = {0.1, 0.1, 0.1, 1};
  options.palette.text = {1, 1, 1, 1};
  // The markup characters must come back unchanged after parsing, while the control character \x01
  // must not appear in the title.
  options.title = "Glyph <a> & \"b\"\x01";
  const std::string svg = KWPreviewSVG(squaresPicture(), options);
  auto parsed = parse(svg);
  ASSERT_TRUE(parsed->ok) << svg;
  EXPECT_STREQ(parsed->document.child("svg").child("title").child_value(), "Glyph <a> & \"b\"");
  // 0.1 × 255 = 25.5 gives 26, which is 1a in hexadecimal.
  EXPECT_STREQ(parsed->document.child("svg").child("rect").attribute("fill").value(), "#1a1a1a");
  // The square's path ends in "242Z" and is filled with the palette's text colour rather than
  // black.
  EXPECT_NE(svg.find("242Z\" fill=\"#ffffff\""), std::string::npos);
}

TEST(KWPreviewSVG, LabelsAreTextAtTheirPlaceOverThePicture) {
  KWPreviewSVGOptions options;
  options.palette.text = {1, 1, 1, 1};
  // Label positions are in picture coordinates with y up: y 282 becomes 300 - 282 = 18 in SVG, and
  // y 10 becomes 290.
  options.labels = {{{100, 282}, "working copy · <Light & \"Bold\">", KWPreviewSVGLabel::Middle},
                    {{595, 10}, "HEAD", KWPreviewSVGLabel::End}};
  const std::string svg = KWPreviewSVG(squaresPicture(), options);
  auto parsed = parse(svg);
  ASSERT_TRUE(parsed->ok) << svg;
  const auto texts = all(parsed->document, "text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_STREQ(texts[0].child_value(), "working copy · <Light & \"Bold\">");
  EXPECT_EQ(texts[0].attribute("x").as_double(), 100);
  EXPECT_EQ(texts[0].attribute("y").as_double(), 18) << "y grows downwards in SVG";
  EXPECT_STREQ(texts[0].attribute("text-anchor").value(), "middle");
  EXPECT_STREQ(texts[0].attribute("fill").value(), "#ffffff") << "the palette's text colour";
  EXPECT_STREQ(texts[1].attribute("text-anchor").value(), "end");
  EXPECT_EQ(texts[1].attribute("y").as_double(), 290);
  // Over the picture: after every shape.
  EXPECT_FALSE(texts[1].next_sibling());
}
