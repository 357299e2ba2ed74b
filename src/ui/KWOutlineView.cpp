#include "ui/KWOutlineView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

namespace kw {

KWOutlineView::KWOutlineView(QWidget* parent) : QTreeView(parent) {
  setUniformRowHeights(true);
  setAlternatingRowColors(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(false);
}

void KWOutlineView::setHideTriangles(bool hide) {
  hideTriangles_ = hide;
  setRootIsDecorated(!hide);
  setIndentation(hide ? 0 : 16);
  setItemsExpandable(!hide);
  setExpandsOnDoubleClick(!hide);
}

void KWOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  if (selectionModel() && selectionModel()->isSelected(index))
    return;
  const QRect row = option.rect;
  QColor color = palette().color(QPalette::Text);
  color.setAlphaF(0.1f);
  painter->fillRect(QRect(row.left() + 30, row.bottom(), std::max(0, row.width() - 60), 1), color);
}

void KWOutlineView::contextMenuEvent(QContextMenuEvent* event) {
  if (!menuProvider_)
    return;
  QModelIndex index = indexAt(event->pos());
  if (QMenu* menu = menuProvider_(index)) {
    menu->exec(event->globalPos());
    menu->deleteLater();
  }
}

} // namespace kw
