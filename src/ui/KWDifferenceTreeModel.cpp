/*
 * Serves a difference tree to Qt views with one row record per node, made lazily. Root records
 * exist from setContent, and a node's child records appear the first time an index below it is
 * asked for. Each index carries a pointer to its record, which holds the node, its parent record
 * and its position, so parent() and index paths walk records rather than the tree. Check marks go
 * through marks_, and mark redraws are gathered into one queued refreshMarks per turn of the event
 * loop.
 */
#include "ui/KWDifferenceTreeModel.h"

#include "base/KWLocalization.h"
#include "difference/KWDifferenceRowTitles.h"

#include <QFont>
#include <QTimer>

namespace kw {

KWDifferenceTreeModel::KWDifferenceTreeModel(QObject* parent)
    : QAbstractItemModel(parent), marks_(*this, CheckboxColumn, [this](const QModelIndex& parent) {
        const std::vector<Row>* rows =
            parent.isValid() ? static_cast<const Row*>(parent.internalPointer())->children.get()
                             : &rootRows_;
        return rows ? static_cast<int>(rows->size()) : 0;
      }) {}

KWDifferenceTreeModel::~KWDifferenceTreeModel() = default;

void KWDifferenceTreeModel::setPolicies(NodePolicy opens, NodePolicy selectable) {
  opens_ = std::move(opens);
  selectable_ = std::move(selectable);
}

void KWDifferenceTreeModel::setContent(KWDifferenceList roots) {
  // The reset drops every record, so indexes handed out earlier are void after endResetModel. Only
  // root records are made here, so recordCount_ starts at the number of roots.
  beginResetModel();
  roots_ = std::move(roots);
  rootRows_.clear();
  recordCount_ = 0;
  rootRows_.resize(roots_.size());
  for (size_t i = 0; i < roots_.size(); ++i) {
    rootRows_[i].node = roots_[i].get();
    rootRows_[i].row = static_cast<int>(i);
  }
  recordCount_ = rootRows_.size();
  endResetModel();
}

void KWDifferenceTreeModel::refreshMarksSoon() {
  // A second request before the timer fires adds nothing, so a bulk change of many marks redraws
  // only once.
  if (refreshScheduled_)
    return;
  refreshScheduled_ = true;
  QTimer::singleShot(0, this, [this] { refreshMarks(); });
}

void KWDifferenceTreeModel::refreshMarks() {
  // Cleared first, so a request made while announcing schedules a fresh refresh.
  refreshScheduled_ = false;
  if (redrawAllMarks_)
    marks_.announceAll();
  else
    marks_.announceChanged();
  redrawAllMarks_ = false;
  emit marksChanged();
}

std::vector<KWDifferenceTreeModel::Row>& KWDifferenceTreeModel::childRows(Row* parent) const {
  if (!parent)
    return rootRows_;
  // Records are made for every one of the node's children, even when the opens policy shows none.
  // The vector is never resized afterwards, so the Row pointers stored in indexes stay valid until
  // the next setContent.
  if (!parent->children) {
    parent->children = std::make_unique<std::vector<Row>>();
    const auto& children = parent->node->children();
    const size_t count = children ? children->size() : 0;
    parent->children->resize(count);
    for (size_t i = 0; i < count; ++i) {
      Row& row = (*parent->children)[i];
      row.node = (*children)[i].get();
      row.parent = parent;
      row.row = static_cast<int>(i);
    }
    recordCount_ += count;
  }
  return *parent->children;
}

int KWDifferenceTreeModel::shownChildCount(const KWDifferenceBase& node) const {
  // A node the opens policy refuses shows no children; with no policy, every node's children show.
  if (opens_ && !opens_(node))
    return 0;
  return node.children() ? static_cast<int>(node.children()->size()) : 0;
}

KWDifferenceBase* KWDifferenceTreeModel::nodeForIndex(const QModelIndex& index) const {
  if (!index.isValid())
    return nullptr;
  return static_cast<Row*>(index.internalPointer())->node;
}

std::vector<size_t> KWDifferenceTreeModel::indexPathForIndex(const QModelIndex& index) const {
  std::vector<size_t> path;
  if (!index.isValid())
    return path;
  // Walks up the parent records, prepending each position: the third child of the first root gives
  // {0, 2}.
  for (Row* row = static_cast<Row*>(index.internalPointer()); row; row = row->parent)
    path.insert(path.begin(), static_cast<size_t>(row->row));
  return path;
}

QModelIndex KWDifferenceTreeModel::indexForIndexPath(const std::vector<size_t>& path) const {
  QModelIndex current;
  for (size_t position : path) {
    // A position past the shown rows, including any position under a node that does not open,
    // gives an invalid index.
    if (static_cast<int>(position) >= rowCount(current))
      return {};
    current = index(static_cast<int>(position), TitleColumn, current);
  }
  return current;
}

QModelIndex KWDifferenceTreeModel::index(int row, int column, const QModelIndex& parent) const {
  // Checking rowCount first means child records are made only for a parent that shows rows. Both
  // columns of a row share one record.
  if (row < 0 || column < 0 || column >= ColumnCount || row >= rowCount(parent))
    return {};
  Row* parentRow = parent.isValid() ? static_cast<Row*>(parent.internalPointer()) : nullptr;
  std::vector<Row>& rows = childRows(parentRow);
  return createIndex(row, column, &rows[static_cast<size_t>(row)]);
}

QModelIndex KWDifferenceTreeModel::parent(const QModelIndex& index) const {
  if (!index.isValid())
    return {};
  Row* parent = static_cast<Row*>(index.internalPointer())->parent;
  if (!parent)
    return {};
  // Parents are always reported in the title column, the only column that has children.
  return createIndex(parent->row, TitleColumn, parent);
}

int KWDifferenceTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid())
    return static_cast<int>(rootRows_.size());
  if (parent.column() != TitleColumn)
    return 0;
  KWDifferenceBase* node = nodeForIndex(parent);
  return node ? shownChildCount(*node) : 0;
}

bool KWDifferenceTreeModel::hasChildren(const QModelIndex& parent) const {
  return rowCount(parent) > 0;
}

int KWDifferenceTreeModel::columnCount(const QModelIndex&) const {
  return ColumnCount;
}

QVariant KWDifferenceTreeModel::data(const QModelIndex& index, int role) const {
  KWDifferenceBase* node = nodeForIndex(index);
  if (!node)
    return {};
  if (index.column() == TitleColumn) {
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
      return QString::fromStdString(KWRowLabel(*node));
    // The row that opens is a heading.
    if (role == Qt::FontRole && opens_ && opens_(*node)) {
      QFont font;
      font.setBold(true);
      return font;
    }
  } else if (index.column() == CheckboxColumn && role == Qt::CheckStateRole) {
    // The adapter is handed the node's current mark, converted to a check state, and decides what
    // the box shows.
    return marks_.shown(index, KWCheckStateForMark(node->markedState()));
  }
  return {};
}

bool KWDifferenceTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  KWDifferenceBase* node = nodeForIndex(index);
  if (!node || index.column() != CheckboxColumn || role != Qt::CheckStateRole || !marksEditable_)
    return false;
  // Any state other than Checked, including partially checked, sets the mark off.
  node->setMarkedState(value.toInt() == Qt::Checked ? KWMarkedStateOn : KWMarkedStateOff);
  marks_.noteEdited(index);
  refreshMarksSoon();
  return true;
}

Qt::ItemFlags KWDifferenceTreeModel::flags(const QModelIndex& index) const {
  KWDifferenceBase* node = nodeForIndex(index);
  if (!node)
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled;
  // With no selectable policy, every row with a node can be selected.
  if (!selectable_ || selectable_(*node))
    flags |= Qt::ItemIsSelectable;
  if (index.column() == CheckboxColumn && marksEditable_)
    flags |= Qt::ItemIsUserCheckable;
  return flags;
}

void KWDifferenceTreeModel::setMarksEditable(bool editable) {
  // An unchanged setting returns early and schedules no redraw.
  if (marksEditable_ == editable)
    return;
  marksEditable_ = editable;
  // The boxes' look follows whether they take clicks.
  redrawAllMarks_ = true;
  refreshMarksSoon();
}

QVariant KWDifferenceTreeModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return {};
  return section == TitleColumn ? QString::fromStdString(KWLocalizedString("Changes")) : QString();
}

} // namespace kw
