/*
 * Provides the tree view used for the window's outlines and a row delegate that gives rows extra
 * height and inset text. The delegate leaves cells without display text to the checkbox delegate;
 * other cells get their selection background across the whole cell before the text is drawn 6
 * units in. The view draws a faint separator under each unselected row and asks an owner-supplied
 * provider for each right-click menu.
 */
#include "ui/KWOutlineView.h"

#include "ui/KWCheckboxDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

namespace kw {
namespace {

// Rows with some air: taller than the text, and text set in from the cell's leading edge.
class KWOutlineItemDelegate : public KWCheckboxDelegate {
public:
  using KWCheckboxDelegate::KWCheckboxDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // At least the font height plus 8: a 16-unit font gives rows 24 high.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 8));
    return size;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Cells without text, such as checkbox cells, keep the checkbox delegate's painting.
    if (!index.data(Qt::DisplayRole).isValid()) {
      KWCheckboxDelegate::paint(painter, option, index);
      return;
    }
    // The selection fills the whole cell; only the text moves in.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The text is cleared so this pass draws only the background; the text follows in the inset
    // rectangle.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    QStyleOptionViewItem inset = option;
    // Text moves 6 units in from the left and 2 from the right.
    inset.rect.adjust(6, 0, -2, 0);
    QStyledItemDelegate::paint(painter, inset, index);
  }
};

} // namespace

KWOutlineView::KWOutlineView(QWidget* parent) : QTreeView(parent) {
  setItemDelegate(new KWOutlineItemDelegate(this));
  setUniformRowHeights(true);
  setAlternatingRowColors(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(false);
}

void KWOutlineView::setHideTriangles(bool hide) {
  hideTriangles_ = hide;
  setRootIsDecorated(!hide);
  // Hidden triangles also drop the 16-unit indentation per level.
  setIndentation(hide ? 0 : 16);
  setItemsExpandable(!hide);
  setExpandsOnDoubleClick(!hide);
}

void KWOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  // Selected rows get no separator, so it never crosses the highlight.
  if (selectionModel() && selectionModel()->isSelected(index))
    return;
  const QRect row = option.rect;
  QColor color = palette().color(QPalette::Text);
  color.setAlphaF(0.1f);
  // Inset 30 units at each end and clamped to zero width for rows under 60 wide, in the text
  // colour at 10% opacity.
  painter->fillRect(QRect(row.left() + 30, row.bottom(), std::max(0, row.width() - 60), 1), color);
}

void KWOutlineView::contextMenuEvent(QContextMenuEvent* event) {
  if (!menuProvider_)
    return;
  QModelIndex index = indexAt(event->pos());
  if (QMenu* menu = menuProvider_(index)) {
    menu->exec(event->globalPos());
    // The provider makes a new menu per call; it is freed after exec returns.
    menu->deleteLater();
  }
}

} // namespace kw
