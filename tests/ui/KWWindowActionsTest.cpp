// The window acts on exactly what the user points at while something else happens: a second
// window, a refresh, the focus inside a code view, switching files, files that are not fonts;
// and a discard is undone from the window. Real widgets offscreen on real repositories, checked
// with git, the files' bytes and the discard history.

#include "KWUiTestSupport.h"
#include "app/KWApplicationDelegate.h"
#include "difference/KWDifferenceBase.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWFontPackage.h"
#include "ui/KWCodeTextView.h"
#include "ui/KWDetailOutlineModel.h"
#include "ui/KWDifferenceTreeModel.h"
#include "ui/KWDifferenceView.h"
#include "ui/KWGrowingTextEdit.h"
#include "ui/KWOutlineView.h"
#include "ui/KWRepositoryTreeModel.h"
#include "ui/KWRepositoryWindow.h"
#include "ui/KWTextComparisonView.h"
#include "workflow/KWRepositoryWorkflow.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>

using namespace kw;
namespace fs = std::filesystem;

namespace {

// `kwcommit ARGUMENTS`; its standard output.
QString kwcommit(const QStringList& arguments, int* exitCode = nullptr) {
  // Waits up to five minutes, because generating a large font can take that long.
  QProcess process;
  process.start(KW_KWCOMMIT_PATH, arguments);
  process.waitForFinished(300000);
  if (exitCode)
    *exitCode = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Returns an empty string when kwcommit fails, which the callers check with isEmpty.
QString makeDemo(const QTemporaryDir& temporary, const QString& name) {
  const QString folder = temporary.filePath(name);
  int exitCode = -1;
  kwcommit({"demo", folder}, &exitCode);
  return exitCode == 0 ? folder : QString();
}

// Entries of the repository's discard history.
int discardCount(const QString& folder) {
  // Each discard adds one entry, so one hash per line. A repository without discards gives empty
  // output, which is counted as 0, because splitting an empty string would give one item.
  const QString log = git(folder, {"reflog", "show", "--format=%H", "refs/kernwright/discards"});
  return log.isEmpty() ? 0 : int(log.split('\n').size());
}

void writeText(const fs::path& path, const std::string& text) {
  // Opening the file truncates it, and the text is written byte for byte.
  std::ofstream(path, std::ios::binary) << text;
}

// One window's rows, as the user sees them.
struct Rows {
  // Holds a raw pointer, so a Rows value is only usable while its window lives.
  KWRepositoryWindow* window;

  KWDifferenceTreeModel* files() const { return window->fileOutlineModel(); }
  KWDetailOutlineModel* detail() const { return window->differenceView()->detailModel(); }
  // Searches the top-level rows only; returns an invalid index when no title matches.
  QModelIndex top(const QString& title) const {
    for (int row = 0; row < files()->rowCount(); ++row)
      if (files()->index(row, 0).data().toString() == title)
        return files()->index(row, 0);
    return {};
  }
  QStringList glyphs() const {
    QStringList titles;
    const QModelIndex dazura = top("Dazura");
    for (int row = 0; row < files()->rowCount(dazura); ++row)
      titles << files()->index(row, 0, dazura).data().toString();
    return titles;
  }
  // The glyph is found by its column-0 title, and the index is returned in the requested column,
  // such as the check box column.
  QModelIndex glyph(const QString& title, int column = 0) const {
    const QModelIndex dazura = top("Dazura");
    for (int row = 0; row < files()->rowCount(dazura); ++row)
      if (files()->index(row, 0, dazura).data().toString() == title)
        return files()->index(row, column, dazura);
    return {};
  }
  int box(const QModelIndex& index) const {
    // Always reads the check box column of the same row, whatever column the given index is in.
    return index.siblingAtColumn(KWDifferenceTreeModel::CheckboxColumn)
        .data(Qt::CheckStateRole)
        .toInt();
  }
  QStringList selectedTitles() const {
    QStringList titles;
    for (const QModelIndex& index : window->fileOutlineView()->selectionModel()->selectedRows())
      titles << index.data().toString();
    return titles;
  }
  void select(const QModelIndex& index) const {
    window->fileOutlineView()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
  }
  bool loaded() const {
    // Up to two minutes, for fonts with tens of thousands of glyphs.
    return QTest::qWaitFor([&] { return !window->isLoading() && files()->rowCount() > 0; }, 120000);
  }
  // Returns -1 when the path is not in the repository outline, which no Qt::CheckState value
  // equals.
  int fileBox(const QString& path) const {
    auto indexPath = window->workflow().repositoryOutline().indexPathForPath(path.toStdString());
    if (!indexPath)
      return -1;
    return window->repositoryOutlineModel()
        ->indexForIndexPath(*indexPath)
        .siblingAtColumn(KWRepositoryTreeModel::CheckboxColumn)
        .data(Qt::CheckStateRole)
        .toInt();
  }
  QString selectedFile() const {
    KWRepositoryItemRef item = window->workflow().repositoryOutline().selectedItem();
    // Empty when no file is selected.
    return item ? QString::fromStdString(item->path()) : QString();
  }
};

// The font of the single-file text `bytes` written as the package `package`.
bool writePackage(std::string bytes, const fs::path& package) {
  KWError error;
  std::shared_ptr<KWFont> font = KWFontFromJSONInPlace(bytes, "font", &error);
  return font && KWWriteFont(*font, package.string(), KWFontFileTypePackage, &error);
}

// Every file of a package with its bytes and inode: a file rewritten with the same bytes shows.
std::map<std::string, std::pair<std::string, ino_t>> packageFiles(const fs::path& package) {
  std::map<std::string, std::pair<std::string, ino_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(package))
    if (entry.is_regular_file()) {
      // If stat fails, the inode stays zero.
      struct stat info {};
      ::stat(entry.path().c_str(), &info);
      // Keys are paths relative to the package with forward slashes, such as "glyphs/x.json".
      files[entry.path().lexically_relative(package).generic_string()] = {readFile(entry.path()),
                                                                          info.st_ino};
    }
  return files;
}

// The match is against the full action text, including an ellipsis or a tab and shortcut suffix.
// Returns null when no action has that text.
QAction* action(QWidget* window, const QString& text) {
  for (QAction* candidate : window->findChildren<QAction*>())
    if (candidate->text() == text)
      return candidate;
  return nullptr;
}

} // namespace

// Each test builds its own repositories in a fresh temporary directory and opens real windows
// through open. cleanup deletes every window before it removes the directory. The tests first wait
// until the rows are loaded, then act through actions, keys or model calls, then check the result
// with git, the files' bytes and the discard count.
class KWWindowActionsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> temporary_;
  // QPointer entries, so a window that is already gone is skipped by cleanup's delete.
  QList<QPointer<KWRepositoryWindow>> windows_;

  KWRepositoryWindow* open(const QString& folder) {
    // The window is recorded before the exposure wait, so cleanup deletes it even when open
    // returns nullptr.
    auto* window = new KWRepositoryWindow(folder.toStdString());
    attachModelTesters(window);
    windows_ << window;
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
  }

private slots:
  void init() {
    temporary_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary_->isValid());
  }

  void cleanup() {
    for (const QPointer<KWRepositoryWindow>& window : windows_)
      delete window;
    windows_.clear();
    temporary_.reset();
  }

  void discardInOneWindowLeavesTheOtherRepositoryAlone() {
    const QString a = makeDemo(*temporary_, "a"), b = makeDemo(*temporary_, "b");
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    KWRepositoryWindow* first = open(a);
    KWRepositoryWindow* second = open(b);
    QVERIFY(first && second);
    Rows rowsA{first}, rowsB{second};
    QVERIFY(first->selectFile("Demo.kernwright") && rowsA.loaded());
    QVERIFY(second->selectFile("Demo.kernwright") && rowsB.loaded());

    // B's file is re-indented by an editor: the same font in other bytes, which a save of B's
    // document would rewrite.
    const fs::path fontB = fs::path(b.toStdString()) / "Demo.kernwright";
    std::string indented = readFile(fontB);
    // Each newline becomes a newline followed by two spaces. The next search starts three
    // characters on, past the inserted text; "a\nb" becomes "a\n  b".
    for (size_t at = indented.find('\n'); at != std::string::npos; at = indented.find('\n', at + 3))
      indented.replace(at, 1, "\n  ");
    writeText(fontB, indented);
    // A pause so the window can see the rewritten file and load again before the test goes on.
    QTest::qWait(1500);
    QVERIFY(rowsB.loaded());

    const QString glyph = rowsA.glyphs().front();
    rowsA.select(rowsA.glyph(glyph));
    first->fileOutlineView()->setFocus();
    auto discard = answerNextAlert("Discard");
    // The action is found by its menu text and triggered directly; the discard acts on the glyph
    // selected in the first window.
    action(first, "Discard Selected Changes…")->trigger();
    QTRY_VERIFY(discard->answered);
    QTRY_VERIFY_WITH_TIMEOUT(!first->isLoading() && !rowsA.glyphs().contains(glyph), 20000);

    // One discard is recorded in A and none in B, and B's rewritten bytes are left exactly as the
    // editor wrote them.
    QCOMPARE(discardCount(a), 1);
    QCOMPARE(discardCount(b), 0);
    QCOMPARE(readFile(fontB), indented);
  }

  void commandsInTheCodeViewActOnTheDetailSelection() {
    const QString folder = makeDemo(*temporary_, "demo");
    KWRepositoryWindow* window = open(folder);
    Rows rows{window};
    QVERIFY(window->selectFile("Demo.kernwright") && rows.loaded());
    rows.select(rows.top("Font"));
    QTRY_VERIFY(!window->differenceView()->textComparisonViews().isEmpty());
    // The number of change rows under the detail's top row, kept to check later that exactly one
    // of them went.
    const int fontChanges = rows.detail()->rowCount(rows.detail()->index(0, 0));
    QVERIFY2(fontChanges >= 2, "the demo's font differs in its classes and its features");

    // "Features" is selected in the detail outline, then the user clicks into its code.
    KWOutlineView* detailView = window->differenceView()->detailOutlineView();
    const QModelIndex font = rows.detail()->index(0, 0);
    QModelIndex features;
    for (int row = 0; row < rows.detail()->rowCount(font); ++row)
      if (rows.detail()->index(row, 0, font).data().toString() == "Features")
        features = rows.detail()->index(row, 0, font);
    QVERIFY(features.isValid());
    KWTextComparisonView* comparison = nullptr;
    // Searches depth first for the first row that carries a comparison view; the loop condition
    // stops every level once one is found.
    std::function<void(const QModelIndex&)> findCode = [&](const QModelIndex& parent) {
      for (int row = 0; row < rows.detail()->rowCount(parent) && !comparison; ++row) {
        const QModelIndex index = rows.detail()->index(row, 0, parent);
        comparison = qobject_cast<KWTextComparisonView*>(detailView->indexWidget(index));
        findCode(index);
      }
    };
    findCode(features);
    QVERIFY(comparison);
    detailView->selectionModel()->select(features, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    // The focus goes into the code view while "Features" stays selected in the detail outline, so
    // the commands below must follow that selection.
    comparison->leftText()->setFocus();
    QTRY_VERIFY(comparison->leftText()->hasFocus());

    // The toggle acts on the detail's choice: the file outline's whole "Font" row is not ticked.
    action(window, "Toggle Selected Changes\tSpace")->trigger();
    // A short wait for any effect of the toggle, because the check is that something did not
    // happen.
    QTest::qWait(50);
    QVERIFY(rows.box(rows.top("Font")) != int(Qt::Checked));

    auto discard = answerNextAlert("Discard");
    // The same key press from inside the code view opens the discard alert for the detail's
    // selection.
    QTest::keyClick(comparison->leftText(), Qt::Key_Backspace, Qt::ControlModifier);
    QTRY_VERIFY(discard->answered);
    QCOMPARE(discard->informativeText, "This will discard the selected changes. Undo Discard puts "
                                       "them back. Do you want to proceed?");
    // Exactly the features went: the font's classes still differ.
    QTRY_COMPARE(discardCount(folder), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading() && rows.top("Font").isValid(), 20000);
    rows.select(rows.top("Font"));
    // The Font header has one child fewer, and "Classes" is now its first row.
    QTRY_COMPARE(rows.detail()->rowCount(rows.detail()->index(0, 0)), fontChanges - 1);
    QCOMPARE(rows.detail()->index(0, 0, rows.detail()->index(0, 0)).data().toString(), "Classes");
  }

  void rowsStayPutAndTakeNoTicksWhileALargeFontReloads() {
    const QString folder = temporary_->filePath("large");
    QDir().mkpath(folder);
    // A repository made by hand; the user name and email are set so the commits in this test can
    // be made.
    git(folder, {"init", "-q"});
    git(folder, {"config", "user.name", "Test"});
    git(folder, {"config", "user.email", "test@example.invalid"});
    const QString font = folder + "/Large.kernwright";
    int exitCode = -1;
    // A 20000-glyph font is committed, then regenerated with 1 percent of its widths edited,
    // giving a long glyph list that is slow to reload.
    kwcommit({"generate", "-o", font, "--glyphs", "20000"}, &exitCode);
    QCOMPARE(exitCode, 0);
    git(folder, {"add", "-A"});
    git(folder, {"commit", "-q", "-m", "Large font"});
    kwcommit(
        {"generate", "-o", font, "--from", font, "--edit-percent", "1", "--edit-kinds", "widths"},
        &exitCode);
    QCOMPARE(exitCode, 0);

    KWRepositoryWindow* window = open(folder);
    Rows rows{window};
    QVERIFY(window->selectFile("Large.kernwright") && rows.loaded());
    const QStringList glyphs = rows.glyphs();
    QVERIFY(glyphs.size() >= 4);
    // The third glyph, so there are rows above and below it; hence at least four glyphs.
    const QString aimed = glyphs[2];
    KWOutlineView* view = window->fileOutlineView();
    // The screen position of the aimed glyph's check box, kept to show the row has not moved
    // during the reload.
    const QRect cell = view->visualRect(rows.glyph(aimed, KWDifferenceTreeModel::CheckboxColumn));
    QVERIFY(cell.isValid());
    // What a click there reaches: the check box of the row under the pointer.
    auto tickUnderPointer = [&] {
      const QModelIndex under = view->indexAt(cell.center());
      return (rows.files()->flags(under) & Qt::ItemIsUserCheckable) &&
             rows.files()->setData(under, Qt::Checked, Qt::CheckStateRole);
    };

    // Another file appears: the listing is refreshed and the font loads again.
    writeText(fs::path(folder.toStdString()) / "notes.txt", "new\n");
    // The refresh starts loading within this call, so isLoading and the progress label can be
    // checked at once.
    window->workflow().repositoryOutline().updateChangedFilesList();
    QVERIFY(window->isLoading());
    QVERIFY(window->progressLabel()->isVisible());
    // The rows stay where they are, and the box under the pointer takes no tick meanwhile.
    QCOMPARE(view->visualRect(rows.glyph(aimed, KWDifferenceTreeModel::CheckboxColumn)), cell);
    // While loading, neither a click nor setData nor Space ticks anything, and "Dazura" stays
    // unchecked through to the end of the load.
    QVERIFY(!tickUnderPointer());
    QVERIFY(!rows.files()->setData(view->indexAt(cell.center()), Qt::Checked, Qt::CheckStateRole));
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(rows.box(rows.top("Dazura")), int(Qt::Unchecked));
    QVERIFY(rows.loaded());
    QCOMPARE(rows.box(rows.top("Dazura")), int(Qt::Unchecked));

    // Loaded: the same place is the same glyph, and its tick is what is committed.
    QCOMPARE(view->indexAt(cell.center()),
             rows.glyph(aimed, KWDifferenceTreeModel::CheckboxColumn));
    QVERIFY(tickUnderPointer());
    QTRY_COMPARE(rows.box(rows.glyph(aimed)), int(Qt::Checked));
    QCOMPARE(rows.box(rows.glyph(glyphs[1])), int(Qt::Unchecked));
    rows.select(rows.glyph(aimed));
    QTRY_VERIFY(window->messageField()->isEnabled());
    // The commit is made through the workflow: first the message text, then the commit itself.
    window->workflow().commit().controlTextDidChange("One glyph");
    window->workflow().commit().handleCommit();
    QCOMPARE(git(folder, {"log", "-1", "--format=%s"}), "One glyph");
    QTRY_VERIFY_WITH_TIMEOUT(
        !window->isLoading() && !rows.glyphs().isEmpty() && !rows.glyphs().contains(aimed), 120000);
    // Every other glyph is still listed, in the same order.
    QStringList expected = glyphs;
    expected.removeOne(aimed);
    QCOMPARE(rows.glyphs(), expected);
  }

  void ticksShowTheirStateAfterARefresh() {
    const QString folder = makeDemo(*temporary_, "demo");
    KWRepositoryWindow* window = open(folder);
    Rows rows{window};
    QVERIFY(window->selectFile("Demo.kernwright") && rows.loaded());
    const QStringList glyphs = rows.glyphs();
    QVERIFY(glyphs.size() >= 2);
    // The first glyph and the whole Font row are ticked through column 1, the check box column.
    QVERIFY(rows.files()->setData(rows.glyph(glyphs[0], 1), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(rows.files()->setData(rows.top("Font").siblingAtColumn(1), Qt::Checked,
                                  Qt::CheckStateRole));
    // A glyph row is picked, then the Font row, with its last detail row chosen.
    rows.select(rows.glyph(glyphs[0]));
    rows.select(rows.top("Font"));
    KWOutlineView* detailView = window->differenceView()->detailOutlineView();
    QTRY_VERIFY(rows.detail()->rowCount(rows.detail()->index(0, 0)) > 1);
    const QModelIndex shown = rows.detail()->index(0, 0);
    const QModelIndex detailRow =
        rows.detail()->index(rows.detail()->rowCount(shown) - 1, 0, shown);
    const QString detailTitle = detailRow.data().toString();
    detailView->selectionModel()->select(detailRow, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);

    // New untracked file, then an external save of the same font: each refreshes.
    writeText(fs::path(folder.toStdString()) / "notes.txt", "new\n");
    window->workflow().repositoryOutline().updateChangedFilesList();
    QVERIFY(rows.loaded());
    const fs::path font = fs::path(folder.toStdString()) / "Demo.kernwright";
    // An extra newline keeps the font the same but changes the file's bytes, as an outside save
    // would.
    writeText(font, readFile(font) + "\n");
    window->workflow().repositoryOutline().updateChangedFilesList();
    QVERIFY(rows.loaded());
    // After both refreshes the ticks are unchanged, and the glyph that was never ticked is still
    // clear.
    QCOMPARE(rows.box(rows.glyph(glyphs[0])), int(Qt::Checked));
    QCOMPARE(rows.box(rows.top("Font")), int(Qt::Checked));
    QCOMPARE(rows.box(rows.glyph(glyphs[1])), int(Qt::Unchecked));
    // The Font row stays selected, not a glyph picked earlier, and so does its detail row.
    QCOMPARE(rows.selectedTitles(), QStringList{"Font"});
    QTRY_COMPARE(detailView->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(detailView->selectionModel()->selectedRows().front().data().toString(), detailTitle);
    // The controller also holds exactly one selected detail node, not the detail row together with
    // the earlier glyph.
    QCOMPARE(window->differenceController().outlineController().selectedNodes().size(), size_t(1));
  }

  void switchingFilesAfterACommitKeepsEachFilesTicksAndRow() {
    const QString folder = makeDemo(*temporary_, "demo");
    // A second font: HEAD's demo font under another name, then edited.
    const QString other = folder + "/Other.kernwright";
    git(folder, {"show", "HEAD:Demo.kernwright"});
    {
      // Writes HEAD's demo font into Other.kernwright; standard output goes straight to that file.
      QProcess show;
      show.setWorkingDirectory(folder);
      show.setStandardOutputFile(other);
      show.start("git", {"show", "HEAD:Demo.kernwright"});
      QVERIFY(show.waitForFinished(30000));
    }
    git(folder, {"add", "Other.kernwright"});
    git(folder, {"commit", "-q", "-m", "Other font"});
    int exitCode = -1;
    // After committing the copy, 20 percent of its widths are edited, so Other has glyph changes
    // of its own.
    kwcommit({"generate", "-o", other, "--from", other, "--edit-percent", "20", "--edit-kinds",
              "widths"},
             &exitCode);
    QCOMPARE(exitCode, 0);

    KWRepositoryWindow* window = open(folder);
    Rows rows{window};
    QVERIFY(window->selectFile("Demo.kernwright") && rows.loaded());
    const QString glyph = rows.glyphs().front();
    rows.select(rows.glyph(glyph));
    // A glyph of the demo font is ticked before switching files; it is not part of the later
    // commit.
    QVERIFY(rows.files()->setData(rows.glyph(glyph, 1), Qt::Checked, Qt::CheckStateRole));

    QVERIFY(window->selectFile("Other.kernwright") && rows.loaded());
    const QString otherGlyph = rows.glyphs().front();
    rows.select(rows.glyph(otherGlyph));
    QVERIFY(rows.files()->setData(rows.glyph(otherGlyph, 1), Qt::Checked, Qt::CheckStateRole));
    QTRY_VERIFY(window->messageField()->isEnabled());
    window->messageField()->setFocus();
    QTest::keyClicks(window->messageField(), "Other glyph");
    QTest::mouseClick(window->commitButton(), Qt::LeftButton);
    // The commit holds only Other.kernwright; the demo font's tick was not included.
    QCOMPARE(git(folder, {"show", "--name-only", "--format=", "HEAD"}), "Other.kernwright");
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading() && !rows.glyphs().contains(otherGlyph), 20000);

    // Demo's box still shows its tick; back there, its ticked row is selected and detailed,
    // and the commit controls follow it.
    QCOMPARE(rows.fileBox("Demo.kernwright"), int(Qt::PartiallyChecked));
    QVERIFY(window->selectFile("Demo.kernwright") && rows.loaded());
    QCOMPARE(rows.selectedTitles(), QStringList{glyph});
    QCOMPARE(rows.box(rows.glyph(glyph)), int(Qt::Checked));
    // Back on the demo font, its ticked glyph is selected again and its details are shown.
    QTRY_VERIFY(rows.detail()->rowCount() == 1 &&
                rows.detail()->rowCount(rows.detail()->index(0, 0)) > 0);
    QTRY_VERIFY(window->messageField()->isEnabled());
  }

  void aFileThatIsNotAFontNeitherTakesTheSelectionNorStopsTheUser() {
    const QString folder = makeDemo(*temporary_, "demo");
    KWRepositoryWindow* window = open(folder);
    Rows rows{window};
    QVERIFY(window->selectFile("Demo.kernwright") && rows.loaded());
    // True when no message box is visible over any window.
    auto noAlert = [] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
          return false;
      return true;
    };

    // An editor creates a file that sorts above the font: the font stays selected.
    writeText(fs::path(folder.toStdString()) / "A.txt", "notes\n");
    window->workflow().repositoryOutline().updateChangedFilesList();
    QVERIFY(rows.loaded());
    QCOMPARE(rows.selectedFile(), QString("Demo.kernwright"));
    QVERIFY(noAlert());

    // Arrow up to the text file: no alert, the note instead of rows.
    window->repositoryOutlineView()->setFocus();
    // Arrow Up in the repository outline moves to the text file above the font.
    QTest::keyClick(window->repositoryOutlineView(), Qt::Key_Up);
    QTRY_COMPARE(rows.selectedFile(), QString("A.txt"));
    QTRY_VERIFY(!window->isLoading());
    QTRY_VERIFY(window->comparisonNote()->isVisible());
    // For a file that is not a font, a note shows instead of an alert, and the file outline is
    // empty.
    QCOMPARE(window->comparisonNote()->text(), "The file type is not supported");
    QCOMPARE(rows.files()->rowCount(), 0);
    QVERIFY(noAlert());
    // Arrow Down goes back to the font, whose rows load again and hide the note.
    QTest::keyClick(window->repositoryOutlineView(), Qt::Key_Down);
    QVERIFY(rows.loaded());
    QVERIFY(!window->comparisonNote()->isVisible());

    // Discarding the whole font: the selection does not wander to the text file.
    auto discard = answerNextAlert("Discard");
    action(window, "Discard File Changes…")->trigger();
    QTRY_VERIFY(discard->answered);
    // After the whole-font discard only "A.txt" remains, and no file is selected; the selection
    // does not move to it.
    QTRY_VERIFY_WITH_TIMEOUT(window->repositoryOutlineModel()->rowCount() == 1, 20000);
    QCOMPARE(rows.selectedFile(), QString());
    QVERIFY(!window->comparisonNote()->isVisible());
  }

  void undoDiscardPutsTheDiscardBackAndRefusesAfterAnEdit() {
    const QString folder = makeDemo(*temporary_, "demo");
    KWRepositoryWindow* window = open(folder);
    Rows rows{window};
    const fs::path font = fs::path(folder.toStdString()) / "Demo.kernwright";
    const std::string before = readFile(font);
    QVERIFY(window->selectFile("Demo.kernwright") && rows.loaded());
    const QString glyph = rows.glyphs().front();
    rows.select(rows.glyph(glyph));
    window->fileOutlineView()->setFocus();
    auto discard = answerNextAlert("Discard");
    QTest::keyClick(window->fileOutlineView(), Qt::Key_Backspace, Qt::ControlModifier);
    QTRY_VERIFY(discard->answered);
    // The alert from the file outline adds "in this font", unlike the detail outline's wording.
    QCOMPARE(discard->informativeText, "This will discard the selected changes in this font. Undo "
                                       "Discard puts them back. Do you want to proceed?");
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading() && !rows.glyphs().contains(glyph), 20000);
    QVERIFY(readFile(font) != before);

    // Ctrl+Z where no text field has the focus.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->fileOutlineView()->setFocus();
    // The bytes are compared at once, without waiting: the undo writes the file back within the
    // key press.
    QTest::keyClick(window->fileOutlineView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(readFile(font), before);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading() && rows.glyphs().contains(glyph), 20000);

    // Discarded again, then edited by another program: the undo is refused, nothing changes.
    rows.select(rows.glyph(glyph));
    auto again = answerNextAlert("Discard");
    action(window, "Discard Selected Changes…")->trigger();
    QTRY_VERIFY(again->answered);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading() && !rows.glyphs().contains(glyph), 20000);
    // An outside edit after the second discard, made by appending a newline.
    const std::string edited = readFile(font) + "\n";
    writeText(font, edited);
    auto refusal = answerNextAlert("OK");
    action(window, "Undo Discard")->trigger();
    QTRY_VERIFY(refusal->answered);
    // The undo is refused with an alert whose text says the file was edited since the discard, and
    // the edited bytes stay.
    QVERIFY2(refusal->text.contains("edited since the discard"), qPrintable(refusal->text));
    QCOMPARE(readFile(font), edited);
  }

  void changedFilesOfferTheWholeFileDiscardAndSpaceTicksTheFile() {
    const QString folder = makeDemo(*temporary_, "demo");
    KWRepositoryWindow* window = open(folder);
    Rows rows{window};
    QVERIFY(window->selectFile("Demo.kernwright") && rows.loaded());

    KWOutlineView* files = window->repositoryOutlineView();
    files->setFocus();
    // Space in the repository outline ticks the whole file, which also ticks the "Dazura" row; a
    // second Space clears it again.
    QTest::keyClick(files, Qt::Key_Space);
    QTRY_COMPARE(rows.fileBox("Demo.kernwright"), int(Qt::Checked));
    QCOMPARE(rows.box(rows.top("Dazura")), int(Qt::Checked));
    QTest::keyClick(files, Qt::Key_Space);
    QTRY_COMPARE(rows.fileBox("Demo.kernwright"), int(Qt::Unchecked));

    const QModelIndex row = window->repositoryOutlineModel()->index(0, 0);
    // The outline creates the menu, and the unique_ptr deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(files->menuForIndex(row));
    QVERIFY(menu);
    QStringList texts;
    for (QAction* item : menu->actions())
      if (!item->isSeparator())
        texts << item->text();
    QCOMPARE(texts,
             QStringList({"Open in Kernwright", "Show in File Manager", "Discard File Changes…"}));
    // The whole-file discard is the last of the three items counted without separators.
    QAction* discardFile = menu->actions().last();
    QVERIFY(discardFile->isEnabled());
    auto discard = answerNextAlert("Discard");
    discardFile->trigger();
    QTRY_VERIFY(discard->answered);
    QCOMPARE(discard->text, "Discard File Changes?");
    // After the whole-file discard, git reports no changes at all.
    QCOMPARE(git(folder, {"status", "--porcelain"}), "");
  }

  void aPackageIsComparedCommittedAndDiscardedAsOneFont() {
    const QString folder = makeDemo(*temporary_, "demo");
    QVERIFY(!folder.isEmpty());
    // The demo's font as a package: HEAD's version committed, the working copy's changes on disk.
    const fs::path root = folder.toStdString();
    const fs::path package = root / "Demo.kernwrightpackage";
    const std::string working = readFile(root / "Demo.kernwright");
    // The git helper trims its output, so the final newline of HEAD's file is added back before
    // the package is written.
    QVERIFY(
        writePackage(git(folder, {"show", "HEAD:Demo.kernwright"}).toStdString() + "\n", package));
    // The single-file font is replaced by the package in a commit, and the working copy's version
    // is then written into the package on disk.
    git(folder, {"rm", "-q", "-f", "Demo.kernwright"});
    git(folder, {"add", "Demo.kernwrightpackage"});
    git(folder, {"commit", "-q", "-m", "As a package"});
    QVERIFY(writePackage(working, package));

    KWRepositoryWindow* window = open(folder);
    Rows rows{window};
    // One font in the changed files, not a folder of its files.
    QTRY_COMPARE(window->repositoryOutlineModel()->rowCount(), 1);
    QCOMPARE(window->repositoryOutlineModel()
                 ->index(0, KWRepositoryTreeModel::FilenameColumn)
                 .data()
                 .toString(),
             QString("Demo.kernwrightpackage"));
    QCOMPARE(window->repositoryOutlineModel()->index(0, KWRepositoryTreeModel::StatusColumn).data(),
             QVariant("M"));
    QVERIFY(window->selectFile("Demo.kernwrightpackage") && rows.loaded());
    const QStringList glyphs = rows.glyphs();
    QVERIFY(glyphs.size() >= 2);
    rows.select(rows.glyph(glyphs[0]));
    QTRY_VERIFY(rows.detail()->rowCount() == 1 &&
                rows.detail()->rowCount(rows.detail()->index(0, 0)) > 0);

    // One glyph ticked and committed: one glyph file in the commit.
    QVERIFY(rows.files()->setData(rows.glyph(glyphs[0], 1), Qt::Checked, Qt::CheckStateRole));
    QTRY_VERIFY(window->messageField()->isEnabled());
    window->messageField()->setFocus();
    QTest::keyClicks(window->messageField(), "One glyph");
    QTest::mouseClick(window->commitButton(), Qt::LeftButton);
    // The commit contains only the file of that glyph, named by KWGlyphFileName in the package's
    // glyphs folder.
    const QString committed = git(folder, {"show", "--name-only", "--format=", "HEAD"});
    QCOMPARE(committed, "Demo.kernwrightpackage/glyphs/" +
                            QString::fromStdString(KWGlyphFileName(glyphs[0].toStdString())) +
                            ".json");
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading() && !rows.glyphs().contains(glyphs[0]), 20000);

    // Another glyph discarded: only its file is written.
    const auto before = packageFiles(package);
    const QString glyph = rows.glyphs().front();
    const std::string glyphFile = "glyphs/" + KWGlyphFileName(glyph.toStdString()) + ".json";
    rows.select(rows.glyph(glyph));
    window->fileOutlineView()->setFocus();
    auto discard = answerNextAlert("Discard");
    action(window, "Discard Selected Changes…")->trigger();
    QTRY_VERIFY(discard->answered);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading() && !rows.glyphs().contains(glyph), 20000);
    auto after = packageFiles(package);
    // The discarded glyph's file changed, and every other file has both the same bytes and the
    // same inode.
    QVERIFY(after.at(glyphFile) != before.at(glyphFile));
    after.erase(glyphFile);
    auto others = before;
    others.erase(glyphFile);
    QVERIFY(after == others);

    // Undone: the package as it was.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    action(window, "Undo Discard")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading() && rows.glyphs().contains(glyph), 20000);
    auto restored = packageFiles(package);
    // The undo restores the same set of files with the same bytes; inodes are not compared.
    QCOMPARE(restored.size(), before.size());
    for (const auto& [part, state] : before)
      QCOMPARE(restored.at(part).first, state.first);

    // The whole font discarded: git has nothing to report.
    auto discardAll = answerNextAlert("Discard");
    action(window, "Discard File Changes…")->trigger();
    QTRY_VERIFY(discardAll->answered);
    // The whole-package discard leaves git with nothing to report.
    QTRY_COMPARE_WITH_TIMEOUT(git(folder, {"status", "--porcelain"}), QString(), 20000);
  }

  void launchAsksAgainAfterAFolderThatIsNotARepository() {
    const QString repository = makeDemo(*temporary_, "demo");
    const QString plain = temporary_->filePath("plain");
    QDir().mkpath(plain);
    // The folders chosen in the Open dialogs, in turn; the alert in between is answered.
    QStringList choices{plain, repository};
    int dialogs = 0;
    std::shared_ptr<Alert> alert;
    QTimer chooser;
    chooser.setInterval(20);
    // Each visible file dialog gets the next folder in turn; answering for the plain folder first
    // sets up a reply to the alert that should follow.
    connect(&chooser, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog || !dialog->isVisible() || choices.isEmpty())
          continue;
        ++dialogs;
        const QString folder = choices.takeFirst();
        if (folder == plain)
          alert = answerNextAlert("OK");
        // The dialog opens on the folder's parent with the folder selected, and is accepted
        // through the event queue after this timer call returns.
        dialog->setDirectory(QFileInfo(folder).absolutePath());
        dialog->selectFile(folder);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      }
    });
    chooser.start();
    KWApplicationDelegate delegate;
    // This call keeps showing Open dialogs until a repository opens; the timer fires inside their
    // event loops.
    QVERIFY(delegate.chooseRepositoryUntilOpened());
    chooser.stop();
    QCOMPARE(dialogs, 2);
    QVERIFY(alert && alert->answered);
    QCOMPARE(alert->informativeText, "This is not a git repository");
    QCOMPARE(delegate.windowCount(), 1);
    // The windows the delegate opened are handed to windows_, so cleanup deletes them.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<KWRepositoryWindow*>(widget))
        windows_ << window;
  }
};

int KWRunWindowActionsTests(int argc, char** argv) {
  // Runs every slot of the class once; the result is nonzero when any test failed.
  KWWindowActionsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "KWWindowActionsTest.moc"
