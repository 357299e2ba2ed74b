#pragma once
// The detail outline's rows: every node of the shown subtree, with a check box only where a row
// can be ticked (not on unchanged context, informational lines or the group rows that span the
// outline).

#include "ui/KWDifferenceTreeModel.h"

namespace kw {

class KWDetailOutlineModel : public KWDifferenceTreeModel {
  Q_OBJECT
public:
  using KWDifferenceTreeModel::KWDifferenceTreeModel;

  // The texts of a row's value fields (KWDetailValueTextsFor), on the title column; none for
  // a field left empty.
  enum Role { LeftValueRole = Qt::UserRole + 1, RightValueRole };

  static bool isTopLevel(const QModelIndex& index) { return !index.parent().isValid(); }
  bool isGroupRow(const QModelIndex& index) const;
  bool hasCheckbox(const QModelIndex& index) const;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

} // namespace kw
