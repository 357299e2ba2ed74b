#pragma once
// The line-number ruler at the left of a code view: 1-based numbers on the bottom edge of each
// visible line, as wide as the line count's digits need (see KWRulerThickness).

#include "workflow/KWLineIndex.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

namespace kw {

class KWCodeTextView;

class KWLineNumberRuler : public QWidget {
  Q_OBJECT
public:
  explicit KWLineNumberRuler(KWCodeTextView* textView);

  // Lines from the one holding `position` on are stale.
  void invalidateLineIndicesFromCharacterIndex(int position);
  size_t lineCount();
  int requiredThickness();
  void setLeftMargin(int margin);
  void setBackgroundColor(std::optional<QColor> color) { backgroundColor_ = color; }
  void setDrawsDivider(bool draws) { drawsDivider_ = draws; }
  QSize sizeHint() const override { return {thickness_, 0}; }

signals:
  void thicknessChanged(int thickness);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QFont labelFont() const;
  QColor labelColor() const;
  void updateThickness();

  KWCodeTextView* textView_;
  KWLineIndex lines_;
  std::u16string text_;
  bool textStale_ = true;
  int leftMargin_ = 5, rightMargin_ = 5;
  int thickness_ = 22;
  bool drawsDivider_ = true;
  std::optional<QColor> backgroundColor_;
};

} // namespace kw
