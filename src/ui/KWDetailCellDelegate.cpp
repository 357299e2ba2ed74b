#include "ui/KWDetailCellDelegate.h"

#include "base/KWLocalization.h"
#include "difference/KWDifferenceKerning.h"
#include "ui/KWDetailOutlineModel.h"
#include "workflow/KWDetailCells.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>

namespace kw {

namespace {

KWRect toRect(const QRect& r) {
  return {{double(r.x()), double(r.y())}, {double(r.width()), double(r.height())}};
}

void drawMarkers(QPainter* painter, const std::vector<KWRect>& markers) {
  QColor red(Qt::red);
  red.setAlphaF(float(KWDetailMarkerOpacity));
  for (const KWRect& m : markers) {
    QPainterPath path;
    path.addRoundedRect(QRectF(m.origin.x, m.origin.y, m.size.width, m.size.height),
                        KWDetailMarkerRadius, KWDetailMarkerRadius);
    painter->fillPath(path, red);
  }
}

QString text(const std::optional<std::string>& value) {
  return QString::fromStdString(value.value_or(""));
}

QString valueText(const Value& value) {
  if (value.isAbsent())
    return {};
  if (value.isString())
    return QString::fromStdString(value.stringValue());
  return QString::fromStdString(value.description());
}

} // namespace

KWDetailCellDelegate::KWDetailCellDelegate(KWDetailOutlineModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

KWDetailCellDelegate::Fields KWDetailCellDelegate::fieldsFor(const QRect& cell, int columnLeft,
                                                             int columnRight, int textHeight) {
  const int valuesWidth = std::max(160, (columnRight - columnLeft) * 6 / 10);
  const int fieldWidth = (valuesWidth - 8) / 2;
  const int height = textHeight + 4;
  const int y = cell.top() + (cell.height() - height) / 2;
  Fields fields;
  fields.right = QRect(columnRight - 6 - fieldWidth, y, fieldWidth, height);
  fields.left = QRect(fields.right.left() - 8 - fieldWidth, y, fieldWidth, height);
  fields.title =
      QRect(cell.left() + 6, y, std::max(0, fields.left.left() - 8 - cell.left() - 6), height);
  return fields;
}

QSize KWDetailCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const QModelIndex row = index.siblingAtColumn(KWDifferenceTreeModel::TitleColumn);
  if (const KWDifferenceBase* node = model_->nodeForIndex(row)) {
    const bool topLevel = KWDetailOutlineModel::isTopLevel(row);
    const bool parentIsTopLevel = !topLevel && KWDetailOutlineModel::isTopLevel(row.parent());
    size.setHeight(
        int(KWDetailRowHeight(KWDetailCellClassForNode(*node, {topLevel, parentIsTopLevel}))));
  }
  return size;
}

void KWDetailCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  if (index.column() != KWDifferenceTreeModel::TitleColumn) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const KWDifferenceBase* node = model_->nodeForIndex(index);
  if (!node)
    return;
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  background.text.clear();
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

  const bool topLevel = KWDetailOutlineModel::isTopLevel(index);
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& palette = option.palette;
  const QColor textColor = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  // Unchanged context and informational lines in the tertiary colour.
  const QColor dimColor = palette.color(QPalette::PlaceholderText);
  int columnLeft = option.rect.left(), columnRight = option.rect.right();
  if (auto* tree = qobject_cast<const QTreeView*>(widget)) {
    columnLeft = tree->header()->sectionViewportPosition(0);
    columnRight = columnLeft + tree->header()->sectionSize(0);
  }
  const Fields fields =
      fieldsFor(option.rect, columnLeft, columnRight, option.fontMetrics.height());
  const QString title = text(node->title() ? node->title() : node->key());

  painter->save();
  painter->setClipRect(option.rect);
  auto drawText = [&](const QRect& rect, const QString& string, const QColor& color,
                      Qt::Alignment alignment = Qt::AlignLeft) {
    painter->setPen(color);
    painter->drawText(rect.adjusted(3, 0, -3, 0), alignment | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(string, Qt::ElideRight, rect.width() - 6));
  };
  auto drawValues = [&](std::optional<std::string> left, std::optional<std::string> right,
                        bool dim) {
    // A missing value leaves its field empty; "[not set]" reads "N/A" in white on the marker.
    for (auto [string, rect, leading] :
         {std::tuple{left, fields.left, false}, std::tuple{right, fields.right, true}}) {
      if (!string)
        continue;
      KWDetailValueText value = KWDetailValueTextFor(*string);
      if (value.notSet)
        drawText(rect, QString::fromStdString(value.text), Qt::white,
                 leading ? Qt::AlignLeft : Qt::AlignRight);
      else
        drawText(rect, QString::fromStdString(value.text), dim ? dimColor : textColor);
    }
  };

  switch (KWDetailCellKindForNode(*node, topLevel)) {
  case KWDetailCellKind::GroupHeader: {
    QFont font = option.font;
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 1);
    painter->setFont(font);
    drawText(fields.title.adjusted(0, 0, fields.left.left() - fields.title.right(), 0), title,
             textColor);
    painter->setFont(option.font);
    // The sides, named once above their columns.
    drawText(fields.left, QString::fromStdString(KWLocalizedString("Working Copy")), dimColor);
    drawText(fields.right, QString::fromStdString(KWLocalizedString("HEAD")), dimColor);
    break;
  }
  case KWDetailCellKind::SubGroupHeader: {
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    drawText(fields.title, title, textColor);
    break;
  }
  case KWDetailCellKind::KerningValue: {
    auto* kerning = dynamic_cast<const KWDifferenceKerning*>(node);
    const QString first = kerning ? QString::fromStdString(kerning->firstName()) : QString();
    const QString second = kerning ? QString::fromStdString(kerning->secondName()) : QString();
    const QString left = valueText(node->leftValue());
    const QString right = valueText(node->rightValue());
    drawMarkers(painter, KWKerningValueMarkers(left.isEmpty(), right.isEmpty(), toRect(fields.left),
                                               toRect(fields.right)));
    const int half = fields.title.width() / 2;
    drawText(QRect(fields.title.left(), fields.title.top(), half, fields.title.height()), first,
             textColor);
    drawText(QRect(fields.title.left() + half, fields.title.top(), fields.title.width() - half,
                   fields.title.height()),
             second, textColor);
    drawText(fields.left, left, textColor);
    drawText(fields.right, right, textColor);
    break;
  }
  case KWDetailCellKind::SkippedItems: {
    QFont font = option.font;
    font.setItalic(true);
    painter->setFont(font);
    drawText(fields.title.adjusted(0, 0, fields.right.right() - fields.title.right(), 0), title,
             dimColor);
    break;
  }
  case KWDetailCellKind::TextDiff:
  case KWDetailCellKind::DefaultCell:
    drawText(fields.title, title, textColor);
    break;
  case KWDetailCellKind::DrawGlyph:
  case KWDetailCellKind::SimpleValue: {
    const bool context = KWDetailIsContext(*node);
    if (!context)
      if (auto change = KWDetailChange(*node))
        drawMarkers(painter,
                    KWSimpleValueMarkers(*change, toRect(fields.left), toRect(fields.right)));
    drawText(fields.title, title, context ? dimColor : textColor);
    drawValues(node->leftValueDisplayString(), node->rightValueDisplayString(), context);
    break;
  }
  }
  painter->restore();
}

} // namespace kw
