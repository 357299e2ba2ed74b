#pragma once
// The file outline's rows over the difference tree itself: a row record is made only when the
// view first asks for a row of that level, and the check column reads and writes `markedState`.
// A mark change redraws the check boxes that changed among the rows made so far (with their
// ancestors), once per turn of the event loop however many marks changed. The model does not
// observe the tree: an observer on a group makes the group recompute its mark for every child a
// bulk change sets, so whoever changes marks other than through setData calls refreshMarksSoon().

#include "difference/KWDifferenceBase.h"
#include "ui/KWCheckMarkAdapter.h"

#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <vector>

namespace kw {

class KWDifferenceTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  enum Column { TitleColumn = 0, CheckboxColumn = 1, ColumnCount = 2 };
  // Whether a node's children are shown, and whether its row may be selected.
  using NodePolicy = std::function<bool(const KWDifferenceBase&)>;

  explicit KWDifferenceTreeModel(QObject* parent = nullptr);
  ~KWDifferenceTreeModel() override;

  void setPolicies(NodePolicy opens, NodePolicy selectable);
  void setContent(KWDifferenceList roots);
  // Off: the check boxes show their marks but take no clicks (the rows are being replaced).
  void setMarksEditable(bool editable);
  bool marksEditable() const { return marksEditable_; }
  // Marks changed elsewhere (a command, another outline): redraw the check boxes.
  void refreshMarksSoon();
  // Redraws the check boxes whose marks changed without announcing marksChanged (the change
  // came from another outline).
  void redrawMarks() { marks_.announceChanged(); }
  const KWDifferenceList& content() const { return roots_; }

  KWDifferenceBase* nodeForIndex(const QModelIndex& index) const;
  // Child positions from the root; empty for an invalid index.
  std::vector<size_t> indexPathForIndex(const QModelIndex& index) const;
  QModelIndex indexForIndexPath(const std::vector<size_t>& path) const;
  // Rows made so far (for measuring how lazily rows are made).
  size_t rowRecordCount() const { return recordCount_; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
  // Some mark in the tree changed (after the check column was refreshed).
  void marksChanged();

private:
  struct Row {
    KWDifferenceBase* node = nullptr;
    Row* parent = nullptr;
    int row = 0;
    std::unique_ptr<std::vector<Row>> children; // made on first use
  };
  std::vector<Row>& childRows(Row* parent) const;
  int shownChildCount(const KWDifferenceBase& node) const;
  void refreshMarks();

  KWDifferenceList roots_;
  mutable std::vector<Row> rootRows_;
  mutable size_t recordCount_ = 0;
  NodePolicy opens_;
  NodePolicy selectable_;
  bool refreshScheduled_ = false;
  // The boxes' look changed with whether they take clicks: the next refresh redraws them all.
  bool redrawAllMarks_ = false;
  bool marksEditable_ = true;
  KWCheckMarkAdapter marks_;
};

} // namespace kw
