#pragma once
// Draws the detail outline's cells by their kind: group headers, the title with left | right
// value fields (red markers where a side has nothing; "N/A" in white for a value not set),
// kerning pairs, informational lines and dimmed unchanged context. Row heights follow the
// cell class of each row.

#include "ui/KWCheckboxDelegate.h"

namespace kw {

class KWDetailOutlineModel;

class KWDetailCellDelegate : public KWCheckboxDelegate {
  Q_OBJECT
public:
  KWDetailCellDelegate(KWDetailOutlineModel* model, QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  // Where the value fields of a row lie, from the right end of the title column, so that they
  // line up at every depth where the row has room; `titleNeed` and `valueNeed` are the widths
  // the title and the wider value take in full (KWDetailFieldWidthsFor shares the row), and
  // `columnTitleNeed` the width of the wider column title, which fields are never narrower than
  // while the row has room.
  struct Fields {
    QRect title, left, right;
  };
  static Fields fieldsFor(const QRect& cell, int columnLeft, int columnRight, int textHeight,
                          int titleNeed = 0, int valueNeed = 0, int columnTitleNeed = 0);
  // The titles of the value columns, shown on each group's header, and the width the wider
  // takes in full.
  static QString leftColumnTitle();
  static QString rightColumnTitle();
  static int columnTitleNeed(const QFontMetrics& metrics);

private:
  KWDetailOutlineModel* model_;
};

} // namespace kw
