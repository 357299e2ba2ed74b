/*
 * Keeps two scroll areas' vertical scroll bars at one value: a move of either schedules the other
 * to follow on the next event-loop turn, and a flag set while the follower moves keeps that move
 * from echoing back.
 */
#include "ui/KWScrollCoupling.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace kw {

KWScrollCoupling::KWScrollCoupling(QAbstractScrollArea* first, QAbstractScrollArea* second,
                                   QObject* parent)
    : QObject(parent), first_(first->verticalScrollBar()), second_(second->verticalScrollBar()) {
  firstConnection_ = connect(first_, &QScrollBar::valueChanged, this, [this] {
    if (!firstSyncing_)
      follow(first_, second_, secondSyncing_);
  });
  secondConnection_ = connect(second_, &QScrollBar::valueChanged, this, [this] {
    if (!secondSyncing_)
      follow(second_, first_, firstSyncing_);
  });
}

KWScrollCoupling::~KWScrollCoupling() {
  stopSynchronizing();
}

void KWScrollCoupling::stopSynchronizing() {
  disconnect(firstConnection_);
  disconnect(secondConnection_);
}

void KWScrollCoupling::follow(QScrollBar* moved, QScrollBar* follower, bool& followerSyncing) {
  QPointer<QScrollBar> source(moved), target(follower);
  QTimer::singleShot(0, this, [this, source, target, &followerSyncing] {
    // The guarded pointers skip the copy when either bar was destroyed before the deferred call
    // runs, and equal values need no move.
    if (!source || !target || source->value() == target->value())
      return;
    // The follower's own move is not sent back.
    followerSyncing = true;
    target->setValue(source->value());
    followerSyncing = false;
  });
}

} // namespace kw
