/*
 * Turns Qt-free preview pictures into QPainter drawing. A picture's primitives are painted in
 * order in a coordinate system flipped so y grows upwards, each colour resolved through a palette
 * built from the widget's Base and Text colours. Bezier paths convert element by element into
 * non-zero winding QPainterPaths, and the fill-outside primitive is drawn through an offscreen
 * image so a mask can be erased from the fill whatever the contour direction.
 */
#include "ui/KWPreviewPainter.h"

#include <QImage>
#include <QPainter>

namespace kw {

namespace {

QColor qColor(const KWPreviewRGBA& c) {
  return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                          static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

KWPreviewRGBA rgba(const QColor& c) {
  return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

// Fills `path` only where `mask` does not cover, through a transparent layer the size of the
// path: fill, then erase the mask. Unlike a clip built from a reversed outline, this holds for
// outlines of either contour direction.
void fillOutside(QPainter& painter, const QPainterPath& path, const QPainterPath& mask,
                 const QColor& color) {
  const QTransform world = painter.worldTransform();
  const QRect device = painter.viewport();
  // The layer covers the path's device-space bounds, padded a pixel for antialiasing and cut to
  // the viewport; a path wholly offscreen draws nothing.
  const QRect area = world.map(path).boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & device;
  if (area.isEmpty())
    return;
  const qreal ratio = painter.device()->devicePixelRatioF();
  // Sized at the device pixel ratio for full-resolution edges: a 40×20 area at ratio 2 gives an
  // 80×40 image.
  QImage layer(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  QPainter layerPainter(&layer);
  layerPainter.setRenderHint(QPainter::Antialiasing);
  // The painter's transform shifted by the area's top-left puts the path at the same place within
  // the layer.
  layerPainter.setTransform(world * QTransform::fromTranslate(-area.left(), -area.top()));
  layerPainter.fillPath(path, color);
  layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
  // DestinationOut erases by the mask's alpha only, so black is any opaque colour.
  layerPainter.fillPath(mask, Qt::black);
  layerPainter.end();
  painter.save();
  // The area was computed in device coordinates, so the image is placed with no transform.
  painter.resetTransform();
  painter.drawImage(area.topLeft(), layer);
  painter.restore();
}

} // namespace

KWPreviewPalette KWPreviewPaletteFromQt(const QPalette& palette) {
  KWPreviewPalette p;
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  const QColor text = palette.color(QPalette::Active, QPalette::Text);
  p.background = rgba(base);
  p.text = rgba(text);
  // The per-channel midpoint, opaque: white Base and black Text give 0.5 grey.
  p.secondaryLabel = {(base.redF() + text.redF()) / 2, (base.greenF() + text.greenF()) / 2,
                      (base.blueF() + text.blueF()) / 2, 1};
  return p;
}

QPainterPath KWPainterPath(const KWBezierPath& path) {
  QPainterPath out;
  out.setFillRule(Qt::WindingFill);
  for (const KWBezierElement& e : path.elements()) {
    const KWPoint* p = e.points;
    switch (e.type) {
    case KWBezierElement::MoveTo:
      out.moveTo(p[0].x, p[0].y);
      break;
    case KWBezierElement::LineTo:
      out.lineTo(p[0].x, p[0].y);
      break;
    case KWBezierElement::CurveTo:
      // A cubic takes two control points and an end point; a quad below takes one control point
      // and an end point.
      out.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
      break;
    case KWBezierElement::QuadTo:
      out.quadTo(p[0].x, p[0].y, p[1].x, p[1].y);
      break;
    case KWBezierElement::Close:
      out.closeSubpath();
      break;
    }
  }
  return out;
}

void KWPaintPreviewPicture(QPainter& painter, const KWPreviewPicture& picture,
                           const KWPreviewPalette& palette) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // y up from the picture's bottom edge.
  painter.translate(-picture.bounds.origin.x, picture.bounds.origin.y + picture.bounds.size.height);
  // Translating and then flipping maps a picture y of origin.y + height to 0 and origin.y to
  // height.
  painter.scale(1, -1);
  for (const KWPreviewPrimitive& p : picture.primitives) {
    const QColor color = qColor(palette.resolve(p.color));
    switch (p.kind) {
    case KWPreviewPrimitive::FillRect:
      painter.fillRect(
          QRectF(p.rect.origin.x, p.rect.origin.y, p.rect.size.width, p.rect.size.height), color);
      break;
    case KWPreviewPrimitive::FillPath:
      // Empty paths are skipped for fills, strokes and fill-outside alike.
      if (!p.path.isEmpty())
        painter.fillPath(KWPainterPath(p.path), color);
      break;
    case KWPreviewPrimitive::StrokePath:
      if (!p.path.isEmpty())
        painter.strokePath(KWPainterPath(p.path),
                           QPen(color, p.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
      break;
    case KWPreviewPrimitive::FillOutside:
      if (!p.path.isEmpty())
        fillOutside(painter, KWPainterPath(p.path), KWPainterPath(p.mask), color);
      break;
    }
  }
  painter.restore();
}

} // namespace kw
