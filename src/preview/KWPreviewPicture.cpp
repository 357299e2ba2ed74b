/*
 * Implements the toolkit-independent picture: each recorder method builds one primitive of a fixed
 * kind, fills only the fields that kind reads, and appends it, so the order of calls is the
 * painting order. The palette maps role colours to one scheme's colours and passes fixed colours
 * through. The path helpers build circles, rectangles and centred squares in view units with y up,
 * and the empty sign combines them into one red stroke.
 */
#include "preview/KWPreviewPicture.h"

#include <algorithm>

namespace kw {

// Role colours return the scheme's value and ignore the colour's own rgba; only Fixed falls out of
// the switch to use it.
KWPreviewRGBA KWPreviewPalette::resolve(const KWPreviewColor& color) const {
  switch (color.role) {
  case KWPreviewColorRole::Background:
    return background;
  case KWPreviewColorRole::Text:
    return text;
  case KWPreviewColorRole::SecondaryLabel:
    return secondaryLabel;
  case KWPreviewColorRole::Fixed:
    break;
  }
  return color.rgba;
}

void KWPreviewPicture::fillRect(const KWRect& rect, const KWPreviewColor& color) {
  KWPreviewPrimitive p;
  p.kind = KWPreviewPrimitive::FillRect;
  p.color = color;
  p.rect = rect;
  primitives.push_back(std::move(p));
}

void KWPreviewPicture::fillPath(KWBezierPath path, const KWPreviewColor& color) {
  KWPreviewPrimitive p;
  p.kind = KWPreviewPrimitive::FillPath;
  p.color = color;
  p.path = std::move(path);
  primitives.push_back(std::move(p));
}

void KWPreviewPicture::strokePath(KWBezierPath path, const KWPreviewColor& color,
                                  double lineWidth) {
  KWPreviewPrimitive p;
  p.kind = KWPreviewPrimitive::StrokePath;
  p.color = color;
  p.path = std::move(path);
  p.lineWidth = lineWidth;
  primitives.push_back(std::move(p));
}

// Both paths are taken by value and moved in; the SVG writer turns `mask` into a mask element that
// hides `path` where the mask covers it.
void KWPreviewPicture::fillOutside(KWBezierPath path, KWBezierPath mask,
                                   const KWPreviewColor& color) {
  KWPreviewPrimitive p;
  p.kind = KWPreviewPrimitive::FillOutside;
  p.color = color;
  p.path = std::move(path);
  p.mask = std::move(mask);
  primitives.push_back(std::move(p));
}

KWBezierPath KWPreviewCircle(KWPoint c, double r) {
  // Four cubic quarter arcs; the usual constant keeps the error below 0.03 %.
  const double k = 0.5522847498307936 * r;
  KWBezierPath path;
  path.moveTo({c.x + r, c.y});
  path.curveTo({c.x + r, c.y + k}, {c.x + k, c.y + r}, {c.x, c.y + r});
  path.curveTo({c.x - k, c.y + r}, {c.x - r, c.y + k}, {c.x - r, c.y});
  path.curveTo({c.x - r, c.y - k}, {c.x - k, c.y - r}, {c.x, c.y - r});
  path.curveTo({c.x + k, c.y - r}, {c.x + r, c.y - k}, {c.x + r, c.y});
  path.close();
  return path;
}

KWBezierPath KWPreviewRectPath(const KWRect& r) {
  KWBezierPath path;
  // Counter-clockwise in the y-up frame: lower-left, lower-right, upper-right, upper-left, then
  // closed.
  path.moveTo(r.origin);
  path.lineTo({r.origin.x + r.size.width, r.origin.y});
  path.lineTo({r.origin.x + r.size.width, r.origin.y + r.size.height});
  path.lineTo({r.origin.x, r.origin.y + r.size.height});
  path.close();
  return path;
}

KWRect KWPreviewSquareInRect(const KWRect& rect) {
  KWRect square = rect;
  // A 900 by 300 rect gives side 300, its x moved in by 300 and its y by 0: the middle 300 by 300
  // square.
  const double side = std::min(rect.size.width, rect.size.height);
  square.origin.x += (rect.size.width - side) / 2;
  square.origin.y += (rect.size.height - side) / 2;
  square.size = {side, side};
  return square;
}

KWBezierPath KWPreviewCircleWithDiagonal(const KWRect& square) {
  // The radius comes from the width and the centre's y from the height, so a non-square input
  // gives a circle off centre; the diagonal is a separate open subpath after the closed circle, so
  // one stroke draws both.
  const double r = square.size.width / 2;
  KWBezierPath path =
      KWPreviewCircle({square.origin.x + r, square.origin.y + square.size.height / 2}, r);
  path.moveTo(square.origin);
  path.lineTo({square.origin.x + square.size.width, square.origin.y + square.size.height});
  return path;
}

KWAffineTransform KWPreviewTransform(KWPoint origin, double scale) {
  // Maps a font point p to origin + scale·p: at scale 0.5 and origin (10, 20), (100, 200) becomes
  // (60, 120).
  return {scale, 0, 0, scale, origin.x, origin.y};
}

void KWPreviewDrawEmptySign(const KWRect& rect, KWPreviewPicture& picture) {
  const KWRect square = KWPreviewSquareInRect(rect);
  // A 300 unit square gets a stroke 15 units wide.
  picture.strokePath(KWPreviewCircleWithDiagonal(square), KWPreviewColor::fixed(1, 0, 0, 0.6),
                     square.size.height / 20);
}

} // namespace kw
