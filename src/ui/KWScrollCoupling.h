#pragma once
// Couples the vertical scrolling of two scroll areas: when one moves, the other follows on the
// next turn of the event loop, without echoing the move back.

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QScrollBar;

namespace kw {

class KWScrollCoupling : public QObject {
  Q_OBJECT
public:
  KWScrollCoupling(QAbstractScrollArea* first, QAbstractScrollArea* second,
                   QObject* parent = nullptr);
  ~KWScrollCoupling() override;
  // Both stop following each other.
  void stopSynchronizing();

private:
  void follow(QScrollBar* moved, QScrollBar* follower, bool& followerSyncing);

  QPointer<QScrollBar> first_, second_;
  QMetaObject::Connection firstConnection_, secondConnection_;
  bool firstSyncing_ = false, secondSyncing_ = false;
};

} // namespace kw
