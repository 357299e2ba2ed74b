/*
 * Shows errors and destructive-command confirmations as window-modal warning message boxes, each
 * running to completion before the call returns.
 */
#include "ui/KWQtAlertPresenter.h"

#include <QMessageBox>
#include <QPushButton>

namespace kw {

void KWQtAlertPresenter::presentError(QWidget* window, const KWError& error) {
  QMessageBox box(window);
  box.setObjectName("KWErrorAlert");
  box.setIcon(QMessageBox::Warning);
  box.setWindowModality(Qt::WindowModal);
  box.setText(QString::fromStdString(
      error.localizedDescription.empty() ? error.message() : error.localizedDescription));
  if (!error.failureReason.empty())
    box.setInformativeText(QString::fromStdString(error.failureReason));
  box.exec();
}

void KWQtAlertPresenter::presentError(const KWError& error) {
  // window_ is a QPointer, so a destroyed window leaves the box without a parent.
  presentError(window_, error);
}

bool KWQtAlertPresenter::confirmDestructiveCommand(const KWConfirmation& confirmation) {
  QMessageBox box(window_);
  box.setObjectName("KWConfirmation");
  box.setIcon(QMessageBox::Warning);
  box.setWindowModality(Qt::WindowModal);
  box.setText(QString::fromStdString(confirmation.messageText));
  box.setInformativeText(QString::fromStdString(confirmation.informativeText));
  QPushButton* confirm =
      box.addButton(QString::fromStdString(confirmation.confirmButton), QMessageBox::AcceptRole);
  QPushButton* cancel =
      box.addButton(QString::fromStdString(confirmation.cancelButton), QMessageBox::RejectRole);
  // Return confirms and Escape cancels.
  box.setDefaultButton(confirm);
  box.setEscapeButton(cancel);
  box.exec();
  // Any close other than the confirm button, Escape included, returns false.
  return box.clickedButton() == confirm;
}

} // namespace kw
