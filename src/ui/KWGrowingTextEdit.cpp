#include "ui/KWGrowingTextEdit.h"

#include <QKeyEvent>
#include <QTextDocument>
#include <cmath>

namespace kw {

KWGrowingTextEdit::KWGrowingTextEdit(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setTabChangesFocus(true);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(this, &QTextEdit::textChanged, this, [this] {
    growth_.textDidChange(document()->isEmpty());
    updateGeometry();
  });
}

QSize KWGrowingTextEdit::sizeHint() const {
  const int frame = 2 * frameWidth();
  // One line of text is the standard height.
  const double lineHeight = fontMetrics().lineSpacing() + document()->documentMargin() * 2 + frame;
  KWTextGrowthSize standard{double(QTextEdit::sizeHint().width()), lineHeight};
  std::optional<double> textHeight;
  if (growth_.isEditing())
    textHeight = document()->size().height() + frame;
  KWTextGrowthSize size = growth_.intrinsicContentSize(standard, textHeight);
  // Never lower than one line: the lower bound is in units, the font may be larger.
  return QSize(int(size.width), std::max(int(std::ceil(size.height)), int(lineHeight)));
}

void KWGrowingTextEdit::focusInEvent(QFocusEvent* event) {
  growth_.textDidBeginEditing();
  QTextEdit::focusInEvent(event);
  updateGeometry();
}

void KWGrowingTextEdit::focusOutEvent(QFocusEvent* event) {
  growth_.textDidEndEditing();
  QTextEdit::focusOutEvent(event);
}

void KWGrowingTextEdit::keyPressEvent(QKeyEvent* event) {
  // Typing is editing, even where the window system reports no focus (no window manager).
  if (!growth_.isEditing())
    growth_.textDidBeginEditing();
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & Qt::ControlModifier)) {
    emit submitRequested();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

} // namespace kw
