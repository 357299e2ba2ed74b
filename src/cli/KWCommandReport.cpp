// kwcommit report LEFT RIGHT [-o report.html], or report [-C DIR] PATH for a repository's font file
// (working copy against HEAD): one self-contained HTML page for reviewing the changes between two
// fonts: a summary, every changed glyph as the glyph preview, every changed
// kerning pair set in both versions, and the whole difference tree.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWDifferenceTreeOutput.h"
#include "cli/KWPreviewOutput.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "difference/KWDifferenceKerning.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "preview/KWPreviewSVG.h"
#include "preview/KWPreviewSubjects.h"
#include "workflow/KWDifferenceRows.h"

#include <ostream>

namespace kw {

namespace {

std::string escaped(const std::string& text) {
  std::string out;
  KWAppendXMLEscaped(out, text);
  return out;
}

const char* kStyle = R"(
body { font: 14px/1.4 system-ui, sans-serif; margin: 24px; color: #1d1d1f; background: #fff; }
h1 { font-size: 20px; margin: 0 0 4px; }
h2 { font-size: 16px; margin: 28px 0 8px; border-bottom: 1px solid #ddd; padding-bottom: 4px; }
h3 { font-size: 14px; margin: 16px 0 4px; }
.sides { color: #555; margin-bottom: 12px; }
.summary { border-collapse: collapse; }
.summary td { padding: 2px 16px 2px 0; }
.summary td.n { text-align: right; font-variant-numeric: tabular-nums; }
.left { color: #2f7d43; } .right { color: #9c3a62; }
figure { margin: 0 0 12px; }
figure svg { max-width: 100%; height: auto; border: 1px solid #ddd; }
.tree { font: 12px/1.5 ui-monospace, monospace; }
.tree div { white-space: pre-wrap; }
.tree .v { color: #555; }
)";

struct Summary {
  size_t rows = 0, changed = 0, glyphs = 0, pairs = 0;
};

void writeTree(const KWDifferenceRows& rows, std::string& html) {
  html += "<div class=\"tree\">\n";
  for (const KWDifferenceRow& row : rows.rows()) {
    const KWDifferenceBase& node = *row.node;
    html += "<div style=\"padding-left:" + std::to_string(row.depth * 16) + "px\">";
    html += escaped(row.title);
    const auto& children = node.children();
    if (!children || children->empty() || node.leftValue().isPresent() ||
        node.rightValue().isPresent()) {
      html += ": <span class=\"v\"><span class=\"left\">" +
              escaped(node.leftValueDisplayString().value_or("")) +
              "</span> | <span class=\"right\">" +
              escaped(node.rightValueDisplayString().value_or("")) + "</span></span>";
    }
    if (auto* keyValue = dynamic_cast<const KWDifferenceKeyValue*>(&node))
      html += std::string(" <span class=\"v\">[") + KWChangeName(keyValue->change()) + "]</span>";
    html += "</div>\n";
  }
  html += "</div>\n";
}

std::string masterName(const Value& master) {
  auto m = master.objectAs<KWFontMaster>();
  return m ? m->nameUI() : "";
}

int runReport(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  const auto& positional = line.positional();
  if (positional.empty() || positional.size() > 2)
    throw KWCommandFailure("expected LEFT RIGHT, or a repository's PATH", true);
  const KWComparedFonts compared = positional.size() == 1
                                       ? KWCompareRepositoryFont(line, positional[0])
                                       : KWCompareFontFiles(positional[0], positional[1]);
  const KWDifferenceRows rows(compared.roots);
  const std::vector<std::string> glyphs = KWChangedGlyphNames(compared.roots);
  const auto pairs = KWChangedKerningPairs(compared.roots);

  Summary summary;
  summary.rows = rows.rows().size();
  for (const KWDifferenceRow& row : rows.rows())
    if (auto* keyValue = dynamic_cast<const KWDifferenceKeyValue*>(row.node.get());
        keyValue && keyValue->change() != KWChangeCopy)
      ++summary.changed;

  std::string html;
  html.reserve(1 << 20);
  html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  html += "Changes: " + escaped(compared.leftLabel) + " | " + escaped(compared.rightLabel);
  html += "</title>\n<style>";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<h1>Font changes</h1>\n<div class=\"sides\">Left (green): ";
  html += escaped(compared.leftLabel) + " &nbsp; Right (crimson): " + escaped(compared.rightLabel) +
          "</div>\n";

  html += "<table class=\"summary\">\n";
  auto summaryRow = [&](const std::string& label, size_t n, const std::string& anchor) {
    html += "<tr><td>" +
            (anchor.empty() ? label : "<a href=\"#" + anchor + "\">" + label + "</a>") +
            "</td><td class=\"n\">" + std::to_string(n) + "</td></tr>\n";
  };
  summaryRow("Changed glyphs", glyphs.size(), glyphs.empty() ? "" : "glyphs");
  summaryRow("Changed kerning pairs", pairs.size(), pairs.empty() ? "" : "kerning");
  summaryRow("Changed values", summary.changed, "");
  summaryRow("Rows in the difference tree", summary.rows, summary.rows ? "tree" : "");
  for (const KWDifferenceRef& root : compared.roots)
    if (root)
      summaryRow(escaped(root->title().value_or("")),
                 root->children() ? root->children()->size() : 0, "");
  html += "</table>\n";
  if (compared.roots.empty())
    html += "<p>The two fonts have no differences.</p>\n";

  if (!glyphs.empty()) {
    html += "<h2 id=\"glyphs\">Glyphs</h2>\n";
    size_t index = 0;
    for (const std::string& name : glyphs) {
      KWPreviewSVGOptions options;
      options.embedded = true;
      options.idPrefix = "g" + std::to_string(++index);
      options.title = "Glyph " + name;
      html += "<h3>" + escaped(name) + "</h3>\n<figure>";
      html += KWPreviewSVG(
          KWGlyphPreviewPicture(compared.left, compared.right, name, compared.roots), options);
      html += "</figure>\n";
    }
  }

  if (!pairs.empty()) {
    html += "<h2 id=\"kerning\">Kerning</h2>\n";
    size_t index = 0;
    for (const auto& pair : pairs) {
      KWPreviewSVGOptions options;
      options.embedded = true;
      options.idPrefix = "k" + std::to_string(++index);
      const std::string name = pair->pairTitle();
      options.title = "Kerning " + name;
      std::string master = masterName(pair->leftObject());
      html += "<h3>" + escaped(name) + (master.empty() ? "" : " (" + escaped(master) + ")") +
              ": <span class=\"left\">" + escaped(pair->leftValueDisplayString().value_or("")) +
              "</span> | <span class=\"right\">" +
              escaped(pair->rightValueDisplayString().value_or("")) + "</span></h3>\n<figure>";
      html += KWPreviewSVG(KWKerningPreviewPicture(compared.left, compared.right, pair), options);
      html += "</figure>\n";
    }
  }

  if (!rows.rows().empty()) {
    html += "<h2 id=\"tree\">Differences</h2>\n";
    writeTree(rows, html);
  }
  html += "</body>\n</html>\n";
  KWWriteCommandOutput(line, html, out);
  return 0;
}

} // namespace

extern const KWCommand KWCommandReport = {
    "report",
    "LEFT RIGHT | PATH",
    "one HTML page for reviewing the changes of two fonts: summary, glyph and kerning previews, "
    "difference tree",
    "One PATH is a font of the repository, its working copy against HEAD; LEFT RIGHT are two "
    "font files.",
    {{"-o,--output", "report.html", "write the page to this file instead of standard output",
      KWCompletion::file}},
    KWCompletion::font,
    runReport};

} // namespace kw
