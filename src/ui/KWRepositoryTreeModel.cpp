/*
 * Exposes a tree of repository items to Qt views in status, file name and checkbox columns.
 * setContent records each item's parent and row so parent() needs no search, and observes each
 * item's marked state. Mark changes from the items are gathered into one refresh on the next
 * event-loop turn, while edits through setData refresh at once; both go through marks_, which
 * announces the changed checkbox cells. Index paths convert between model indices and lists of row
 * numbers.
 */
#include "ui/KWRepositoryTreeModel.h"

#include "base/KWLocalization.h"
#include "difference/KWDifferenceBase.h"
#include "workflow/KWStatusLetter.h"

#include <QTimer>

namespace kw {

KWRepositoryTreeModel::KWRepositoryTreeModel(QObject* parent)
    : QAbstractItemModel(parent), marks_(*this, CheckboxColumn) {}

void KWRepositoryTreeModel::setContent(KWRepositoryItemList roots) {
  beginResetModel();
  // Both lookups are emptied inside the reset, before the new roots are indexed, so neither keeps
  // entries for the old items.
  observations_.clear();
  places_.clear();
  roots_ = std::move(roots);
  index(roots_, nullptr);
  endResetModel();
}

void KWRepositoryTreeModel::index(const KWRepositoryItemList& items, KWRepositoryItem* parent) {
  for (size_t i = 0; i < items.size(); ++i) {
    KWRepositoryItem* item = items[i].get();
    // Roots are recorded with a null parent, which parent() turns into an invalid index.
    places_[item] = {parent, static_cast<int>(i)};
    observations_.push_back(
        KWObserve(item, KWMarkedStateKey,
                  [this](const void*, std::string_view, KWObservationPhase phase, const Value&) {
                    // Only the DidChange phase counts, and the flag makes any number of changes in
                    // one turn cost a single refresh.
                    if (phase != KWObservationPhase::DidChange || refreshScheduled_)
                      return;
                    refreshScheduled_ = true;
                    QTimer::singleShot(0, this, [this] { refreshMarks(); });
                  }));
    if (const KWRepositoryItemList* children = item->children())
      index(*children, item);
  }
}

void KWRepositoryTreeModel::refreshMarks() {
  refreshScheduled_ = false;
  marks_.announceChanged();
}

const KWRepositoryItemList& KWRepositoryTreeModel::childrenOf(const KWRepositoryItem* item) const {
  // A static empty list lets items without children be returned by reference.
  static const KWRepositoryItemList none;
  if (!item)
    return roots_;
  const KWRepositoryItemList* children = item->children();
  return children ? *children : none;
}

KWRepositoryItem* KWRepositoryTreeModel::itemForIndex(const QModelIndex& index) const {
  return index.isValid() ? static_cast<KWRepositoryItem*>(index.internalPointer()) : nullptr;
}

std::vector<size_t> KWRepositoryTreeModel::indexPathForIndex(const QModelIndex& index) const {
  std::vector<size_t> path;
  // Rows are collected from the item upwards and inserted at the front: the third child of the
  // second root gives {1, 2}.
  for (QModelIndex current = index; current.isValid(); current = current.parent())
    path.insert(path.begin(), static_cast<size_t>(current.row()));
  return path;
}

QModelIndex KWRepositoryTreeModel::indexForIndexPath(const std::vector<size_t>& path) const {
  QModelIndex current;
  for (size_t position : path) {
    // An out-of-range step gives an invalid index: {1, 5} fails when the second root has three
    // children.
    if (static_cast<int>(position) >= rowCount(current))
      return {};
    current = index(static_cast<int>(position), StatusColumn, current);
  }
  return current;
}

QModelIndex KWRepositoryTreeModel::index(int row, int column, const QModelIndex& parent) const {
  // Only column-0 indices have children, as in rowCount below.
  if (column < 0 || column >= ColumnCount || (parent.isValid() && parent.column() != 0))
    return {};
  const KWRepositoryItemList& items = childrenOf(itemForIndex(parent));
  if (row < 0 || row >= static_cast<int>(items.size()))
    return {};
  // The internal pointer is the item itself, held by the lists in roots_.
  return createIndex(row, column, items[static_cast<size_t>(row)].get());
}

QModelIndex KWRepositoryTreeModel::parent(const QModelIndex& index) const {
  KWRepositoryItem* item = itemForIndex(index);
  // Items not found in places_ get an invalid parent.
  auto found = item ? places_.find(item) : places_.end();
  if (found == places_.end() || !found->second.parent)
    return {};
  KWRepositoryItem* parent = found->second.parent;
  // Every parent was recorded when it was indexed, so at() finds its row.
  return createIndex(places_.at(parent).row, 0, parent);
}

int KWRepositoryTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0)
    return 0;
  return static_cast<int>(childrenOf(itemForIndex(parent)).size());
}

int KWRepositoryTreeModel::columnCount(const QModelIndex&) const {
  return ColumnCount;
}

QVariant KWRepositoryTreeModel::data(const QModelIndex& index, int role) const {
  KWRepositoryItem* item = itemForIndex(index);
  if (!item)
    return {};
  switch (index.column()) {
  case StatusColumn:
    if (role == Qt::DisplayRole)
      return QString::fromStdString(KWStatusLetterForDeltaType(item->deltaType()));
    if (role == Qt::TextAlignmentRole)
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    break;
  case FilenameColumn:
    if (role == Qt::DisplayRole)
      return QString::fromStdString(item->fileName());
    if (role == Qt::ToolTipRole) {
      QString tip = QString::fromStdString(item->path());
      if (item->oldPath())
        tip += QString::fromUtf8(" ← ") + QString::fromStdString(*item->oldPath());
      return tip;
    }
    break;
  case CheckboxColumn:
    if (role == Qt::CheckStateRole)
      return marks_.shown(index, item->isLeaf() ? QVariant(KWCheckStateForMark(item->markedState()))
                                                : QVariant());
    break;
  }
  return {};
}

bool KWRepositoryTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  KWRepositoryItem* item = itemForIndex(index);
  if (!item || index.column() != CheckboxColumn || role != Qt::CheckStateRole)
    return false;
  // Any value but Checked, PartiallyChecked included, turns the mark off.
  item->setMarkedState(value.toInt() == Qt::Checked ? KWMarkedStateOn : KWMarkedStateOff);
  marks_.noteEdited(index);
  // Refreshes now instead of waiting for the observer's queued refresh.
  refreshMarks();
  return true;
}

Qt::ItemFlags KWRepositoryTreeModel::flags(const QModelIndex& index) const {
  KWRepositoryItem* item = itemForIndex(index);
  if (!item)
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only a compared file has marks to set.
  if (index.column() == CheckboxColumn && item->differences())
    flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant KWRepositoryTreeModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return {};
  // Only the file name column has a title; the others are blank.
  return section == FilenameColumn ? QString::fromStdString(KWLocalizedString("Changed Files"))
                                   : QString();
}

} // namespace kw
