/*
 * Paints a thin separator, five pixels thick across its orientation, filled with a dark or light
 * shade chosen from the palette.
 */
#include "ui/KWSeparatorLine.h"

#include "workflow/KWTextGrowth.h"

#include <QPaintEvent>
#include <QPainter>

namespace kw {

KWSeparatorLine::KWSeparatorLine(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
  if (orientation == Qt::Horizontal)
    setFixedHeight(5);
  else
    setFixedWidth(5);
}

void KWSeparatorLine::paintEvent(QPaintEvent* event) {
  QRect area = event->rect();
  KWLineRect line = KWSeparatorLineRect(
      width(), height(),
      {double(area.x()), double(area.y()), double(area.width()), double(area.height())});
  // A window colour whose lightness is under 128 counts as a dark palette.
  const bool dark = palette().color(QPalette::Window).lightness() < 128;
  QPainter(this).fillRect(QRectF(line.x, line.y, line.width, line.height),
                          dark ? QColor::fromRgbF(0.1f, 0.1f, 0.1f) : QColor(Qt::lightGray));
}

} // namespace kw
