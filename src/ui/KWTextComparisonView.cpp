#include "ui/KWTextComparisonView.h"

#include "difference/KWTextComparison.h"
#include "ui/KWCodeTextView.h"
#include "ui/KWScrollCoupling.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <climits>

namespace kw {

namespace {

// Neighbouring runs merge, so a run of single changed units is one highlight.
void addRun(QList<QPair<int, int>>& runs, int start, int length) {
  if (length <= 0)
    return;
  if (!runs.isEmpty() && runs.back().first + runs.back().second == start)
    runs.back().second += length;
  else
    runs.append({start, length});
}

QList<QTextEdit::ExtraSelection> highlights(QTextDocument* document,
                                            const QList<QPair<int, int>>& runs) {
  QList<QTextEdit::ExtraSelection> selections;
  selections.reserve(runs.size());
  for (const auto& [start, length] : runs) {
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(document);
    selection.cursor.setPosition(start);
    selection.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    selection.format.setBackground(QColor::fromRgbF(1.0f, 0.6f, 0.6f, 1.0f));
    // Readable on the light highlight in a dark palette too.
    selection.format.setForeground(Qt::black);
    selections.append(selection);
  }
  return selections;
}

} // namespace

KWTextComparisonView::KWTextComparisonView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  left_ = new KWCodeTextView;
  left_->setObjectName("LeftText");
  right_ = new KWCodeTextView;
  right_->setObjectName("RightText");
  layout->addWidget(left_);
  layout->addWidget(right_);
  coupling_ = new KWScrollCoupling(left_, right_, this);
  for (KWCodeTextView* view : {left_, right_}) {
    // Wrapping settles once the views have their width (and their scroll bars): the change
    // stays in view until the user scrolls for themselves.
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
      if (followChange_)
        revealFirstChange();
    });
    connect(view->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { followChange_ = false; });
  }
  for (KWCodeTextView* view : {left_, right_})
    connect(view, &QPlainTextEdit::textChanged, this, [this] {
      if (!settingTexts_)
        compareTexts();
    });
}

KWTextComparisonView::~KWTextComparisonView() {
  coupling_->stopSynchronizing();
}

void KWTextComparisonView::setTexts(const QString& left, const QString& right) {
  settingTexts_ = true;
  left_->setPlainText(left);
  right_->setPlainText(right);
  settingTexts_ = false;
  compareTexts();
}

void KWTextComparisonView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (revealed_)
    return;
  revealed_ = true;
  // Once laid out at its width: wrapping decides where the change is.
  QTimer::singleShot(0, this, [this] { revealFirstChange(); });
}

void KWTextComparisonView::revealFirstChange() {
  // The views scroll together, so the side whose first change comes first decides; the other
  // is set to the same place at once, so the coupling has nothing to correct.
  KWCodeTextView* leading = nullptr;
  int position = 0, firstBlock = INT_MAX;
  for (const auto& [view, runs] : {std::pair{left_, &leftRuns_}, std::pair{right_, &rightRuns_}}) {
    if (runs->isEmpty())
      continue;
    const int start = runs->front().first;
    const int block = view->document()->findBlock(start).blockNumber();
    if (block < firstBlock) {
      firstBlock = block;
      leading = view;
      position = start;
    }
  }
  if (!leading)
    return;
  followChange_ = true;
  leading->revealPosition(position);
  KWCodeTextView* other = leading == left_ ? right_ : left_;
  other->verticalScrollBar()->setValue(leading->verticalScrollBar()->value());
}

void KWTextComparisonView::compareTexts() {
  // The documents' own text, so positions match what the views index.
  const std::u16string first = left_->toPlainText().toStdU16String();
  const std::u16string second = right_->toPlainText().toStdU16String();
  leftRuns_.clear();
  rightRuns_.clear();
  int left = 0, right = 0;
  for (const KWDiffSection& section : kwCompareTexts(first, second)) {
    switch (section.type) {
    case KWDiffSection::Copy:
      left += section.length;
      right += section.length;
      break;
    case KWDiffSection::Insert:
      addRun(rightRuns_, right, section.length);
      right += section.length;
      break;
    case KWDiffSection::Delete:
      addRun(leftRuns_, left, section.length);
      left += section.length;
      break;
    case KWDiffSection::Change:
      addRun(leftRuns_, left, section.length);
      addRun(rightRuns_, right, section.length);
      left += section.length;
      right += section.length;
      break;
    default:
      break;
    }
  }
  left_->setHighlights(highlights(left_->document(), leftRuns_));
  right_->setHighlights(highlights(right_->document(), rightRuns_));
}

} // namespace kw
