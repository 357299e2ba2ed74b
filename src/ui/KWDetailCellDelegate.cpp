/*
 * Paints the title column of the detail outline according to each row's cell kind, and gives each
 * row the height of its cell class. The check column is left to the checkbox delegate. paint finds
 * the row's node through the model and draws the item background without text. It then measures
 * the title and values, asks fieldsFor where the title and the two value fields lie, and draws
 * markers and texts as the kind requires. fieldsFor and the column-title helpers are static, so
 * the layout can be worked out without a view.
 */
#include "ui/KWDetailCellDelegate.h"

#include "base/KWLocalization.h"
#include "difference/KWDifferenceRowTitles.h"
#include "ui/KWDetailOutlineModel.h"
#include "workflow/KWDetailCells.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>

namespace kw {

namespace {

// What drawText leaves around a text (3 on each side), and a pixel for rounding.
constexpr int kTextPadding = 7;

// Converts a Qt cell rect into the core geometry type that the marker functions take, keeping its
// origin, width and height.
KWRect toRect(const QRect& r) {
  return {{double(r.x()), double(r.y())}, {double(r.width()), double(r.height())}};
}

// Fills each marker rect as a rounded rectangle in translucent red; an empty list draws nothing.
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

} // namespace

KWDetailCellDelegate::KWDetailCellDelegate(KWDetailOutlineModel* model, QObject* parent)
    : KWCheckboxDelegate(parent), model_(model) {}

QString KWDetailCellDelegate::leftColumnTitle() {
  return QString::fromStdString(KWLocalizedString("Working Copy"));
}

QString KWDetailCellDelegate::rightColumnTitle() {
  return QString::fromStdString(KWLocalizedString("HEAD"));
}

// Worked example: captions 70 and 42 pixels wide give 70 + 7 = 77, the width a field needs to show
// the wider caption without eliding it.
int KWDetailCellDelegate::columnTitleNeed(const QFontMetrics& metrics) {
  return std::max(metrics.horizontalAdvance(leftColumnTitle()),
                  metrics.horizontalAdvance(rightColumnTitle())) +
         kTextPadding;
}

// Lays out from the column's right end leftward: the right field, a gap, the left field, a gap,
// and the title in whatever remains. Example: a column from 0 to 500 gives a preferred field of
// (max(160, 300) - 8) / 2 = 146, or the caption width if that is wider. With the cell's left edge
// at 40, titleLeft is 46 and available is 500 - 6 - 46 - 16 = 432, which KWDetailFieldWidthsFor
// shares between the title and the two fields.
KWDetailCellDelegate::Fields KWDetailCellDelegate::fieldsFor(const QRect& cell, int columnLeft,
                                                             int columnRight, int textHeight,
                                                             int titleNeed, int valueNeed,
                                                             int columnTitleNeed) {
  constexpr int margin = 6, gap = 8;
  // Fields line up at a share of the column, never narrower than the titles above them.
  const int preferredField =
      std::max((std::max(160, (columnRight - columnLeft) * 6 / 10) - gap) / 2, columnTitleNeed);
  const int titleLeft = cell.left() + margin;
  // Two gaps come off here: one between the title and the left field, and one between the two
  // fields.
  const int available = columnRight - margin - titleLeft - 2 * gap;
  const KWDetailFieldWidths widths =
      KWDetailFieldWidthsFor(available, preferredField, titleNeed, valueNeed);
  const int fieldWidth = int(widths.field);
  // Fields are four pixels taller than the text and centred vertically: a 24-high cell with
  // 16-high text gives height 20 at y = top + 2.
  const int height = textHeight + 4;
  const int y = cell.top() + (cell.height() - height) / 2;
  Fields fields;
  fields.right = QRect(columnRight - margin - fieldWidth, y, fieldWidth, height);
  fields.left = QRect(fields.right.left() - gap - fieldWidth, y, fieldWidth, height);
  // The title takes what is left, clamped to zero width when the fields already reach the cell's
  // left margin.
  fields.title = QRect(titleLeft, y, std::max(0, fields.left.left() - gap - titleLeft), height);
  return fields;
}

// Keeps the style's width but sets the height from the row's cell class, read from the title
// column so both cells of a row agree. A row without a node keeps the style's height.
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
  // Only the title column is painted here; the check column draws as the checkbox delegate draws
  // it.
  if (index.column() != KWDifferenceTreeModel::TitleColumn) {
    KWCheckboxDelegate::paint(painter, option, index);
    return;
  }
  const KWDifferenceBase* node = model_->nodeForIndex(index);
  if (!node)
    return;
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  // The style draws the selection and hover panel with the text cleared, because the texts are
  // drawn below, field by field.
  background.text.clear();
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

  const bool topLevel = KWDetailOutlineModel::isTopLevel(index);
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& palette = option.palette;
  const QColor textColor = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  // Unchanged context and informational lines in the tertiary colour.
  const QColor dimColor = palette.color(QPalette::PlaceholderText);
  // option.rect is indented by the row's depth, whereas the header section spans the whole first
  // column, so fields computed from its right end line up at every depth. Without a tree view, the
  // cell rect is used.
  int columnLeft = option.rect.left(), columnRight = option.rect.right();
  if (auto* tree = qobject_cast<const QTreeView*>(widget)) {
    columnLeft = tree->header()->sectionViewportPosition(0);
    columnRight = columnLeft + tree->header()->sectionSize(0);
  }
  // Titles and values read as on the command line: no class names or object descriptions.
  const QString title = QString::fromStdString(KWRowLabel(*node));
  // The value texts come from the cell kind, the same way the model's value roles compute them.
  const KWDetailCellKind kind = KWDetailCellKindForNode(*node, topLevel);
  const KWDetailValueTexts values = KWDetailValueTextsFor(*node, kind);
  QString leftValue = values.left ? QString::fromStdString(values.left->text) : QString();
  QString rightValue = values.right ? QString::fromStdString(values.right->text) : QString();
  QFont titleFont = option.font;
  switch (kind) {
  case KWDetailCellKind::GroupHeader:
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 1);
    leftValue = leftColumnTitle();
    rightValue = rightColumnTitle();
    break;
  case KWDetailCellKind::SubGroupHeader:
    titleFont.setBold(true);
    break;
  case KWDetailCellKind::SkippedItems:
    titleFont.setItalic(true);
    break;
  default:
    break;
  }
  // Each text with the room drawText leaves around it. A header's captions title the value
  // columns below them: they are its values, and elide only when the row cannot hold them.
  const int columnTitles = columnTitleNeed(option.fontMetrics);
  const int valueNeed = kind == KWDetailCellKind::GroupHeader
                            ? columnTitles
                            : std::max(option.fontMetrics.horizontalAdvance(leftValue),
                                       option.fontMetrics.horizontalAdvance(rightValue)) +
                                  kTextPadding;
  // Measured in the title font, which is bold for headers and a point larger for group headers, so
  // the title is not elided too early.
  const int titleNeed = QFontMetrics(titleFont).horizontalAdvance(title) + kTextPadding;
  const Fields fields = fieldsFor(option.rect, columnLeft, columnRight, option.fontMetrics.height(),
                                  titleNeed, valueNeed, columnTitles);
  // Rows without values give the title the whole width.
  const QRect wholeTitle =
      fields.title.adjusted(0, 0, fields.right.right() - fields.title.right(), 0);

  painter->save();
  // The clip keeps elided text and markers inside this cell; save and restore keep this cell's
  // font and pen from reaching the next cell.
  painter->setClipRect(option.rect);
  // Insets 3 pixels on each side and elides to the width less 6, the same room kTextPadding counts
  // when measuring, so a text measured to fit draws whole.
  auto drawText = [&](const QRect& rect, const QString& string, const QColor& color,
                      Qt::Alignment alignment = Qt::AlignLeft) {
    painter->setPen(color);
    painter->drawText(rect.adjusted(3, 0, -3, 0), alignment | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(string, Qt::ElideRight, rect.width() - 6));
  };
  auto drawValues = [&](bool dim) {
    // A missing value leaves its field empty; KWValueNotSet reads "N/A" on the marker, in the
    // text colour, which reads on the marker in light and dark palettes alike.
    for (auto [value, text, rect, leading] :
         {std::tuple{&values.left, &leftValue, fields.left, false},
          std::tuple{&values.right, &rightValue, fields.right, true}}) {
      // A side with no value at all is skipped, leaving its field blank.
      if (!*value)
        continue;
      // A not-set left value sits at the right of its field and a not-set right value at the left
      // of its field, so both face the gap between the fields.
      if ((*value)->notSet)
        drawText(rect, *text, textColor, leading ? Qt::AlignLeft : Qt::AlignRight);
      else
        drawText(rect, *text, dim ? dimColor : textColor);
    }
  };

  painter->setFont(titleFont);
  switch (kind) {
  case KWDetailCellKind::GroupHeader:
    // The header title reaches to the left field's edge, taking the gap before it as well.
    drawText(fields.title.adjusted(0, 0, fields.left.left() - fields.title.right(), 0), title,
             textColor);
    painter->setFont(option.font);
    // The sides, named once above their columns.
    drawText(fields.left, leftValue, dimColor);
    drawText(fields.right, rightValue, dimColor);
    break;
  case KWDetailCellKind::SubGroupHeader:
    drawText(wholeTitle, title, textColor);
    break;
  case KWDetailCellKind::KerningValue:
    // Markers go down before the texts so the texts draw on top of them.
    drawMarkers(painter, KWKerningValueMarkers(leftValue.isEmpty(), rightValue.isEmpty(),
                                               toRect(fields.left), toRect(fields.right)));
    // "x g (Bold)": the pair and its master, as pairs of several masters share their names.
    drawText(fields.title, title, textColor);
    drawText(fields.left, leftValue, textColor);
    drawText(fields.right, rightValue, textColor);
    break;
  case KWDetailCellKind::SkippedItems:
    drawText(wholeTitle, title, dimColor);
    break;
  case KWDetailCellKind::TextDiff:
  case KWDetailCellKind::DefaultCell:
    drawText(wholeTitle, title, textColor);
    break;
  case KWDetailCellKind::DrawGlyph:
  case KWDetailCellKind::SimpleValue: {
    // Unchanged context gets no markers and its title and values draw dimmed; a changed row gets
    // markers only when KWDetailChange yields a change.
    const bool context = KWDetailIsContext(*node);
    if (!context)
      if (auto change = KWDetailChange(*node))
        drawMarkers(painter,
                    KWSimpleValueMarkers(*change, toRect(fields.left), toRect(fields.right)));
    drawText(fields.title, title, context ? dimColor : textColor);
    drawValues(context);
    break;
  }
  }
  painter->restore();
}

} // namespace kw
