/*
 * Shared helpers for the window tests, which drive real widgets and then check their effects from
 * outside. git and readFile wait for git's output and read a file's raw bytes for comparison.
 * attachModelTesters ties Qt's model checker to each of the window's three outline models.
 * answerNextAlert must be called before the action that opens a message box: a timer keeps polling
 * the top-level widgets, including while the box's own modal loop runs, and clicks the named
 * button when that box appears.
 */
#include "KWUiTestSupport.h"

#include "ui/KWDetailOutlineModel.h"
#include "ui/KWDifferenceView.h"
#include "ui/KWRepositoryTreeModel.h"
#include "ui/KWRepositoryWindow.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <fstream>
#include <sstream>

QString git(const QString& folder, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start("git", arguments);
  // Waits up to 30 s. The exit code is not checked, so a failing command yields whatever it
  // printed to standard output.
  process.waitForFinished(30000);
  // Trimmed, so a one-line result such as a hash or a subject compares directly with a string.
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void attachModelTesters(kw::KWRepositoryWindow* window) {
  const QList<QAbstractItemModel*> models = {window->repositoryOutlineModel(),
                                             window->fileOutlineModel(),
                                             window->differenceView()->detailModel()};
  for (QAbstractItemModel* model : models)
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 model);
}

std::string readFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes exactly as they are on disk, including line endings.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::shared_ptr<Alert> answerNextAlert(const QString& button) {
  auto alert = std::make_shared<Alert>();
  // The timer has no parent; it deletes itself through deleteLater once it answers or after 15 s.
  auto* timer = new QTimer;
  timer->setInterval(10);
  // The lambda captures a copy of the elapsed timer, which keeps the start time.
  QElapsedTimer age;
  age.start();
  QObject::connect(timer, &QTimer::timeout, [timer, alert, button, age] {
    // An alert that never comes fails its test; the timer must not answer the next test's.
    if (age.hasExpired(15000)) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    QMessageBox* box = nullptr;
    // If several visible message boxes exist, the last one in the list is answered.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* candidate = qobject_cast<QMessageBox*>(widget); candidate && candidate->isVisible())
        box = candidate;
    if (!box)
      return;
    alert->text = box->text();
    alert->informativeText = box->informativeText();
    for (QAbstractButton* b : box->buttons())
      alert->buttons << b->text();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == button) {
        // The flag is set and the timer stopped before the click, because the click closes the box
        // and ends its modal loop.
        alert->answered = true;
        timer->stop();
        timer->deleteLater();
        b->click();
        return;
      }
  });
  timer->start();
  return alert;
}
