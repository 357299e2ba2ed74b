#pragma once
// A plain-text field whose preferred height follows its text between fixed bounds (the commit
// message). Ctrl+Return asks to submit instead of adding a line.

#include "workflow/KWTextGrowth.h"

#include <QTextEdit>

namespace kw {

class KWGrowingTextEdit : public QTextEdit {
  Q_OBJECT
public:
  explicit KWGrowingTextEdit(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  void setPlaceholder(const QString& text) { setPlaceholderText(text); }

signals:
  void submitRequested();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  mutable KWTextGrowth growth_;
};

} // namespace kw
