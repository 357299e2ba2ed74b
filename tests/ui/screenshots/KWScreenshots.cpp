// Drives the real window on a demo repository through a few states and saves what the screen
// shows as PNG files, for people to review the look. Run by scripts/screenshots.sh under Xvfb.
//
//   kw_screenshots REPOSITORY OUTPUT_FOLDER [--dark] [--prefix NAME] [--default-size]
//                  [--big FILE] [--conflicted FILE]
//
// --default-size keeps the window's own first size (it fits the screen, at any scale factor);
// --big FILE only selects FILE (a large font) and saves its tree and a glyph.
// --conflicted FILE only selects FILE (a font a merge left conflicted) and saves its conflicts,
// a width conflict's glyphs shown.

#include "app/KWApplicationIcon.h"
#include "ui/KWConflictsPane.h"
#include "ui/KWDetailOutlineModel.h"
#include "ui/KWDifferenceTreeModel.h"
#include "ui/KWDifferenceView.h"
#include "ui/KWGrowingTextEdit.h"
#include "ui/KWOutlineView.h"
#include "ui/KWRepositoryWindow.h"
#include "workflow/KWRepositoryWorkflow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

using namespace kw;

namespace {

QPalette darkPalette() {
  // Derived roles (borders, shadows) from the window and button shades, then the rest.
  // Lists a shade lighter than the window, so the style's outlines show on them.
  QPalette p(QColor(62, 62, 66), QColor(40, 40, 43));
  p.setColor(QPalette::Window, QColor(45, 45, 48));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  p.setColor(QPalette::Base, QColor(52, 52, 56));
  p.setColor(QPalette::AlternateBase, QColor(58, 58, 62));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
  p.setColor(QPalette::Button, QColor(55, 55, 58));
  p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  p.setColor(QPalette::Highlight, QColor(42, 110, 190));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, QColor(60, 60, 60));
  p.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
  return p;
}

// `settle`: how long the window may finish what it is doing first.
void save(const QString& folder, const QString& name, int settle = 300) {
  QTest::qWait(settle);
  QApplication::processEvents();
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  const QString path = folder + "/" + name + ".png";
  if (!shot.save(path))
    std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
  else
    std::printf("%s\n", qPrintable(path));
}

bool waitForLoaded(KWRepositoryWindow& window) {
  return QTest::qWaitFor(
      [&] { return !window.isLoading() && window.fileOutlineModel()->rowCount() > 0; }, 60000);
}

QModelIndex dazura(KWDifferenceTreeModel* model) {
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->index(row, 0).data().toString() == "Dazura")
      return model->index(row, 0);
  return {};
}

} // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QStringList arguments = application.arguments();
  if (arguments.size() < 3) {
    std::fprintf(stderr, "usage: kw_screenshots REPOSITORY OUTPUT_FOLDER [--dark]\n");
    return 2;
  }
  const bool dark = arguments.contains("--dark");
  const bool defaultSize = arguments.contains("--default-size");
  auto option = [&](const QString& name) {
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
  };
  const QString big = option("--big");
  const QString conflicted = option("--conflicted");
  QCoreApplication::setOrganizationName("KernwrightScreenshots");
  // Each run starts as a first start: no window or pane geometry from the one before.
  QSettings().clear();
  QApplication::setWindowIcon(KWApplicationIcon());
  if (dark) {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(darkPalette());
  }
  const QString output = arguments[2];
  const QString prefix = option("--prefix") + (dark ? "dark-" : "");

  auto* window = new KWRepositoryWindow(arguments[1].toStdString());
  if (!defaultSize)
    window->resize(1180, 720);
  window->move(0, 0);
  window->show();
  if (!QTest::qWaitForWindowExposed(window))
    return 1;

  if (!conflicted.isEmpty()) {
    window->selectFile(conflicted.toStdString());
    if (!waitForLoaded(*window) || !window->conflictsPane()->isVisible())
      return 1;
    QTreeWidget* list = window->conflictsPane()->list();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      list->setCurrentItem(list->topLevelItem(row));
      if (window->conflictsPane()->glyphView(KWConflictSide::ours)->layer())
        break;
    }
    save(output, prefix + "conflicts");
    delete window;
    return 0;
  }
  if (!big.isEmpty()) {
    window->selectFile(big.toStdString());
    if (!waitForLoaded(*window))
      return 1;
    save(output, prefix + "big-loaded");
    KWDifferenceTreeModel* model = window->fileOutlineModel();
    QModelIndex glyphs = dazura(model);
    if (glyphs.isValid() && model->rowCount(glyphs) > 0)
      window->fileOutlineView()->selectionModel()->select(model->index(0, 0, glyphs),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    save(output, prefix + "big-glyph");
    delete window;
    return 0;
  }
  save(output, prefix + "1-opened");

  window->selectFile("Demo.kernwright");
  QTest::qWait(30);
  save(output, prefix + "2-loading");
  if (!waitForLoaded(*window))
    return 1;
  KWDifferenceTreeModel* model = window->fileOutlineModel();
  QModelIndex glyphs = dazura(model);
  auto* selection = window->fileOutlineView()->selectionModel();
  if (glyphs.isValid() && model->rowCount(glyphs) > 3) {
    selection->select(model->index(1, 0, glyphs),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  save(output, prefix + "3-file-selected");

  if (glyphs.isValid()) {
    for (int row : {0, 1, 3})
      model->setData(model->index(row, 1, glyphs), Qt::Checked, Qt::CheckStateRole);
  }
  QTest::qWait(50);
  window->messageField()->setFocus();
  QTest::keyClicks(window->messageField(), "Tighten the round glyphs");
  QTest::keyClick(window->messageField(), Qt::Key_Return);
  QTest::keyClicks(window->messageField(), "and adjust their spacing");
  save(output, prefix + "4-rows-ticked");

  QTest::keyClicks(window->searchField(), "a");
  save(output, prefix + "5-search");
  window->searchField()->clear();
  QTest::qWait(100);

  // A glyph's detail rows with one of them ticked, then the feature code compared side by side.
  if (glyphs.isValid()) {
    QModelIndex richest;
    int mostRows = 0;
    for (int row = 0; row < model->rowCount(glyphs); ++row) {
      selection->select(model->index(row, 0, glyphs),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      QTest::qWait(20);
      int rows = 0;
      KWDetailOutlineModel* detail = window->differenceView()->detailModel();
      std::function<void(const QModelIndex&)> count = [&](const QModelIndex& parent) {
        for (int r = 0; r < detail->rowCount(parent); ++r) {
          ++rows;
          count(detail->index(r, 0, parent));
        }
      };
      count({});
      if (rows > mostRows && rows < 30) {
        mostRows = rows;
        richest = model->index(row, 0, glyphs);
      }
    }
    if (richest.isValid()) {
      selection->select(richest, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      QTest::qWait(50);
      KWDetailOutlineModel* detail = window->differenceView()->detailModel();
      std::function<bool(const QModelIndex&)> tickOne = [&](const QModelIndex& parent) {
        for (int r = 0; r < detail->rowCount(parent); ++r) {
          QModelIndex index = detail->index(r, 0, parent);
          if (detail->hasCheckbox(index) && detail->rowCount(index) == 0) {
            detail->setData(index.siblingAtColumn(1), Qt::Checked, Qt::CheckStateRole);
            return true;
          }
          if (tickOne(index))
            return true;
        }
        return false;
      };
      tickOne({});
    }
  }
  save(output, prefix + "7-glyph-details");
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->index(row, 0).data().toString() == "Font")
      selection->select(model->index(row, 0),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  save(output, prefix + "8-feature-code");
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->index(row, 0).data().toString() == "Kerning")
      selection->select(model->index(row, 0),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  save(output, prefix + "9-kerning");
  // Maximised with the panes at their default widths: every title and value still reads.
  window->showMaximized();
  QTest::qWait(200);
  selection->select(model->index(1, 0, glyphs),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  save(output, prefix + "10-maximized");
  window->showNormal();
  selection->select(model->index(1, 0, glyphs),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QTest::qWait(50);

  // The confirmation stays open while the screen is saved, then is cancelled.
  QTimer::singleShot(600, [&] {
    save(output, prefix + "6-confirmation");
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
        for (QAbstractButton* button : box->buttons())
          if (button->text() == "Cancel")
            button->click();
  });
  window->fileOutline().discardSelectedChanges();

  // Another file appears: the font reloads, its rows stay where they are.
  const QString repository = arguments[1];
  QFile notes(repository + "/notes.txt");
  if (notes.open(QIODevice::WriteOnly))
    notes.write("Spacing to check\n");
  notes.close();
  window->workflow().repositoryOutline().updateChangedFilesList();
  save(output, prefix + "9-reload", 0);
  if (!waitForLoaded(*window))
    return 1;

  // A discard confirmed, then the Edit menu that undoes it.
  QTimer::singleShot(300, [] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
        for (QAbstractButton* button : box->buttons())
          if (button->text() == "Discard")
            button->click();
  });
  window->fileOutline().discardSelectedChanges();
  waitForLoaded(*window);
  QMenu* edit = nullptr;
  for (QAction* action : window->menuBar()->actions())
    if (action->menu() && action->text() == "&Edit")
      edit = action->menu();
  if (edit) {
    window->menuBar()->setActiveAction(edit->menuAction());
    save(output, prefix + "10-undo-discard");
    edit->close();
    window->menuBar()->setActiveAction(nullptr);
  }
  window->workflow().main().undoDiscard();
  waitForLoaded(*window);

  // A file that is not a font: the comparison's place says so.
  window->selectFile("notes.txt");
  QTest::qWait(100);
  save(output, prefix + "11-not-a-font");
  delete window;
  return 0;
}
