#pragma once
// Two code views side by side, left (working copy) and right (HEAD), scrolling together, with the
// units that differ highlighted: inserted ones in the right text, deleted ones in the left, changed
// ones in both. The comparison runs again after every change of either text.

#include <QWidget>

namespace kw {

class KWCodeTextView;
class KWScrollCoupling;

class KWTextComparisonView : public QWidget {
  Q_OBJECT
public:
  explicit KWTextComparisonView(QWidget* parent = nullptr);
  ~KWTextComparisonView() override;

  void setTexts(const QString& left, const QString& right);
  KWCodeTextView* leftText() const { return left_; }
  KWCodeTextView* rightText() const { return right_; }
  // Runs the comparison and redraws the highlighting.
  void compareTexts();
  // Scrolls both views (together) so that the first highlighted change is in view, and keeps
  // it there while the views are laid out anew, until the user scrolls.
  void revealFirstChange();
  // Highlighted runs in each text after the last comparison, as (start, length).
  const QList<QPair<int, int>>& leftHighlights() const { return leftRuns_; }
  const QList<QPair<int, int>>& rightHighlights() const { return rightRuns_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  KWCodeTextView* left_;
  KWCodeTextView* right_;
  KWScrollCoupling* coupling_;
  QList<QPair<int, int>> leftRuns_, rightRuns_;
  bool settingTexts_ = false;
  bool revealed_ = false;     // the first change was brought into view once shown
  bool followChange_ = false; // keep it there as wrapping settles, until the user scrolls
};

} // namespace kw
