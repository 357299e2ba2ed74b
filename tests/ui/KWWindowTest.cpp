// The window driven through its widgets on a real demo repository, checked with git.

#include "KWUiTestSupport.h"
#include "app/KWApplicationDelegate.h"
#include "difference/KWDifferenceBase.h"
#include "ui/KWCollapsibleSplitView.h"
#include "ui/KWDetailOutlineModel.h"
#include "ui/KWDifferenceTreeModel.h"
#include "ui/KWDifferenceView.h"
#include "ui/KWGrowingTextEdit.h"
#include "ui/KWOutlineView.h"
#include "ui/KWRepositoryTreeModel.h"
#include "ui/KWRepositoryWindow.h"
#include "workflow/KWRepositoryWorkflow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <memory>
#include <sstream>

using namespace kw;
namespace fs = std::filesystem;

// Each test gets a fresh demo repository, made by running the kwcommit tool's demo command in a
// temporary folder, and a new window on it. Cleanup deletes both, so the tests share nothing but
// the settings store. The tests drive the window through its widgets, then check the repository
// with git.
class KWWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> temporary_;
  // Path of the demo repository inside the temporary directory; the window opens it and git runs
  // in it.
  QString folder_;
  // A QPointer becomes null when the window is deleted by other means, such as closing it. The
  // pane width test waits for that, and deleting a null pointer in cleanup does nothing.
  QPointer<KWRepositoryWindow> window_;

  // The demo's one changed file, read as raw bytes to compare the working copy before and after an
  // action.
  fs::path fontPath() const { return fs::path(folder_.toStdString()) / "Demo.kernwright"; }
  // The comparison outline of the selected file: top-level rows such as "Dazura", with glyph rows
  // as their children.
  KWDifferenceTreeModel* fileModel() const { return window_->fileOutlineModel(); }

  // Scans only the top-level rows for the title "Dazura". It returns an invalid index when there
  // is none.
  QModelIndex dazuraIndex() const {
    for (int row = 0; row < fileModel()->rowCount(); ++row) {
      QModelIndex index = fileModel()->index(row, 0);
      if (index.data().toString() == "Dazura")
        return index;
    }
    return {};
  }
  // Titles in model order, so a list taken before filtering can be compared for equality with one
  // taken after.
  QStringList glyphTitles() const {
    QStringList titles;
    QModelIndex dazura = dazuraIndex();
    for (int row = 0; row < fileModel()->rowCount(dazura); ++row)
      titles << fileModel()->index(row, 0, dazura).data().toString();
    return titles;
  }
  // Matches on column 0 and then moves to the requested column; column 1 holds the check state in
  // these tests.
  QModelIndex glyphIndex(const QString& title, int column = 0) const {
    QModelIndex dazura = dazuraIndex();
    for (int row = 0; row < fileModel()->rowCount(dazura); ++row) {
      QModelIndex index = fileModel()->index(row, 0, dazura);
      if (index.data().toString() == title)
        return index.siblingAtColumn(column);
    }
    return {};
  }
  // Selects rows as a click (and shift-clicks) would.
  void selectRows(const QList<QModelIndex>& rows) {
    // Clearing first drops the row selected on load. The Rows flag selects every column of each
    // row, as a mouse click would.
    auto* selection = window_->fileOutlineView()->selectionModel();
    selection->clearSelection();
    for (const QModelIndex& index : rows)
      selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Loaded means the comparison has finished and at least one top-level row exists. It waits up to
  // 60000 ms and returns false on timeout, so the calling QVERIFY fails.
  bool waitForLoaded() {
    return QTest::qWaitFor([&] { return !window_->isLoading() && fileModel()->rowCount() > 0; },
                           60000);
  }

private slots:
  // Test mode and these names pick a settings store of their own, so clearing it below touches
  // only the tests' settings.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("KernwrightTests");
    QCoreApplication::setApplicationName("CommitKernwrightTests");
    // Saved window and pane geometry must not carry over from an earlier run.
    QSettings().clear();
  }

  // Runs before every test. A demo command that fails or times out stops the test before any
  // window is made.
  void init() {
    temporary_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary_->isValid());
    folder_ = temporary_->filePath("demo");
    QProcess demo;
    demo.start(KW_KWCOMMIT_PATH, {"demo", folder_});
    QVERIFY(demo.waitForFinished(60000));
    QCOMPARE(demo.exitCode(), 0);
    window_ = new KWRepositoryWindow(folder_.toStdString());
    attachModelTesters(window_);
    window_->show();
    window_->activateWindow();
    // Key clicks go to the focus widget of the active window, so every test starts with the window
    // active.
    QVERIFY(QTest::qWaitForWindowActive(window_));
  }

  // The window is deleted before its folder is removed.
  void cleanup() {
    delete window_;
    temporary_.reset();
  }

  // The demo repository has exactly one modified file. The window title is the folder's last path
  // component, "demo".
  void listsTheChangedFontAndSelectingItComparesIt() {
    KWRepositoryTreeModel* files = window_->repositoryOutlineModel();
    QCOMPARE(files->rowCount(), 1);
    QCOMPARE(files->index(0, KWRepositoryTreeModel::StatusColumn).data().toString(), "M");
    QCOMPARE(files->index(0, KWRepositoryTreeModel::FilenameColumn).data().toString(),
             "Demo.kernwright");
    QCOMPARE(window_->windowTitle(), "demo");

    QVERIFY(window_->selectFile("Demo.kernwright"));
    // The comparison runs elsewhere: the window shows progress meanwhile.
    QVERIFY(window_->isLoading());
    QVERIFY(window_->progressBar()->isVisible());
    // The progress bar is shown only while the comparison runs.
    QVERIFY(waitForLoaded());
    QVERIFY(!window_->progressBar()->isVisible());
    QVERIFY(dazuraIndex().isValid());
    QVERIFY(!glyphTitles().isEmpty());
    // "Dazura" is a heading that cannot be selected; the first row is selected and detailed.
    QVERIFY(!(fileModel()->flags(dazuraIndex()) & Qt::ItemIsSelectable));
    QCOMPARE(window_->fileOutline().selectionIndexPaths().size(), size_t(1));
    // The detail pane shows one row for the single selected outline row, titled like it.
    KWDetailOutlineModel* detail = window_->differenceView()->detailModel();
    QCOMPARE(detail->rowCount(), 1);
    QCOMPARE(detail->index(0, 0).data().toString(),
             fileModel()
                 ->indexForIndexPath(window_->fileOutline().selectionIndexPaths()[0])
                 .data()
                 .toString());
  }

  // Ticks two of the glyphs and commits them with Ctrl+Return. It checks that exactly one new
  // commit holds only the font file, and that the working copy is byte for byte unchanged.
  void tickedRowsAreCommittedAndNothingElse() {
    QVERIFY(window_->selectFile("Demo.kernwright"));
    QVERIFY(waitForLoaded());
    // Kept to prove that committing ticked glyphs does not rewrite the working copy file.
    const std::string workingCopyBefore = readFile(fontPath());
    // Becomes the expected parent of the new commit.
    const QString headBefore = git(folder_, {"rev-parse", "HEAD"});
    const QStringList glyphs = glyphTitles();
    // Two glyphs get ticked and a third stays unticked as a control.
    QVERIFY(glyphs.size() >= 3);

    // Nothing ticked: no message, no commit.
    QVERIFY(!window_->messageField()->isEnabled());
    QVERIFY(!window_->commitButton()->isEnabled());

    // Tick two glyph rows with Space.
    selectRows({glyphIndex(glyphs[0]), glyphIndex(glyphs[1])});
    // Space reaches the outline only while it has focus, and then toggles every selected row at
    // once.
    window_->fileOutlineView()->setFocus();
    QTest::keyClick(window_->fileOutlineView(), Qt::Key_Space);
    QTRY_COMPARE(glyphIndex(glyphs[0], 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(glyphIndex(glyphs[1], 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(glyphIndex(glyphs[2], 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // With some children ticked and others not, the group row and the file's row in the repository
    // outline both show a partial check.
    QTRY_COMPARE(dazuraIndex().siblingAtColumn(1).data(Qt::CheckStateRole).toInt(),
                 int(Qt::PartiallyChecked));
    QTRY_COMPARE(window_->repositoryOutlineModel()
                     ->index(0, KWRepositoryTreeModel::CheckboxColumn)
                     .data(Qt::CheckStateRole)
                     .toInt(),
                 int(Qt::PartiallyChecked));
    // Ticking enables the message field, but the commit button stays disabled while the message is
    // empty.
    QTRY_VERIFY(window_->messageField()->isEnabled());
    QVERIFY(!window_->commitButton()->isEnabled());

    window_->messageField()->setFocus();
    QTest::keyClicks(window_->messageField(), "Adjust two glyphs");
    QVERIFY(window_->commitButton()->isEnabled());
    // The git checks below do not wait, so the commit is done by the time the key click returns.
    QTest::keyClick(window_->messageField(), Qt::Key_Return, Qt::ControlModifier);

    QCOMPARE(git(folder_, {"log", "-1", "--format=%s"}), "Adjust two glyphs");
    // HEAD~1 equal to the old HEAD means exactly one commit was added on top.
    QCOMPARE(git(folder_, {"rev-parse", "HEAD~1"}), headBefore);
    // An empty format suppresses the commit header, so the output is only the list of committed
    // paths.
    QCOMPARE(git(folder_, {"show", "--name-only", "--format=", "HEAD"}), "Demo.kernwright");
    QCOMPARE(readFile(fontPath()), workingCopyBefore);
    // A successful commit empties the message field.
    QVERIFY(window_->messageField()->toPlainText().isEmpty());

    // The watcher refreshes: the committed glyphs no longer differ, the others still do.
    QTRY_VERIFY_WITH_TIMEOUT(!glyphTitles().isEmpty() && !glyphTitles().contains(glyphs[0]) &&
                                 !glyphTitles().contains(glyphs[1]),
                             20000);
    // The unticked glyph still differs from HEAD after the refresh.
    QVERIFY(glyphTitles().contains(glyphs[2]));
  }

  // A path staged outside the window is named in the commit pane once something is ticked.
  void commitPaneNamesOtherStagedPaths() {
    // The temporary stream is flushed and closed at the end of the statement, before git add reads
    // the file.
    std::ofstream(fs::path(folder_.toStdString()) / "notes.txt") << "staged\n";
    git(folder_, {"add", "notes.txt"});
    QVERIFY(window_->selectFile("Demo.kernwright"));
    QVERIFY(waitForLoaded());
    const QString glyph = glyphTitles().front();
    selectRows({glyphIndex(glyph)});
    // Ticks through the model directly, without key presses.
    QVERIFY(fileModel()->setData(glyphIndex(glyph, 1), Qt::Checked, Qt::CheckStateRole));
    QTRY_VERIFY(window_->otherStagedPathsLabel()->isVisible());
    QVERIFY(window_->otherStagedPathsLabel()->text().contains("notes.txt"));
  }

  // Ctrl+Backspace on a selected glyph asks first. Cancel leaves the file untouched; Discard
  // rewrites it, and the glyph leaves the listing.
  void discardAsksAndCancelChangesNothing() {
    QVERIFY(window_->selectFile("Demo.kernwright"));
    QVERIFY(waitForLoaded());
    const std::string before = readFile(fontPath());
    const QString glyph = glyphTitles().front();
    selectRows({glyphIndex(glyph)});

    // The answer is arranged before the key that raises the alert. The returned record holds the
    // alert's text, informative text and button titles once it has been answered.
    auto cancel = answerNextAlert("Cancel");
    QTest::keyClick(window_->fileOutlineView(), Qt::Key_Backspace, Qt::ControlModifier);
    QTRY_VERIFY(cancel->answered);
    QCOMPARE(cancel->text, "Discard Selected Changes?");
    QCOMPARE(cancel->informativeText,
             "This will discard the selected changes in this font. Undo Discard puts them back. "
             "Do you want to proceed?");
    QCOMPARE(cancel->buttons, QStringList({"Discard", "Cancel"}));
    QCOMPARE(readFile(fontPath()), before);

    // The window is made active again before the next key click.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    auto discard = answerNextAlert("Discard");
    QTest::keyClick(window_->fileOutlineView(), Qt::Key_Backspace, Qt::ControlModifier);
    QTRY_VERIFY(discard->answered);
    QVERIFY(readFile(fontPath()) != before);
    // After the save the listing is refreshed: that glyph is the same as in HEAD now.
    QTRY_VERIFY_WITH_TIMEOUT(
        !window_->isLoading() && !glyphTitles().isEmpty() && !glyphTitles().contains(glyph), 20000);
    // The file is still modified, because the other glyphs still differ from HEAD.
    QCOMPARE(git(folder_, {"status", "--porcelain"}), "M Demo.kernwright");
  }

  // The menu action is found by its title among the window's actions; the last match wins. After
  // confirming, nothing differs, so the outline has no rows.
  void discardingTheWholeFileRestoresHeadsContent() {
    QVERIFY(window_->selectFile("Demo.kernwright"));
    QVERIFY(waitForLoaded());
    auto discard = answerNextAlert("Discard");
    QAction* action = nullptr;
    for (QAction* candidate : window_->findChildren<QAction*>())
      if (candidate->text() == "Discard File Changes…")
        action = candidate;
    QVERIFY(action && action->isEnabled());
    action->trigger();
    QTRY_VERIFY(discard->answered);
    QCOMPARE(discard->text, "Discard File Changes?");
    // Nothing the comparison covers differs any more.
    QTRY_VERIFY_WITH_TIMEOUT(!window_->isLoading() && fileModel()->rowCount() == 0, 20000);
  }

  // Typing the last glyph's name narrows the glyph list, and clearing the field restores the same
  // list in the same order.
  void searchFiltersTheOutline() {
    QVERIFY(window_->selectFile("Demo.kernwright"));
    QVERIFY(waitForLoaded());
    const QStringList glyphs = glyphTitles();
    const QString wanted = glyphs.last();
    const int topLevel = fileModel()->rowCount();
    QTest::keyClicks(window_->searchField(), wanted);
    // A glyph row stays when its name or anything inside it matches.
    QTRY_VERIFY(glyphTitles().contains(wanted));
    QVERIFY(glyphTitles().size() < glyphs.size());
    // Filtering can only hide top-level rows, never add them.
    QVERIFY(fileModel()->rowCount() <= topLevel);
    window_->searchField()->clear();
    QTRY_COMPARE(glyphTitles(), glyphs);
  }

  // Changes made by another program are picked up without any action in the window: a glyph
  // discarded from the command line and a new untracked file. The tick on a different glyph
  // survives the refresh.
  void externalChangesRefreshAndKeepTicks() {
    QVERIFY(window_->selectFile("Demo.kernwright"));
    QVERIFY(waitForLoaded());
    const QStringList glyphs = glyphTitles();
    QVERIFY(glyphs.size() >= 3);
    QVERIFY(fileModel()->setData(glyphIndex(glyphs[0], 1), Qt::Checked, Qt::CheckStateRole));

    // Another program discards a different glyph in the working copy.
    QProcess discard;
    // The glyph is addressed as its group and name; --yes skips the confirmation.
    discard.start(KW_KWCOMMIT_PATH,
                  {"discard", "-C", folder_, "Demo.kernwright", "Dazura/" + glyphs[1], "--yes"});
    QVERIFY(discard.waitForFinished(60000));
    QCOMPARE(discard.exitCode(), 0);
    // And adds a file.
    std::ofstream(fs::path(folder_.toStdString()) / "notes.txt") << "new\n";

    // The untracked notes.txt appears as a second changed file.
    QTRY_VERIFY_WITH_TIMEOUT(window_->repositoryOutlineModel()->rowCount() == 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->isLoading() && !glyphTitles().contains(glyphs[1]) &&
                                 glyphTitles().contains(glyphs[0]),
                             20000);
    QCOMPARE(glyphIndex(glyphs[0], 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(glyphIndex(glyphs[2], 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The selected file stays selected.
    QCOMPARE(QString::fromStdString(window_->workflow().repositoryOutline().selectedItem()->path()),
             QString("Demo.kernwright"));
  }

  // Dragging the split handle 60 px widens the repository pane by 60 px, give or take 1. The pane
  // keeps that width through a window resize and a collapse and restore, and a new window on the
  // same folder opens with it.
  void paneWidthIsDraggedCollapsedAndKeptForTheNextWindow() {
    // The handle is found by its object name.
    QWidget* handle = window_->mainSplitView()->findChild<QWidget*>("KWSplitHandle");
    // The pane that the split view sizes is the view's parent, not the view itself.
    QWidget* files = window_->repositoryOutlineView()->parentWidget();
    QVERIFY(handle && files);
    const int before = files->width();
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QTest::mouseMove(handle, start + QPoint(60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(60, 0));
    QVERIFY2(qAbs(files->width() - before - 60) <= 1, qPrintable(QString::number(files->width())));
    const int dragged = files->width();

    // Wider window: the changed files keep their width.
    window_->resize(window_->width() + 200, window_->height());
    // The 200 extra pixels go to the other panes.
    QTRY_COMPARE(files->width(), dragged);

    // The first toggle collapses the pane and the second restores it at its dragged width.
    window_->mainSplitView()->toggle();
    QTRY_VERIFY(!files->isVisible());
    window_->mainSplitView()->toggle();
    QTRY_COMPARE(files->width(), dragged);

    // Closing deletes the window; the null pointer shows this has happened before a second window
    // is opened.
    window_->close();
    QTRY_VERIFY(!window_);
    window_ = new KWRepositoryWindow(folder_.toStdString());
    attachModelTesters(window_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    // The new window reads the width that the first one left in the settings.
    QTRY_COMPARE(window_->repositoryOutlineView()->parentWidget()->width(), dragged);
  }
};

// Opening folders goes through the application delegate.
class KWApplicationTest : public QObject {
  Q_OBJECT
private slots:
  // Opening the same folder again, even with a trailing slash, returns the existing window. The
  // folder is recorded among the recent repositories. A folder without a git repository is refused
  // with an alert, and no window is opened.
  void oneWindowPerRepositoryAndFoldersWithoutGitAreRefused() {
    QTemporaryDir temporary;
    const QString folder = temporary.filePath("demo");
    QProcess demo;
    demo.start(KW_KWCOMMIT_PATH, {"demo", folder});
    QVERIFY(demo.waitForFinished(60000));
    KWApplicationDelegate delegate;
    KWRepositoryWindow* first = delegate.openRepository(folder);
    QVERIFY(first);
    attachModelTesters(first);
    QCOMPARE(delegate.openRepository(folder + "/"), first);
    QCOMPARE(delegate.windowCount(), 1);
    QVERIFY(QSettings().value("recentRepositories").toStringList().contains(folder));

    const QString plain = temporary.filePath("plain");
    // A directory whose name only resembles ".git" does not make the folder a repository.
    QDir().mkpath(plain + "/.git-not");
    auto alert = answerNextAlert("OK");
    QVERIFY(!delegate.openRepository(plain));
    QVERIFY(alert->answered);
    QCOMPARE(alert->informativeText, "This is not a git repository");
    QCOMPARE(delegate.windowCount(), 1);
    // The delegate's window is deleted here so that it does not outlive the test.
    delete first;
  }

  // The version label reads "VERSION (BUILD)" from the build definitions. Showing the about window
  // again after hiding it brings back the same widget.
  void aboutWindowShowsVersionAndBuildAndIsReused() {
    KWApplicationDelegate delegate;
    delegate.showAboutWindow();
    QWidget* about = nullptr;
    // The about window is found as a visible top-level widget with a VersionField label; the last
    // match wins.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->findChild<QLabel*>("VersionField"))
        about = widget;
    QVERIFY(about);
    QCOMPARE(about->findChild<QLabel*>("VersionField")->text(),
             QString("%1 (%2)").arg(KW_VERSION, KW_BUILD));
    QVERIFY(!about->findChild<QLabel*>("RightsField")->text().isEmpty());
    about->hide();
    delegate.showAboutWindow();
    // The same widget visible again shows that it was reused, not made anew.
    QVERIFY(about->isVisible());
  }
};

// Runs every suite in one QApplication. Each test object sits in its own scope, so it is destroyed
// before the next one runs.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  // The application name comes from KWWindowTest's initTestCase, which runs first.
  QCoreApplication::setOrganizationName("KernwrightTests");
  int status = 0;
  {
    KWWindowTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  {
    KWApplicationTest test;
    // OR-ing the exit statuses makes the process fail if any suite fails.
    status |= QTest::qExec(&test, argc, argv);
  }
  status |= KWRunCheckMarkAdapterTests(argc, argv);
  status |= KWRunDetailOutlineTests(argc, argv);
  status |= KWRunWindowActionsTests(argc, argv);
  status |= KWRunWindowDisplayTests(argc, argv);
  status |= KWRunConflictsWindowTests(argc, argv);
  return status;
}

#include "KWWindowTest.moc"
