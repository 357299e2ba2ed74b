/*
 * Draws line numbers beside a code text view and keeps its own width matched to the digits the
 * line count needs. Each document edit marks the line index stale from the edited position and
 * schedules a width check on the next event-loop turn. The width check counts lines from a cached
 * copy of the plain text, refreshed only after an edit, and emits thicknessChanged when
 * KWRulerNeedsResize says the current thickness must change. Painting walks the visible blocks and
 * asks the line index for each block's number, so the index is brought up to date before that
 * walk.
 */
#include "ui/KWLineNumberRuler.h"

#include "ui/KWCodeTextView.h"
#include "workflow/KWRulerThickness.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace kw {

KWLineNumberRuler::KWLineNumberRuler(KWCodeTextView* textView)
    : QWidget(textView), textView_(textView) {
  // Only the edit position matters: lines before it keep their starts, so the removed and added
  // counts are ignored.
  connect(textView_->document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int) {
            invalidateLineIndicesFromCharacterIndex(position);
            update();
          });
  // Scrolling and repaints of the text view repaint the numbers so they follow the visible blocks.
  connect(textView_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int) { update(); });
  invalidateLineIndicesFromCharacterIndex(0);
}

void KWLineNumberRuler::invalidateLineIndicesFromCharacterIndex(int position) {
  // Negative positions are clamped to 0 before the unsigned conversion, so -1 cannot wrap to a
  // huge index.
  lines_.invalidateFromCharacterIndex(uint64_t(std::max(0, position)));
  textStale_ = true;
  // Resized on the next turn, not while the text view is in the middle of an edit.
  QTimer::singleShot(0, this, [this] { updateThickness(); });
}

size_t KWLineNumberRuler::lineCount() {
  if (textStale_) {
    // The text is copied once per run of edits, not once per query; the line index counts from
    // this copy.
    text_ = textView_->toPlainText().toStdU16String();
    textStale_ = false;
  }
  return lines_.lineCount(text_);
}

QFont KWLineNumberRuler::labelFont() const {
  QFont font = textView_->font();
  // Labels are two points smaller than the code font but never under 7 points: an 8-point font
  // gives 7, not 6.
  font.setPointSizeF(std::max(7.0, font.pointSizeF() - 2));
  return font;
}

QColor KWLineNumberRuler::labelColor() const {
  return palette().color(QPalette::PlaceholderText);
}

int KWLineNumberRuler::requiredThickness() {
  QFontMetricsF metrics(labelFont());
  // The callback measures that many '8' characters as the widest digit, so 3 gives the advance of
  // "888".
  return int(KWRulerRequiredThickness(lineCount(), leftMargin_, rightMargin_, [&](int digits) {
    return metrics.horizontalAdvance(QString(digits, QLatin1Char('8')));
  }));
}

void KWLineNumberRuler::setLeftMargin(int margin) {
  leftMargin_ = margin;
  // The margin is part of the width, so the thickness is rechecked at once.
  updateThickness();
}

void KWLineNumberRuler::updateThickness() {
  const int required = requiredThickness();
  if (!KWRulerNeedsResize(thickness_, required))
    return;
  thickness_ = required;
  emit thicknessChanged(thickness_);
}

void KWLineNumberRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (backgroundColor_) {
    painter.fillRect(rect(), *backgroundColor_);
    // The divider is drawn only when a background colour is set.
    if (drawsDivider_) {
      QPen pen(QColor::fromRgbF(0.66f, 0.66f, 0.66f, 1.0f));
      pen.setWidthF(0.5);
      painter.setPen(pen);
      // A half-unit line whose centre is 0.25 in from the right edge lies wholly inside the
      // widget.
      painter.drawLine(QPointF(width() - 0.25, 0), QPointF(width() - 0.25, height()));
    }
  }
  // Refreshes the cached text and line index before lineNumberForCharacterIndex is used below.
  lineCount(); // brings the line starts up to date
  painter.setFont(labelFont());
  painter.setPen(labelColor());
  const QFontMetrics metrics(labelFont());
  // Ruler and viewport are both children of the text view, so this offset turns viewport
  // coordinates into ruler coordinates.
  const int top = textView_->viewport()->geometry().top() - geometry().top();
  for (QTextBlock block = textView_->firstVisibleTextBlock(); block.isValid();
       block = block.next()) {
    const QRectF bounds = textView_->viewportGeometryOfBlock(block);
    // Blocks come in document order, so the first one below the viewport ends the walk.
    if (bounds.top() > textView_->viewport()->height())
      break;
    if (!block.isVisible())
      continue;
    // The number sits on the bottom edge of the block's first line.
    const QTextLine firstLine =
        block.layout()->lineCount() > 0 ? block.layout()->lineAt(0) : QTextLine();
    const qreal lineHeight = firstLine.isValid() ? firstLine.height() : bounds.height();
    // The index is 0-based; hidden blocks are skipped but still counted, so shown numbers keep
    // their gaps.
    const size_t number = lines_.lineNumberForCharacterIndex(uint64_t(block.position())) + 1;
    const QString label = QString::number(qulonglong(number));
    // The label's bottom meets the first line's bottom: block top 40, line height 18, label height
    // 14 gives y = top + 44.
    const int y = int(top + bounds.top() + lineHeight - metrics.height());
    const int labelWidth = metrics.horizontalAdvance(label);
    painter.drawText(QRect(width() - labelWidth - rightMargin_, y, labelWidth, metrics.height()),
                     Qt::AlignRight | Qt::AlignBottom, label);
  }
}

} // namespace kw
