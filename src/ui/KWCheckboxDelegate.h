#pragma once
// Item cells whose check box stays visible on a dark palette: styles draw the box's frame a
// shade darker than the window, which vanishes on a dark list. Where the list is dark, the frame
// is drawn again in the text colour, half transparent.

#include <QStyledItemDelegate>

namespace kw {

class KWCheckboxDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  // Whether the check box frame of a list with this palette needs the extra frame.
  static bool needsVisibleFrame(const QPalette& palette);
};

} // namespace kw
