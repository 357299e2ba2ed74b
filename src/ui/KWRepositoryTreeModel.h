#pragma once
// The repository outline's rows: the tree of changed files with a status letter, the file name
// and a tri-state check box showing the combined mark of the file's differences.

#include "model/KWObservation.h"
#include "repository/KWRepositoryItem.h"
#include "ui/KWCheckMarkAdapter.h"

#include <QAbstractItemModel>
#include <unordered_map>
#include <vector>

namespace kw {

class KWRepositoryTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  enum Column { StatusColumn = 0, FilenameColumn = 1, CheckboxColumn = 2, ColumnCount = 3 };

  explicit KWRepositoryTreeModel(QObject* parent = nullptr);

  void setContent(KWRepositoryItemList roots);
  KWRepositoryItem* itemForIndex(const QModelIndex& index) const;
  std::vector<size_t> indexPathForIndex(const QModelIndex& index) const;
  QModelIndex indexForIndexPath(const std::vector<size_t>& path) const;
  // Redraws the check boxes whose marks changed, with their folders (marks may change without
  // announcements reaching the items).
  void refreshMarks();

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  struct Place {
    KWRepositoryItem* parent = nullptr;
    int row = 0;
  };
  const KWRepositoryItemList& childrenOf(const KWRepositoryItem* item) const;
  void index(const KWRepositoryItemList& items, KWRepositoryItem* parent);

  KWRepositoryItemList roots_;
  std::unordered_map<const KWRepositoryItem*, Place> places_;
  std::vector<KWObservationToken> observations_;
  bool refreshScheduled_ = false;
  KWCheckMarkAdapter marks_;
};

} // namespace kw
