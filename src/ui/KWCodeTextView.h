#pragma once
// A code text view: monospaced, wrapped at the view's width (it grows vertically only, so the
// end of a long line is never out of sight), a line-number ruler, brace matching (a double click
// on a brace selects through its partner; typing a closer flashes its opener). Read-only unless
// made editable; then the editing commands apply: comment (Ctrl+/), shift right and left
// (Ctrl+] and Ctrl+[), indentation after Return, delete-word-forward over spaces.

#include "workflow/KWBraceMatching.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace kw {

class KWLineNumberRuler;

class KWCodeTextView : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit KWCodeTextView(QWidget* parent = nullptr);

  KWLineNumberRuler* lineNumberRuler() const { return ruler_; }
  void setLineNumbersVisible(bool visible);

  // Highlights drawn under the text (the comparison's runs); the brace flash comes on top.
  void setHighlights(QList<QTextEdit::ExtraSelection> highlights);

  // Puts the insertion point at `position` and scrolls it to the middle of the view.
  void revealPosition(int position);

  void commentSelection();
  void shiftSelectedLinesRight();
  void shiftSelectedLinesLeft();

  // For the ruler: the first block in view, and where a block lies in the viewport.
  QTextBlock firstVisibleTextBlock() const { return firstVisibleBlock(); }
  QRectF viewportGeometryOfBlock(const QTextBlock& block) const {
    return blockBoundingGeometry(block).translated(contentOffset());
  }

  // The brace characters from the user's settings, read once per process.
  static const KWBraceCharacters& braceCharacters();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  KWTextSelection currentSelection() const;
  void applyEdit(const KWTextEdit& edit);
  void flash(size_t position);
  void updateRulerGeometry();
  void applyExtraSelections();

  KWLineNumberRuler* ruler_ = nullptr;
  QList<QTextEdit::ExtraSelection> highlights_;
  QList<QTextEdit::ExtraSelection> flash_;
};

// The code font: Monaco at 11 points where installed, else the system's fixed-width font.
QFont KWCodeFont();

} // namespace kw
