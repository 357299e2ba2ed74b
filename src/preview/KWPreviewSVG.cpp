/*
 * Serialises a preview picture as SVG text. Numbers are rounded to hundredths and written in
 * shortest form, points are flipped from the picture's y-up frame to SVG's y-down frame as they
 * are written, and colours become hex attributes with a separate opacity only when translucent.
 * KWPreviewSVG writes the root element and viewBox, then one element per primitive in list order
 * (a FillOutside becomes a mask plus a masked path), then the labels on top, resolving role
 * colours through the options' palette. The XML escaper and path-data writer are exposed in the
 * header as well.
 */
#include "preview/KWPreviewSVG.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kw {

namespace {

// Hundredths of a view unit are far below a pixel; fewer digits keep large outlines small.
void appendNumber(std::string& out, double value) {
  if (!std::isfinite(value))
    value = 0; // "inf" is no SVG number; such a picture is wrong anyway, but stays readable
  // 12.3456 becomes 1234.56, rounds to 1235 and is written as 12.35; 3.0 is written as 3.
  double rounded = std::round(value * 100) / 100;
  // A tiny negative such as -0.004 rounds to -0.0, which compares equal to 0; assigning 0 clears
  // the sign bit that to_chars would otherwise print.
  if (rounded == 0)
    rounded = 0; // no "-0"
  char buffer[32];
  // Shortest form that reads back as the rounded value.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  out.append(buffer, result.ptr);
}

void appendPoint(std::string& out, KWPoint p, double height) {
  appendNumber(out, p.x);
  out += ' ';
  // `height` is the flip line: with 300, a point at y 50 is written at 250.
  appendNumber(out, height - p.y);
}

void appendColor(std::string& out, const char* attribute, const KWPreviewRGBA& color) {
  auto channel = [](double v) {
    // Each channel is clamped, scaled and rounded: 0.55 gives 140.25, so 140, written "8c".
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel(color.red), channel(color.green),
                channel(color.blue));
  out += ' ';
  out += attribute;
  out += "=\"";
  out += buffer;
  out += '"';
  // Opaque colours get no opacity attribute; alpha 0.6 on "stroke" adds stroke-opacity="0.6".
  if (color.alpha < 1) {
    out += ' ';
    out += attribute;
    out += "-opacity=\"";
    appendNumber(out, std::clamp(color.alpha, 0.0, 1.0));
    out += '"';
  }
}

} // namespace

void KWAppendXMLEscaped(std::string& out, std::string_view text) {
  // Works byte by byte; UTF-8 continuation and lead bytes are 0x80 or above once cast to unsigned,
  // so multibyte characters pass through whole.
  for (char c : text) {
    switch (c) {
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '&':
      out += "&amp;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      // Control characters are not allowed in XML 1.0 text.
      if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n')
        out += c;
    }
  }
}

// Commands are run together with no separator; a move to (1, 2) and a line to (3, 4) with height
// 10 give "M1 8L3 6". Every point goes through the same rounding as the rest of the document.
void KWAppendSVGPathData(std::string& out, const KWBezierPath& path, double height) {
  for (const KWBezierElement& e : path.elements()) {
    switch (e.type) {
    case KWBezierElement::MoveTo:
      out += 'M';
      appendPoint(out, e.points[0], height);
      break;
    case KWBezierElement::LineTo:
      out += 'L';
      appendPoint(out, e.points[0], height);
      break;
    case KWBezierElement::CurveTo:
      out += 'C';
      appendPoint(out, e.points[0], height);
      out += ' ';
      appendPoint(out, e.points[1], height);
      out += ' ';
      appendPoint(out, e.points[2], height);
      break;
    case KWBezierElement::QuadTo:
      out += 'Q';
      appendPoint(out, e.points[0], height);
      out += ' ';
      appendPoint(out, e.points[1], height);
      break;
    case KWBezierElement::Close:
      out += 'Z';
      break;
    }
  }
}

std::string KWPreviewSVG(const KWPreviewPicture& picture, const KWPreviewSVGOptions& options) {
  // The picture's y grows upwards; SVG's downwards. Points are flipped as they are written, so
  // the file needs no transform and reads naturally in an editor.
  const double originX = picture.bounds.origin.x, originY = picture.bounds.origin.y;
  const double width = picture.bounds.size.width, height = picture.bounds.size.height;
  // Each y is written as flip - y, so the bounds' top edge maps to 0 and their bottom edge to the
  // height, matching a viewBox whose y starts at 0 while x keeps the picture's own origin.
  const double flip = originY + height;
  std::string out;
  out.reserve(4096);
  if (!options.embedded)
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
  appendNumber(out, width);
  out += "\" height=\"";
  appendNumber(out, height);
  out += "\" viewBox=\"";
  appendNumber(out, originX);
  out += ' ';
  appendNumber(out, 0);
  out += ' ';
  appendNumber(out, width);
  out += ' ';
  appendNumber(out, height);
  out += "\">\n";
  if (!options.title.empty()) {
    out += "<title>";
    KWAppendXMLEscaped(out, options.title);
    out += "</title>\n";
  }

  // Counts masks within this one document so each id is unique in it; `idPrefix` keeps ids of
  // different documents apart on one page.
  int maskCount = 0;
  for (const KWPreviewPrimitive& p : picture.primitives) {
    const KWPreviewRGBA color = options.palette.resolve(p.color);
    switch (p.kind) {
    case KWPreviewPrimitive::FillRect:
      out += "<rect x=\"";
      appendNumber(out, p.rect.origin.x);
      out += "\" y=\"";
      // An SVG rect's y is its top edge: with flip 300, a rect at y 0 and 300 high is written at y
      // 0, one at y 250 and 50 high also at 0.
      appendNumber(out, flip - p.rect.origin.y - p.rect.size.height);
      out += "\" width=\"";
      appendNumber(out, p.rect.size.width);
      out += "\" height=\"";
      appendNumber(out, p.rect.size.height);
      out += '"';
      appendColor(out, "fill", color);
      out += "/>\n";
      break;
    case KWPreviewPrimitive::FillPath:
      // An empty path writes no element at all; the same holds for the other path kinds below.
      if (p.path.isEmpty())
        break;
      out += "<path d=\"";
      KWAppendSVGPathData(out, p.path, flip);
      out += '"';
      appendColor(out, "fill", color);
      out += "/>\n";
      break;
    case KWPreviewPrimitive::StrokePath:
      if (p.path.isEmpty())
        break;
      out += "<path d=\"";
      KWAppendSVGPathData(out, p.path, flip);
      // fill none, so only the stroke shows, in `lineWidth` view units.
      out += "\" fill=\"none\"";
      appendColor(out, "stroke", color);
      out += " stroke-width=\"";
      appendNumber(out, p.lineWidth);
      out += "\"/>\n";
      break;
    case KWPreviewPrimitive::FillOutside: {
      if (p.path.isEmpty())
        break;
      // A mask that shows everything but the other outline.
      const std::string id = options.idPrefix + "-outside-" + std::to_string(++maskCount);
      // The mask region and its white rect reach 100 units past the picture's width and height, so
      // the path is visible everywhere except where the mask path paints black.
      out += "<mask id=\"" + id + "\" maskUnits=\"userSpaceOnUse\" x=\"";
      appendNumber(out, originX - 100);
      out += "\" y=\"-100\" width=\"";
      appendNumber(out, width + 200);
      out += "\" height=\"";
      appendNumber(out, height + 200);
      out += "\"><rect x=\"";
      appendNumber(out, originX - 100);
      out += "\" y=\"-100\" width=\"";
      appendNumber(out, width + 200);
      out += "\" height=\"";
      appendNumber(out, height + 200);
      out += "\" fill=\"#ffffff\"/>";
      // With an empty mask only the white rect remains and the whole path shows.
      if (!p.mask.isEmpty()) {
        out += "<path d=\"";
        KWAppendSVGPathData(out, p.mask, flip);
        out += "\" fill=\"#000000\"/>";
      }
      out += "</mask>\n<path d=\"";
      KWAppendSVGPathData(out, p.path, flip);
      out += '"';
      appendColor(out, "fill", color);
      out += " mask=\"url(#" + id + ")\"/>\n";
      break;
    }
    }
  }
  for (const KWPreviewSVGLabel& label : options.labels) {
    // Indexed by the Anchor values Start, Middle and End, in that order.
    static const char* const anchors[] = {"start", "middle", "end"};
    out += "<text x=\"";
    appendNumber(out, label.at.x);
    out += "\" y=\"";
    appendNumber(out, flip - label.at.y);
    out += "\" text-anchor=\"";
    out += anchors[label.anchor];
    // Every label uses a fixed sans-serif font at size 13 in the palette's text colour, and comes
    // after all primitives so it lies over them.
    out += "\" font-family=\"sans-serif\" font-size=\"13\"";
    appendColor(out, "fill", options.palette.text);
    out += '>';
    KWAppendXMLEscaped(out, label.text);
    out += "</text>\n";
  }
  out += "</svg>\n";
  return out;
}

} // namespace kw
