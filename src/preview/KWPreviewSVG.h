#pragma once
// A preview picture as a standalone SVG document (or an element to embed in a page).

#include "preview/KWPreviewPicture.h"

#include <string>
#include <string_view>
#include <vector>

namespace kw {

// A line of text on the picture, such as the name of a panel's side.
struct KWPreviewSVGLabel {
  enum Anchor : uint8_t { Start, Middle, End };
  KWPoint at; // the text's baseline, in picture units (y grows upwards)
  std::string text;
  Anchor anchor = Middle;
};

struct KWPreviewSVGOptions {
  KWPreviewPalette palette = KWPreviewPalette::light();
  // Prefix of the ids of masks, so several pictures can share one page.
  std::string idPrefix = "kw";
  // Without the XML declaration, for a picture inside an HTML page.
  bool embedded = false;
  // An accessible title for the picture; none when empty.
  std::string title;
  // Drawn over the picture, in this order.
  std::vector<KWPreviewSVGLabel> labels;
};

std::string KWPreviewSVG(const KWPreviewPicture& picture, const KWPreviewSVGOptions& options = {});

// "M1 2L3 4C...Z": path data in view units with y pointing down inside a view `height` high.
// `text` as XML (and HTML) text or attribute content: markup characters escaped, control
// characters other than tab and line feed dropped.
void KWAppendXMLEscaped(std::string& out, std::string_view text);

void KWAppendSVGPathData(std::string& out, const KWBezierPath& path, double height);

} // namespace kw
