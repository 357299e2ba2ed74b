/*
 * Keeps one repository window per repository identity in a map of guarded pointers, so a window
 * that has been destroyed reads as null and counts as absent. openRepository raises an existing
 * window or creates one, wires its open, recent and About requests back into the delegate, and
 * records the repository in the recent list in QSettings. openDocument runs the folder chooser and
 * passes the choice on, and chooseRepositoryUntilOpened repeats it until a window exists. The
 * About window is created lazily and reused.
 */
#include "app/KWApplicationDelegate.h"

#include "app/KWAboutWindow.h"
#include "base/KWLocalization.h"
#include "ui/KWQtAlertPresenter.h"
#include "ui/KWRepositoryWindow.h"
#include "workflow/KWRepositoryFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QSettings>

namespace kw {

KWApplicationDelegate::KWApplicationDelegate(QObject* parent) : QObject(parent) {}

KWApplicationDelegate::~KWApplicationDelegate() {
  // The About window has no parent, so the delegate deletes it; the guarded pointer is null if it
  // is already gone, and deleting null does nothing.
  delete about_;
}

int KWApplicationDelegate::windowCount() const {
  int count = 0;
  // Entries whose window was destroyed stay in the map as null and are skipped here, not erased.
  for (const auto& [folder, window] : windows_)
    count += window ? 1 : 0;
  return count;
}

KWRepositoryWindow* KWApplicationDelegate::openRepository(const QString& folder) {
  // Keyed by KWRepositoryIdentity's result rather than the raw path, so lookup, window and recent
  // list all use the same string.
  const std::filesystem::path identity = KWRepositoryIdentity(folder.toStdString());
  const QString key = QString::fromStdString(identity.string());
  // A null entry falls through and is overwritten below by the new window.
  if (auto found = windows_.find(key); found != windows_.end() && found->second) {
    found->second->show();
    found->second->raise();
    found->second->activateWindow();
    return found->second;
  }
  KWError error;
  if (!KWIsRepositoryFolder(identity, &error)) {
    error.localizedDescription += " (" + identity.string() + ")";
    KWQtAlertPresenter::presentError(nullptr, error);
    return nullptr;
  }
  auto* window = new KWRepositoryWindow(identity);
  windows_[key] = window;
  connect(window, &KWRepositoryWindow::openRequested, this,
          [this, window] { openDocument(window); });
  connect(window, &KWRepositoryWindow::openRecentRequested, this,
          [this](const QString& recent) { openRepository(recent); });
  connect(window, &KWRepositoryWindow::aboutRequested, this,
          &KWApplicationDelegate::showAboutWindow);
  window->show();

  // Runs only when a new window opened; raising an existing one leaves the recent list untouched.
  QSettings settings;
  std::vector<std::string> recent;
  for (const QString& entry : settings.value("recentRepositories").toStringList())
    recent.push_back(entry.toStdString());
  recent = KWRecentRepositoriesAdding(std::move(recent), identity.string());
  QStringList stored;
  for (const std::string& entry : recent)
    stored.push_back(QString::fromStdString(entry));
  settings.setValue("recentRepositories", stored);
  return window;
}

bool KWApplicationDelegate::openDocument(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setWindowTitle(QString::fromStdString(KWLocalizedString("Choose a Git repository.")));
  dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(KWLocalizedString("Open")));
  dialog.setFileMode(QFileDialog::Directory);
  // Folders only, and none created from here.
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
  if (parent)
    dialog.setWindowModality(Qt::WindowModal);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  // The result is ignored: true means a folder was chosen, not that it opened, so callers must
  // check windowCount.
  openRepository(dialog.selectedFiles().front());
  return true;
}

bool KWApplicationDelegate::chooseRepositoryUntilOpened() {
  // A folder that is not a repository shows its error and leaves the count at zero, so the chooser
  // returns; cancelling ends the loop with false.
  while (windowCount() == 0)
    if (!openDocument())
      return false;
  return true;
}

void KWApplicationDelegate::showAboutWindow() {
  if (!about_)
    about_ = new KWAboutWindow;
  about_->show();
  about_->raise();
  about_->activateWindow();
}

} // namespace kw
