#pragma once
// The check column of a tree model. Marks change outside the model (a click ticks a whole group,
// a command unticks a file), so after a change the adapter compares each row's check state with
// the one its views last read and announces only the rows that differ, with their ancestors (a
// tri-state group's box follows its children): one `dataChanged` per run of neighbouring rows
// under a parent, never the whole tree. Only rows the model has already made are visited, so a
// lazy model stays lazy.

#include "difference/KWDifferenceBase.h"

#include <QAbstractItemModel>
#include <functional>
#include <unordered_map>

namespace kw {

// How a mark reads in a check box.
Qt::CheckState KWCheckStateForMark(int64_t markedState);

class KWCheckMarkAdapter {
public:
  // How many rows under `parent` (invalid: the top level) have been made; unset: all of them.
  using MadeRowCount = std::function<int(const QModelIndex& parent)>;

  KWCheckMarkAdapter(QAbstractItemModel& model, int checkColumn, MadeRowCount madeRows = {});
  KWCheckMarkAdapter(const KWCheckMarkAdapter&) = delete;
  KWCheckMarkAdapter& operator=(const KWCheckMarkAdapter&) = delete;

  // The model's data() passes every check state it answers through here: the first answer for a
  // row is what its views show until the next announcement.
  QVariant shown(const QModelIndex& index, QVariant state) const;
  // The row was edited through the model: the next announcement includes it even when its state
  // reads as before (whoever listens learns that a box was set).
  void noteEdited(const QModelIndex& index) { shown_[index.internalPointer()] = kEdited; }
  // Announces the rows whose state changed since their views read it, and their ancestors.
  void announceChanged() { announce(QModelIndex(), false); }
  // Announces every row made so far (the boxes' look changed, not their marks).
  void announceAll() { announce(QModelIndex(), true); }

private:
  // Whether any row under `parent` was announced.
  bool announce(const QModelIndex& parent, bool all);
  // Records the row's current state; whether it differs from the one last shown.
  bool stateChanged(const QModelIndex& box);
  void emitRun(const QModelIndex& parent, int first, int last);

  static constexpr int kEdited = -2; // no state reads as this

  QAbstractItemModel& model_;
  int checkColumn_;
  MadeRowCount madeRows_;
  // Per row (its internal pointer), the state its views last read; -1 for no box.
  mutable std::unordered_map<const void*, int> shown_;
};

} // namespace kw
