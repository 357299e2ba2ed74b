#include "app/KWApplicationIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kw {
namespace {

// Paints in a 128-unit space scaled to the pixmap: a rounded blue square, a white letter path with
// a triangular counter, and two green rings joined by a line.
QPixmap drawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // For size 16 the factor is 0.125, so the 112-unit square becomes 14 pixels with a 1-pixel
  // margin.
  painter.scale(size / 128.0, size / 128.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor("#2d5b8a"));
  painter.drawRoundedRect(QRectF(8, 8, 112, 112), 24, 24);
  QPainterPath letter;
  letter.moveTo(34, 96);
  letter.lineTo(52, 32);
  letter.lineTo(62, 32);
  letter.lineTo(80, 96);
  letter.lineTo(70, 96);
  letter.lineTo(66, 80);
  letter.lineTo(48, 80);
  letter.lineTo(44, 96);
  letter.closeSubpath();
  letter.moveTo(51, 70);
  letter.lineTo(63, 70);
  letter.lineTo(57, 47);
  // The triangle lies inside the outer outline, and the path's default odd-even fill leaves it as
  // a hole.
  letter.closeSubpath();
  painter.setBrush(Qt::white);
  painter.drawPath(letter);
  QPen branch(QColor("#9fd3a8"), 5);
  painter.setPen(branch);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(94, 40), 9, 9);
  painter.drawEllipse(QPointF(94, 88), 9, 9);
  // Runs from the lower edge of the upper ring (40 + 9) to the upper edge of the lower one (88 −
  // 9).
  painter.drawLine(QPointF(94, 49), QPointF(94, 79));
  return pixmap;
}

} // namespace

QIcon KWApplicationIcon() {
  QIcon icon;
  // Seven prepainted sizes, so Qt picks the nearest rather than scaling one image.
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(drawIcon(size));
  return icon;
}

} // namespace kw
