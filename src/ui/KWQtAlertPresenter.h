#pragma once
// Errors and confirmations as message boxes over a window (modal to that window only).

#include "workflow/KWAlertPresenter.h"

#include <QPointer>
#include <QWidget>

namespace kw {

class KWQtAlertPresenter : public KWAlertPresenter {
public:
  explicit KWQtAlertPresenter(QWidget* window) : window_(window) {}
  void presentError(const KWError& error) override;
  bool confirmDestructiveCommand(const KWConfirmation& confirmation) override;

  static void presentError(QWidget* window, const KWError& error);

private:
  QPointer<QWidget> window_;
};

} // namespace kw
