/*
 * Narrows the difference tree model for the detail outline. Check boxes are withheld from group
 * rows and from nodes that KWDetailHasCheckbox rejects, both in the check data and in the flags.
 * The title column also serves each row's left and right value texts.
 */
#include "ui/KWDetailOutlineModel.h"

#include "base/KWLocalization.h"
#include "workflow/KWDetailCells.h"

namespace kw {

bool KWDetailOutlineModel::isGroupRow(const QModelIndex& index) const {
  const KWDifferenceBase* node = nodeForIndex(index);
  return node && KWDetailIsGroupRow(*node, isTopLevel(index));
}

bool KWDetailOutlineModel::hasCheckbox(const QModelIndex& index) const {
  const KWDifferenceBase* node = nodeForIndex(index);
  // Group rows are ruled out first, whatever the node itself would allow; a row without a node has
  // no box.
  return node && !isGroupRow(index) && KWDetailHasCheckbox(*node);
}

QVariant KWDetailOutlineModel::data(const QModelIndex& index, int role) const {
  // An empty check state makes the view draw no box at all for this row.
  if (index.column() == CheckboxColumn && role == Qt::CheckStateRole && !hasCheckbox(index))
    return {};
  if (index.column() == TitleColumn && (role == LeftValueRole || role == RightValueRole)) {
    const KWDifferenceBase* node = nodeForIndex(index);
    if (!node)
      return {};
    const KWDetailValueTexts texts =
        KWDetailValueTextsFor(*node, KWDetailCellKindForNode(*node, isTopLevel(index)));
    const auto& text = role == LeftValueRole ? texts.left : texts.right;
    return text ? QVariant(QString::fromStdString(text->text)) : QVariant();
  }
  return KWDifferenceTreeModel::data(index, role);
}

Qt::ItemFlags KWDetailOutlineModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = KWDifferenceTreeModel::flags(index);
  // Clearing the flag keeps the view from toggling a row that shows no box.
  if (index.column() == CheckboxColumn && !hasCheckbox(index))
    flags &= ~Qt::ItemIsUserCheckable;
  return flags;
}

QVariant KWDetailOutlineModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == TitleColumn)
    return QString::fromStdString(KWLocalizedString("Details"));
  return KWDifferenceTreeModel::headerData(section, orientation, role);
}

} // namespace kw
