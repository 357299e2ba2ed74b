/*
 * Paints item cells as the style does. Then, for cells that have a check state and a dark list
 * background, it draws a rounded square over the style's check indicator in the text colour at 55%
 * opacity.
 */
#include "ui/KWCheckboxDelegate.h"

#include <QApplication>
#include <QPainter>

namespace kw {

bool KWCheckboxDelegate::needsVisibleFrame(const QPalette& palette) {
  // Lightness below 128 on the 0–255 scale counts as dark; Base is the list's background role.
  return palette.color(QPalette::Base).lightness() < 128;
}

void KWCheckboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  // Cells without a check state, or in a light palette, keep the style's drawing alone.
  if (!index.data(Qt::CheckStateRole).isValid() || !needsVisibleFrame(option.palette))
    return;
  QStyleOptionViewItem item = option;
  // With the index's data filled in, subElementRect places the indicator where the style drew it.
  initStyleOption(&item, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
  if (box.isEmpty())
    return;
  QColor frame = option.palette.color(QPalette::Text);
  frame.setAlphaF(0.55f);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(frame, 1));
  painter->setBrush(Qt::NoBrush);
  // Two units smaller than the indicator's short side. The half-unit inset puts the one-unit pen
  // on pixel centres.
  const int side = std::min(box.width(), box.height()) - 2;
  QRectF square(0, 0, side, side);
  square.moveCenter(QRectF(box).center());
  painter->drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  painter->restore();
}

} // namespace kw
