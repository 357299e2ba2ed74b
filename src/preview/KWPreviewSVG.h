#pragma once
// A preview picture as a standalone SVG document (or an element to embed in a page).

#include "preview/KWPreviewPicture.h"

#include <string>
#include <string_view>

namespace kw {

struct KWPreviewSVGOptions {
  KWPreviewPalette palette = KWPreviewPalette::light();
  // Prefix of the ids of masks, so several pictures can share one page.
  std::string idPrefix = "kw";
  // Without the XML declaration, for a picture inside an HTML page.
  bool embedded = false;
  // An accessible title for the picture; none when empty.
  std::string title;
};

std::string KWPreviewSVG(const KWPreviewPicture& picture, const KWPreviewSVGOptions& options = {});

// "M1 2L3 4C...Z": path data in view units with y pointing down inside a view `height` high.
// `text` as XML (and HTML) text or attribute content: markup characters escaped, control
// characters other than tab and line feed dropped.
void KWAppendXMLEscaped(std::string& out, std::string_view text);

void KWAppendSVGPathData(std::string& out, const KWBezierPath& path, double height);

} // namespace kw
