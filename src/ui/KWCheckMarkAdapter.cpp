/*
 * Keeps, for each row's internal pointer, the check state its views last read, and turns later
 * differences into grouped dataChanged signals on the model. The model's data() passes each state
 * it answers through shown(), which records only the first one. announce() walks the made rows
 * depth first and asks stateChanged() whether each box now reads differently. It gathers
 * neighbouring changed rows into runs, and emitRun() reports each run.
 */
#include "ui/KWCheckMarkAdapter.h"

#include <algorithm>

namespace kw {

namespace {

// An invalid variant, meaning a row without a box, becomes -1, so "no box" compares like any other
// state code.
int stateCode(const QVariant& state) {
  return state.isValid() ? state.toInt() : -1;
}

} // namespace

// Only the two known marks map to checked and unchecked; any other value reads as partially
// checked.
Qt::CheckState KWCheckStateForMark(int64_t markedState) {
  switch (markedState) {
  case KWMarkedStateOn:
    return Qt::Checked;
  case KWMarkedStateOff:
    return Qt::Unchecked;
  default:
    return Qt::PartiallyChecked;
  }
}

KWCheckMarkAdapter::KWCheckMarkAdapter(QAbstractItemModel& model, int checkColumn,
                                       MadeRowCount madeRows)
    : model_(model), checkColumn_(checkColumn), madeRows_(std::move(madeRows)) {
  // The rows' internal pointers die with the content.
  QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { shown_.clear(); });
}

QVariant KWCheckMarkAdapter::shown(const QModelIndex& index, QVariant state) const {
  // try_emplace leaves an existing entry alone, so repeated reads before the next announcement
  // keep the first state; the state itself is returned unchanged.
  shown_.try_emplace(index.internalPointer(), stateCode(state));
  return state;
}

bool KWCheckMarkAdapter::stateChanged(const QModelIndex& box) {
  // Reading the state records it when no view has read it yet: nothing shows an older one.
  const int now = stateCode(model_.data(box, Qt::CheckStateRole));
  auto [entry, added] = shown_.try_emplace(box.internalPointer(), now);
  // A new entry means no view has read this row yet, so there is nothing to announce. An equal
  // entry means the view already shows this state. An entry that noteEdited set to kEdited differs
  // from the code just read, so the edited row counts as changed.
  if (added || entry->second == now)
    return false;
  // Once this state is recorded, the row is reported again only if it changes again.
  entry->second = now;
  return true;
}

bool KWCheckMarkAdapter::announce(const QModelIndex& parent, bool all) {
  int rows = model_.rowCount(parent);
  // Rows beyond the made count are neither indexed nor visited.
  if (madeRows_)
    rows = std::min(rows, madeRows_(parent));
  bool any = false;
  int runStart = -1;
  for (int row = 0; row < rows; ++row) {
    // Every row is visited: a changed row's descendants may have changed with it.
    bool changed = stateChanged(model_.index(row, checkColumn_, parent)) || all;
    // The recursion comes before the ||, so children are walked even when this row already
    // changed. A row with a changed descendant is announced too.
    changed = announce(model_.index(row, 0, parent), all) || changed;
    // Example: with changes at rows 1, 2 and 4 of 5, run 1–2 is emitted on reaching row 3, and 4–4
    // after the loop.
    if (changed && runStart < 0)
      runStart = row;
    if (!changed && runStart >= 0) {
      emitRun(parent, runStart, row - 1);
      runStart = -1;
    }
    any = any || changed;
  }
  if (runStart >= 0)
    emitRun(parent, runStart, rows - 1);
  return any;
}

void KWCheckMarkAdapter::emitRun(const QModelIndex& parent, int first, int last) {
  // Each signal covers only the check column, with the roles limited to the check state.
  emit model_.dataChanged(model_.index(first, checkColumn_, parent),
                          model_.index(last, checkColumn_, parent), {Qt::CheckStateRole});
}

} // namespace kw
