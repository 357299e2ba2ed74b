/*
 * A QPlainTextEdit for showing code that keeps a line-number ruler in its left viewport margin and
 * draws brace flashes over caller-supplied highlights as extra selections. The editing keys call
 * text functions that take the whole plain text and the current selection, and return an edit or a
 * position. Each edit is applied as a single undo step, after which the view sets the selection
 * the edit names. The ruler's width follows its size hint, applied on resize, on visibility
 * changes and whenever the ruler reports a new thickness.
 */
#include "ui/KWCodeTextView.h"

#include "ui/KWLineNumberRuler.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QSettings>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>

namespace kw {

namespace {

// An absent key gives nullopt rather than a string, so the caller can tell a missing setting from
// a stored one.
std::optional<std::u16string> setting(const char* key) {
  QVariant value = QSettings().value(key);
  if (!value.isValid())
    return std::nullopt;
  return value.toString().toStdU16String();
}

} // namespace

QFont KWCodeFont() {
  QFont font("Monaco");
  // Monaco is kept only if the font Qt resolves for it is fixed-pitch. Either way the size is then
  // set to 11 points, overriding the system font's own size.
  if (!QFontInfo(font).fixedPitch())
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(11);
  return font;
}

const KWBraceCharacters& KWCodeTextView::braceCharacters() {
  static const KWBraceCharacters braces = KWBraceCharacters::fromUserDefaults(
      setting("TEOpeningBracesCharacters"), setting("TEClosingBracesCharacters"));
  return braces;
}

KWCodeTextView::KWCodeTextView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A long class or feature line may have no blank for a long way.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFont(KWCodeFont());
  // A tab spans four space widths of the code font; this comes after setFont so the metrics are
  // the monospaced ones.
  setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')) * 4);
  // Read-only text still takes the keyboard, so it can be selected and copied.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  document()->setDocumentMargin(2);
  ruler_ = new KWLineNumberRuler(this);
  ruler_->setBackgroundColor(palette().color(QPalette::Window));
  connect(ruler_, &KWLineNumberRuler::thicknessChanged, this, [this] { updateRulerGeometry(); });
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    // When the text scrolls (dy is not zero), the ruler's pixels scroll with it. Otherwise only
    // the band repainted in the editor is repainted in the ruler.
    if (dy)
      ruler_->scroll(0, dy);
    else
      ruler_->update(0, rect.y(), ruler_->width(), rect.height());
  });
  updateRulerGeometry();
}

void KWCodeTextView::setLineNumbersVisible(bool visible) {
  ruler_->setVisible(visible);
  updateRulerGeometry();
}

void KWCodeTextView::updateRulerGeometry() {
  // A hidden ruler gets zero width and no margin. The ruler sits at the left of the contents rect,
  // inside the margin just reserved, not in the viewport.
  const int thickness = ruler_->isVisible() ? ruler_->sizeHint().width() : 0;
  setViewportMargins(thickness, 0, 0, 0);
  const QRect contents = contentsRect();
  ruler_->setGeometry(contents.left(), contents.top(), thickness, contents.height());
}

void KWCodeTextView::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  updateRulerGeometry();
}

void KWCodeTextView::setHighlights(QList<QTextEdit::ExtraSelection> highlights) {
  highlights_ = std::move(highlights);
  applyExtraSelections();
}

void KWCodeTextView::applyExtraSelections() {
  // The flash comes after the highlights so it paints on top of them.
  setExtraSelections(highlights_ + flash_);
}

KWTextSelection KWCodeTextView::currentSelection() const {
  const QTextCursor cursor = textCursor();
  // selectionStart is never past selectionEnd, so the length is not negative when cast to size_t.
  return {size_t(cursor.selectionStart()), size_t(cursor.selectionEnd() - cursor.selectionStart())};
}

void KWCodeTextView::applyEdit(const KWTextEdit& edit) {
  QTextCursor cursor(document());
  // Replacing the range inside one edit block makes it a single undo step. Example: location 10
  // and length 3 replace characters 10 to 12.
  cursor.beginEditBlock();
  cursor.setPosition(int(edit.location));
  cursor.setPosition(int(edit.location + edit.length), QTextCursor::KeepAnchor);
  cursor.insertText(QString::fromStdU16String(edit.replacement));
  cursor.endEditBlock();
  // The new selection is measured in the text after the replacement.
  QTextCursor selection(document());
  selection.setPosition(int(edit.selection.location));
  selection.setPosition(int(edit.selection.location + edit.selection.length),
                        QTextCursor::KeepAnchor);
  setTextCursor(selection);
}

void KWCodeTextView::revealPosition(int position) {
  QTextCursor cursor(document());
  // characterCount includes the final paragraph separator, so the last cursor position is the
  // count minus one; positions outside the range are clamped to 0 or to that last position.
  cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
  setTextCursor(cursor);
  // In the middle, with the lines around it, rather than at an edge.
  centerCursor();
}

void KWCodeTextView::commentSelection() {
  // The editing commands do nothing in a read-only view, even when called directly rather than
  // through keys.
  if (!isReadOnly())
    applyEdit(KWCommentSelection(toPlainText().toStdU16String(), currentSelection()));
}

void KWCodeTextView::shiftSelectedLinesRight() {
  if (!isReadOnly())
    applyEdit(KWShiftSelectedLinesRight(toPlainText().toStdU16String(), currentSelection()));
}

void KWCodeTextView::shiftSelectedLinesLeft() {
  if (!isReadOnly())
    applyEdit(KWShiftSelectedLinesLeft(toPlainText().toStdU16String(), currentSelection()));
}

// Only one flash exists at a time, because a new flash replaces the old one. Each timer clears
// whatever flash is current when it fires.
void KWCodeTextView::flash(size_t position) {
  QTextEdit::ExtraSelection mark;
  mark.cursor = QTextCursor(document());
  mark.cursor.setPosition(int(position));
  mark.cursor.setPosition(int(position) + 1, QTextCursor::KeepAnchor);
  mark.format.setBackground(QColor(255, 225, 80));
  mark.format.setForeground(Qt::black);
  flash_ = {mark};
  applyExtraSelections();
  QTimer::singleShot(400, this, [this] {
    flash_.clear();
    applyExtraSelections();
  });
}

void KWCodeTextView::keyPressEvent(QKeyEvent* event) {
  // Read-only views get the default handling, so the selection and copy keys still work while none
  // of the editing keys below apply.
  if (isReadOnly()) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  // The keypad flag is removed so keypad keys, such as its slash, match the same shortcuts as the
  // main keyboard.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::ControlModifier) {
    switch (event->key()) {
    case Qt::Key_Slash:
      commentSelection();
      return;
    case Qt::Key_BracketRight:
      shiftSelectedLinesRight();
      return;
    case Qt::Key_BracketLeft:
      shiftSelectedLinesLeft();
      return;
    // Ctrl+Delete removes text from the cursor's anchor to the end of the range of spaces that the
    // function finds. When there is no such range, the key falls through to the default handling.
    case Qt::Key_Delete:
      if (auto spaces =
              KWSpacesToDeleteForward(toPlainText().toStdU16String(), currentSelection())) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(int(spaces->location + spaces->length), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
      }
      break;
    default:
      break;
    }
  }
  // Return inserts the newline first, then asks for the indentation at the position just after it,
  // so the function sees the new line break. Both inserts share one edit block and undo together.
  // Return with modifiers falls through.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      modifiers == Qt::NoModifier) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(QStringLiteral("\n"));
    const QString indentation = QString::fromStdU16String(
        KWIndentationAfterNewline(toPlainText().toStdU16String(), size_t(cursor.position())));
    if (!indentation.isEmpty())
      cursor.insertText(indentation);
    cursor.endEditBlock();
    setTextCursor(cursor);
    return;
  }
  // The selection from before the key lets the brace function see what the key typed. Only keys
  // that produce text can flash a partner.
  const KWTextSelection before = currentSelection();
  QPlainTextEdit::keyPressEvent(event);
  if (!event->text().isEmpty())
    if (auto partner = KWBraceToFlashAfterTyping(toPlainText().toStdU16String(), before,
                                                 currentSelection(), braceCharacters()))
      flash(*partner);
}

void KWCodeTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const int position = cursorForPosition(event->position().toPoint()).position();
    // The character under the pointer: the cursor may fall on either side of it.
    const std::u16string text = toPlainText().toStdU16String();
    // Example: for ')' at index 7, the click may leave the cursor at 7 or 8; at 8, candidate 7
    // finds the brace.
    for (int candidate : {position, position - 1}) {
      if (candidate < 0)
        continue;
      if (auto range =
              KWBraceSelectionForDoubleClick(text, {size_t(candidate), 1}, braceCharacters())) {
        // If the clicked brace starts the range, its partner is the range's last character;
        // otherwise the partner is the first. Example: a range at 3 with length 6, clicked at 3,
        // gives partner 8.
        const int partner = int(range->location) == candidate
                                ? int(range->location + range->length) - 1
                                : int(range->location);
        // The cursor goes to the partner first, so a partner off screen is scrolled into view
        // before the whole range is selected.
        QTextCursor scrollTo(document());
        scrollTo.setPosition(partner);
        setTextCursor(scrollTo);
        ensureCursorVisible();
        QTextCursor cursor(document());
        cursor.setPosition(int(range->location));
        cursor.setPosition(int(range->location + range->length), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        event->accept();
        return;
      }
    }
  }
  // Other buttons, and double clicks away from a brace, get the default handling.
  QPlainTextEdit::mouseDoubleClickEvent(event);
}

} // namespace kw
