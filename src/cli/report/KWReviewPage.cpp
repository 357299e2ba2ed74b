/*
 * Builds one standalone HTML page from a KWComparedFonts: a summary of counts and glyph lists, an
 * article with SVG pictures for each differing glyph, one for each changed kerning pair, and the
 * numbered tree of difference rows. Page computes the statistics and rows once and then appends
 * every section to a single string. Two maps tie the sections together. Glyph anchors keyed by
 * node let the summary lists link to the glyph articles. Row numbers keyed by node let articles
 * link to "row-N" entries in the tree.
 */
#include "cli/report/KWReviewPage.h"

#include "cli/KWDifferenceRowText.h"
#include "cli/KWPreviewOutput.h"
#include "difference/KWDifferenceKerning.h"
#include "difference/KWDifferenceRowTitles.h"
#include "difference/KWDifferenceStatistics.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/KWNumberFormat.h"
#include "preview/KWPreviewLabels.h"
#include "preview/KWPreviewSVG.h"
#include "preview/KWPreviewSubjects.h"
#include "preview/KWReviewGlyphChanges.h"
#include "workflow/KWDifferenceRows.h"

#include <map>

namespace kw {

namespace {

// The stylesheet is embedded in the head, so the page needs no other file. The .n rule gives the
// tree's row numbers a right-aligned column.
const char* kStyle = R"(
body { font: 14px/1.45 system-ui, sans-serif; margin: 24px auto; max-width: 960px; padding: 0 16px;
       color: #1d1d1f; background: #fff; }
h1 { font-size: 22px; margin: 0 0 4px; }
h2 { font-size: 17px; margin: 32px 0 8px; border-bottom: 1px solid #ddd; padding-bottom: 4px; }
h3 { font-size: 15px; margin: 20px 0 4px; }
a { color: inherit; }
.sides { color: #555; margin: 0 0 16px; }
.added, .left { color: #2f7d43; } .removed, .right { color: #9c3a62; } .changed { color: #a0660b; }
.marker { font: 600 13px ui-monospace, monospace; }
table.counts { border-collapse: collapse; margin-bottom: 8px; }
table.counts th, table.counts td { padding: 3px 14px 3px 0; text-align: right; }
table.counts th:first-child, table.counts td:first-child { text-align: left; }
table.counts td { font-variant-numeric: tabular-nums; border-top: 1px solid #eee; }
.lists { display: flex; flex-wrap: wrap; gap: 8px 32px; }
.lists section { min-width: 160px; }
.lists h3 { margin-top: 8px; }
.lists ul { margin: 0; padding-left: 18px; }
figure { margin: 4px 0 14px; }
figure svg { display: block; max-width: 100%; height: auto; border: 1px solid #ddd; }
figcaption { color: #333; margin-top: 3px; }
.rowref { font-size: 12px; margin: 0 0 4px; color: #777; }
.unseen { color: #555; margin: 4px 0 10px; }
.unseen ul { margin: 2px 0; padding-left: 18px; }
.tree { font: 12px/1.5 ui-monospace, monospace; }
.tree div { white-space: pre-wrap; }
.tree .n { color: #999; display: inline-block; min-width: 4ch; text-align: right; margin-right: 1ch; }
)";

// Every text taken from fonts, labels or captions goes through this before it enters the markup.
std::string escaped(const std::string& text) {
  std::string out;
  KWAppendXMLEscaped(out, text);
  return out;
}

// Context rows get the class "context". Every other row takes its change's name as its CSS class.
const char* changeClass(KWRowChange change) {
  return change == KWRowChange::context ? "context" : KWRowChangeName(change);
}

// The change value itself is cast to a char and shown as the marker.
std::string marker(KWRowChange change) {
  return std::string("<span class=\"marker ") + changeClass(change) + "\">" +
         static_cast<char>(change) + "</span>";
}

class Page {
public:
  // rowNumbers_ records each listed node's row number. A node with no row has no entry, so its
  // article gets no row link.
  explicit Page(const KWComparedFonts& compared)
      : compared_(compared), statistics_(KWDifferenceStatisticsOf(compared.roots)),
        rows_(compared.roots) {
    sides_.left = compared.leftName;
    sides_.right = compared.rightName;
    for (const KWDifferenceRow& row : rows_.rows())
      rowNumbers_.emplace(row.node.get(), row.number);
  }

  std::string html() {
    // Reserving 1 MiB (1 << 20 bytes) up front avoids repeated regrowth while large fonts append
    // many embedded pictures.
    html_.reserve(1 << 20);
    html_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>";
    html_ += "Changes: " + escaped(compared_.leftLabel) + " | " + escaped(compared_.rightLabel);
    html_ += "</title>\n<style>";
    html_ += kStyle;
    html_ += "</style>\n</head>\n<body>\n<h1>Font changes</h1>\n<p class=\"sides\">";
    html_ += "<span class=\"left\">Left (green): " + escaped(compared_.leftLabel) +
             "</span><br/><span class=\"right\">Right (crimson): " + escaped(compared_.rightLabel) +
             "</span></p>\n";
    // The summary runs first, so its glyph lists hand out anchors glyph-1, glyph-2 and so on in
    // list order. The glyph articles later look up the same anchors by node.
    summary();
    glyphs();
    kerning();
    tree();
    html_ += "</body>\n</html>\n";
    // Moving the buffer out leaves html_ spent, so each Page renders once. KWReviewPageHTML builds
    // a fresh Page for each call.
    return std::move(html_);
  }

private:
  void summary() {
    html_ += "<section id=\"summary\">\n<h2>Summary</h2>\n";
    // When there are no differences, only this sentence is written, with no table and no glyph
    // lists.
    if (compared_.roots.empty()) {
      html_ += "<p>The two fonts have no differences.</p>\n</section>\n";
      return;
    }
    html_ += "<table class=\"counts\">\n<thead><tr><th>Part</th><th>changed</th><th>added</th>"
             "<th>removed</th><th>renamed</th></tr></thead>\n<tbody>\n";
    // Parts with nothing counted are left out. Zero counts print as empty cells, so changed 3 and
    // added 0 give "3" and "".
    for (const auto& part : statistics_.parts) {
      if (part.counts.total() == 0)
        continue;
      html_ += "<tr><td>" + escaped(part.label) + "</td>";
      for (size_t n :
           {part.counts.changed, part.counts.added, part.counts.removed, part.counts.renamed})
        html_ += "<td>" + (n ? std::to_string(n) : std::string()) + "</td>";
      html_ += "</tr>\n";
    }
    html_ += "</tbody>\n</table>\n<p>" + std::to_string(statistics_.glyphs) + " glyphs, " +
             std::to_string(statistics_.kerningPairs) + " kerning pairs, " +
             std::to_string(statistics_.settings) + " settings changed</p>\n";

    html_ += "<div class=\"lists\">\n";
    glyphList("new-glyphs", "New glyphs", statistics_.addedGlyphs, KWRowChange::added);
    glyphList("missing-glyphs", "Missing glyphs", statistics_.removedGlyphs, KWRowChange::removed);
    glyphList("renamed-glyphs", "Renamed glyphs", statistics_.renamedGlyphs, KWRowChange::changed);
    glyphList("changed-glyphs", "Changed glyphs", statistics_.changedGlyphs, KWRowChange::changed);
    html_ += "</div>\n</section>\n";
  }

  // An empty list writes nothing. Each entry links to its glyph's article, and a renamed glyph
  // reads "old → new".
  void glyphList(const char* id, const char* heading, const KWDifferenceList& glyphs,
                 KWRowChange change) {
    if (glyphs.empty())
      return;
    html_ += std::string("<section id=\"") + id + "\">\n<h3>" + heading + " (" +
             std::to_string(glyphs.size()) + ")</h3>\n<ul>\n";
    for (const KWDifferenceRef& glyph : glyphs) {
      std::string text = KWRowTitle(*glyph);
      if (auto from = KWRenamedFrom(*glyph))
        text = *from + " → " + text;
      html_ += "<li><a class=\"" + std::string(changeClass(change)) + "\" href=\"#" +
               glyphAnchor(*glyph) + "\">" + escaped(text) + "</a></li>\n";
    }
    html_ += "</ul>\n</section>\n";
  }

  // Anchors are numbered: glyph names may hold any character.
  std::string glyphAnchor(const KWDifferenceBase& glyph) {
    // emplace never overwrites, so a node keeps the anchor it was first given. A new node gets the
    // map's size plus one: the third distinct glyph becomes glyph-3.
    auto [it, added] = anchors_.emplace(&glyph, "glyph-" + std::to_string(anchors_.size() + 1));
    return it->second;
  }

  void glyphs() {
    // With no glyph differences the section and its heading are left out.
    if (statistics_.glyphs == 0)
      return;
    html_ += "<section id=\"glyphs\">\n<h2>Glyphs</h2>\n";
    for (const KWDifferenceRef& glyph : statistics_.renamedGlyphs)
      changedGlyph(*glyph);
    for (const KWDifferenceRef& glyph : statistics_.changedGlyphs)
      changedGlyph(*glyph);
    for (const KWDifferenceRef& glyph : statistics_.addedGlyphs)
      glyphOnOneSide(*glyph, true);
    for (const KWDifferenceRef& glyph : statistics_.removedGlyphs)
      glyphOnOneSide(*glyph, false);
    html_ += "</section>\n";
  }

  // This opens the <article>. Each caller closes it after adding its pictures.
  void glyphHeading(const KWDifferenceBase& glyph, const std::string& state) {
    const KWRowChange change = KWRowChangeOf(glyph);
    html_ += "<article class=\"glyph\" id=\"" + glyphAnchor(glyph) + "\">\n<h3>" + marker(change) +
             " " + escaped(KWRowLabel(glyph)) + " <span class=\"" + changeClass(change) + "\">" +
             escaped(state) + "</span></h3>\n";
    rowReference(glyph);
  }

  // Where the node is in the tree: its row, numbered as `diff` numbers it.
  void rowReference(const KWDifferenceBase& node) {
    auto it = rowNumbers_.find(&node);
    // Nodes that are not among the listed rows get no link.
    if (it == rowNumbers_.end())
      return;
    const std::string number = std::to_string(it->second);
    html_ += "<p class=\"rowref\"><a href=\"#row-" + number + "\">row " + number +
             " of the differences</a></p>\n";
  }

  void changedGlyph(const KWDifferenceBase& glyph) {
    glyphHeading(glyph, KWRenamedFrom(glyph) ? "renamed" : "changed");
    const std::string name = KWRowTitle(glyph);
    // Each entry in changes.layers becomes one picture. Its captions are joined with ", " and
    // prefixed with the master, so master Bold with captions outline and anchors gives "Bold:
    // outline, anchors".
    const KWReviewGlyphChanges changes = KWReviewGlyphChangesOf(glyph);
    for (const KWReviewLayerChange& layer : changes.layers) {
      std::string caption;
      for (const std::string& part : layer.captions)
        caption += (caption.empty() ? "" : ", ") + part;
      picture(KWLayersPreviewPicture(layer.left, layer.right, compared_.roots, name),
              KWGlyphPreviewLabels(pictureBounds(), layer.left, layer.right, sides_),
              "Glyph " + name + " · " + layer.master,
              (layer.master.empty() ? "" : layer.master + ": ") + caption);
    }
    // Changes that a drawing cannot show are listed as text. The lead-in depends on whether any
    // picture was drawn above.
    if (!changes.unseen.empty()) {
      html_ += std::string("<div class=\"unseen\">") +
               (changes.layers.empty() ? "Nothing visible changed; what changed:"
                                       : "Also changed, not visible in the drawing:") +
               "\n<ul>\n";
      for (const std::string& line : changes.unseen)
        html_ += "<li>" + escaped(line) + "</li>\n";
      html_ += "</ul>\n</div>\n";
    }
    html_ += "</article>\n";
  }

  // An added glyph on the working copy's side, a missing one on HEAD's: one picture per master.
  void glyphOnOneSide(const KWDifferenceBase& row, bool left) {
    glyphHeading(row, left ? "only in " + sides_.left : "only in " + sides_.right);
    // When the row's value on that side is not a glyph object, the glyph is looked up by the row's
    // title in that side's font. Without a glyph and a font, only the heading is written.
    auto glyph = (left ? row.leftValue() : row.rightValue()).objectAs<KWGlyph>();
    const std::shared_ptr<KWFont>& font = left ? compared_.left : compared_.right;
    const std::string name = KWRowTitle(row);
    if (!glyph && font)
      glyph = font->glyphForName(name);
    if (glyph && font) {
      for (const auto& master : font->fontMasters()) {
        // Null masters, and masters for which the glyph has no layer, get no picture.
        auto layer = master ? glyph->layerForId(master->id) : nullptr;
        if (!layer)
          continue;
        // The other side is an empty layer pointer, so the picture and its labels show one side
        // only.
        std::shared_ptr<KWLayer> none;
        const auto& l = left ? layer : none;
        const auto& r = left ? none : layer;
        picture(KWLayersPreviewPicture(l, r, compared_.roots, name),
                KWGlyphPreviewLabels(pictureBounds(), l, r, sides_),
                "Glyph " + name + " · " + master->nameUI(),
                master->nameUI() + ": advance " + KWNumberToShortestString(layer->width));
      }
    }
    html_ += "</article>\n";
  }

  // The rectangle at the origin with the default glyph preview size, which the labels are placed
  // against.
  static KWRect pictureBounds() { return {{0, 0}, KWGlyphPreviewDefaultSize}; }

  void picture(const KWPreviewPicture& drawing, std::vector<KWPreviewSVGLabel> labels,
               const std::string& title, const std::string& caption) {
    KWPreviewSVGOptions options;
    options.embedded = true;
    // The counter is raised before use, giving prefixes p1, p2 and so on. These keep the ids of
    // the several SVGs embedded in one page apart.
    options.idPrefix = "p" + std::to_string(++pictures_);
    options.title = title;
    options.labels = std::move(labels);
    html_ += "<figure>\n" + KWPreviewSVG(drawing, options);
    // With an empty caption no figcaption is written.
    if (!caption.empty())
      html_ += "<figcaption>" + escaped(caption) + "</figcaption>\n";
    html_ += "</figure>\n";
  }

  void kerning() {
    // Each changed pair gets an article with a row link and a picture drawn from both fonts. With
    // none, the section is left out.
    const auto pairs = KWChangedKerningPairs(compared_.roots);
    if (pairs.empty())
      return;
    html_ += "<section id=\"kerning\">\n<h2>Kerning</h2>\n";
    const KWRect bounds{{0, 0}, KWKerningPreviewDefaultSize};
    for (const auto& pair : pairs) {
      const KWRowChange change = KWRowChangeOf(*pair);
      html_ += "<article class=\"pair\">\n<h3>" + marker(change) + " " +
               escaped(KWRowLabel(*pair)) + "</h3>\n";
      rowReference(*pair);
      picture(KWKerningPreviewPicture(compared_.left, compared_.right, pair),
              KWKerningPreviewLabels(bounds, compared_.left, compared_.right, pair, sides_),
              "Kerning " + KWRowLabel(*pair), kerningCaption(*pair, change));
      html_ += "</article>\n";
    }
    html_ += "</section>\n";
  }

  // "-40 → -10", "-50, only in the working copy".
  std::string kerningCaption(const KWDifferenceBase& pair, KWRowChange change) const {
    // The row detail comes first. For an added or removed pair, the name of the one side that
    // holds it follows.
    std::string caption = KWRowDetail(pair, rowSides());
    if (change == KWRowChange::added)
      caption += ", only in " + rowSides().newer;
    else if (change == KWRowChange::removed)
      caption += ", only in " + rowSides().older;
    return caption;
  }

  // As `diff` words them: "only in the working copy", "only in HEAD".
  KWSideNames rowSides() const {
    // "the " is prepended only when the left side keeps its default preview name. The right name
    // is used as it is.
    return {(sides_.left == KWPreviewSides().left ? "the " : "") + sides_.left, sides_.right};
  }

  // The rows, markers and texts of `kwcommit diff`.
  void tree() {
    // Without rows there is no tree section, and the row links have no targets.
    if (rows_.rows().empty())
      return;
    html_ += "<section id=\"tree\">\n<h2>Differences</h2>\n<div class=\"tree\">\n";
    const KWSideNames sides = rowSides();
    for (const KWDifferenceRow& row : rows_.rows()) {
      const KWRowChange change = KWRowChangeOf(*row.node);
      // Each row's id "row-N" is the target of the row links. Indentation is two spaces per depth
      // level, so depth 3 gives six spaces, which the pre-wrap style keeps.
      html_ += "<div id=\"row-" + std::to_string(row.number) + "\" class=\"row " +
               changeClass(change) + "\"><span class=\"n\">" + std::to_string(row.number) +
               "</span>" + marker(change) + " " + std::string(2 * row.depth, ' ') +
               escaped(KWRowText(*row.node, row.title, sides)) + "</div>\n";
    }
    html_ += "</div>\n</section>\n";
  }

  // Only a reference is held, so the compared fonts must outlive the Page, as they do inside
  // KWReviewPageHTML.
  const KWComparedFonts& compared_;
  const KWDifferenceStatistics statistics_;
  const KWDifferenceRows rows_;
  std::map<const KWDifferenceBase*, size_t> rowNumbers_;
  KWPreviewSides sides_;
  std::map<const KWDifferenceBase*, std::string> anchors_;
  size_t pictures_ = 0;
  std::string html_;
};

} // namespace

// A temporary Page is built for each call, because html() moves its buffer out.
std::string KWReviewPageHTML(const KWComparedFonts& compared) {
  return Page(compared).html();
}

} // namespace kw
