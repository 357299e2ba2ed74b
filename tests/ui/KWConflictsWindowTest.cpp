// A font a real `git merge` left conflicted, through kwcommit's merge driver: the window lists
// each conflict with the three versions' values and glyphs, and settling a row writes exactly
// what `kwcommit resolve` writes for the same choice (checked on a copy of the repository), then
// lists what is left until the merge can be committed.

#include "KWUiTestSupport.h"
#include "merge/KWConflictedFont.h"
#include "model/KWLayer.h"
#include "ui/KWConflictsPane.h"
#include "ui/KWOutlineView.h"
#include "ui/KWRepositoryTreeModel.h"
#include "ui/KWRepositoryWindow.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <fstream>

using namespace kw;
namespace fs = std::filesystem;

namespace {

int run(const QString& folder, const QString& program, const QStringList& arguments,
        QString* output = nullptr) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  process.waitForFinished(120000);
  if (output)
    *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The text with the number ending the `occurrence`th line holding `marker` (offset lines
// further down) replaced: the canonical file puts one value (a width, a kerning pair) on a line.
std::string withLineValue(const std::string& text, const std::string& marker, size_t offset,
                          const std::string& value, size_t occurrence = 0) {
  size_t start = text.find(marker);
  for (size_t i = 0; i < occurrence; ++i)
    start = text.find(marker, start + 1);
  start = text.rfind('\n', start) + 1;
  for (size_t i = 0; i < offset; ++i)
    start = text.find('\n', start) + 1;
  const size_t end = text.find('\n', start);
  std::string line = text.substr(start, end - start);
  const size_t valueEnd = line.find_last_of("0123456789") + 1;
  const size_t valueStart = line.find_last_not_of("-0123456789.", valueEnd - 1) + 1;
  line.replace(valueStart, valueEnd - valueStart, value);
  return text.substr(0, start) + line + text.substr(end);
}

} // namespace

class KWConflictsWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> temporary_;
  QPointer<KWRepositoryWindow> window_;
  QString folder_;
  fs::path font_;

  // A two-master font; main and "theirs" both change the first glyph's width and the same
  // kerning pair, and theirs also a later width: `git merge theirs` stops with 2 conflicts.
  bool makeConflictedMerge() {
    folder_ = temporary_->filePath("repository");
    font_ = fs::path(folder_.toStdString()) / "Font.kernwright";
    fs::create_directories(font_.parent_path());
    if (run(folder_, "git", {"init", "-q", "-b", "main"}) != 0)
      return false;
    git(folder_, {"config", "user.name", "Tester"});
    git(folder_, {"config", "user.email", "tester@kernwright.invalid"});
    if (run(folder_, KW_KWCOMMIT_PATH,
            {"generate", "-o", QString::fromStdString(font_.string()), "--glyphs", "12",
             "--masters", "2"}) != 0)
      return false;
    const std::string base = readFile(font_);
    git(folder_, {"add", "."});
    git(folder_, {"commit", "-q", "-m", "base"});
    if (run(folder_, KW_KWCOMMIT_PATH, {"git-setup"}) != 0)
      return false;
    git(folder_, {"checkout", "-q", "-b", "theirs"});
    writeText(font_, withLineValue(withLineValue(withLineValue(base, "\"width\"", 0, "632"),
                                                 "\"kerningLTR\"", 2, "-22"),
                                   "\"width\"", 0, "444", 5));
    git(folder_, {"commit", "-q", "-a", "-m", "theirs"});
    git(folder_, {"checkout", "-q", "main"});
    writeText(font_, withLineValue(withLineValue(base, "\"width\"", 0, "571"), "\"kerningLTR\"", 2,
                                   "-11"));
    git(folder_, {"commit", "-q", "-a", "-m", "ours"});
    return run(folder_, "git", {"merge", "-q", "-m", "merge", "theirs"}) != 0 &&
           git(folder_, {"status", "--porcelain"}) == "UU Font.kernwright";
  }

  KWConflictsPane* openConflicted() {
    window_ = new KWRepositoryWindow(folder_.toStdString());
    attachModelTesters(window_);
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_) || !window_->selectFile("Font.kernwright"))
      return nullptr;
    KWConflictsPane* pane = window_->conflictsPane();
    return QTest::qWaitFor([&] { return !window_->isLoading() && pane->isVisible(); }, 60000)
               ? pane
               : nullptr;
  }

  QStringList rowValues(KWConflictsPane* pane, int row) {
    QStringList values;
    for (int column : {KWConflictsPane::RowColumn, KWConflictsPane::BaseColumn,
                       KWConflictsPane::OursColumn, KWConflictsPane::TheirsColumn})
      values << pane->list()->topLevelItem(row)->text(column);
    return values;
  }

  // `kwcommit resolve ARGUMENTS` on a copy of the repository as it is now: the file it writes.
  std::string resolvedByCommandLine(const QStringList& arguments) {
    const QString copy = temporary_->filePath("copy");
    run(temporary_->path(), "rm", {"-rf", copy});
    if (run(temporary_->path(), "cp", {"-a", folder_, copy}) != 0)
      return "(copy failed)";
    QString output;
    if (run(copy, KW_KWCOMMIT_PATH, QStringList{"resolve", "Font.kernwright"} + arguments,
            &output) != 0)
      return "(resolve failed: " + output.toStdString() + ")";
    return readFile(fs::path(copy.toStdString()) / "Font.kernwright");
  }

private slots:
  void init() {
    temporary_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary_->isValid());
  }

  void cleanup() {
    delete window_;
    temporary_.reset();
  }

  void listsTheThreeVersionsWithTheirGlyphs() {
    QVERIFY(makeConflictedMerge());
    KWConflictsPane* pane = openConflicted();
    QVERIFY(pane);
    QCOMPARE(pane->list()->topLevelItemCount(), 2);
    // The record as the command line lists it, row for row.
    QString json;
    QCOMPARE(run(folder_, KW_KWCOMMIT_PATH, {"conflicts", "Font.kernwright", "--json"}, &json), 0);
    for (int row = 0; row < 2; ++row)
      for (const QString& value : rowValues(pane, row))
        QVERIFY2(json.contains("\"" + value + "\""), qPrintable(value));
    QList<double> ours, theirs;
    for (int row = 0; row < 2; ++row) {
      ours << rowValues(pane, row)[2].toDouble();
      theirs << rowValues(pane, row)[3].toDouble();
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    QCOMPARE(ours, QList<double>({-11, 571}));
    QCOMPARE(theirs, QList<double>({-22, 632}));

    // The width conflict's glyph, as each version draws it.
    for (int row = 0; row < 2; ++row) {
      if (rowValues(pane, row)[2].toDouble() != 571)
        continue;
      pane->list()->setCurrentItem(pane->list()->topLevelItem(row));
      const std::pair<KWConflictSide, int> widths[] = {
          {KWConflictSide::base, 1}, {KWConflictSide::ours, 2}, {KWConflictSide::theirs, 3}};
      for (const auto& [side, column] : widths) {
        const std::shared_ptr<KWLayer>& layer = pane->glyphView(side)->layer();
        QVERIFY(layer);
        QCOMPARE(layer->width, rowValues(pane, row)[column].toDouble());
      }
    }
    // A kerning row names no single glyph: the previews stay empty rather than show another.
    for (int row = 0; row < 2; ++row)
      if (rowValues(pane, row)[2].toDouble() == -11) {
        pane->list()->setCurrentItem(pane->list()->topLevelItem(row));
        QVERIFY(!pane->glyphView(KWConflictSide::ours)->layer());
      }
  }

  void choosingASideWritesWhatTheCommandLineWrites_data() {
    QTest::addColumn<bool>("theirs");
    QTest::newRow("theirs") << true;
    QTest::newRow("ours") << false;
  }

  void choosingASideWritesWhatTheCommandLineWrites() {
    QFETCH(bool, theirs);
    QVERIFY(makeConflictedMerge());
    KWConflictsPane* pane = openConflicted();
    QVERIFY(pane);
    const QString first = rowValues(pane, 0)[0];
    const std::string expected = resolvedByCommandLine({theirs ? "--theirs" : "--ours", first});
    pane->list()->setCurrentItem(pane->list()->topLevelItem(0));
    (theirs ? pane->theirsButton() : pane->oursButton())->click();
    QCOMPARE(readFile(font_), expected);
    // The listing follows: the other conflict is left, and the command line agrees.
    QCOMPARE(pane->list()->topLevelItemCount(), 1);
    QVERIFY(rowValues(pane, 0)[0] != first);
    QString listed;
    QCOMPARE(run(folder_, KW_KWCOMMIT_PATH, {"conflicts", "Font.kernwright"}, &listed), 0);
    QVERIFY(listed.contains("1 conflict") && !listed.contains(first));

    // The last one: nothing is left, the group goes, and the merge commits with both parents.
    const std::string last = resolvedByCommandLine({"--theirs", "--all"});
    pane->list()->setCurrentItem(pane->list()->topLevelItem(0));
    pane->theirsButton()->click();
    QCOMPARE(readFile(font_), last);
    QTRY_VERIFY(!pane->isVisible());
    QVERIFY(run(folder_, KW_KWCOMMIT_PATH, {"conflicts", "Font.kernwright"}) != 0);
    git(folder_, {"add", "Font.kernwright"});
    QCOMPARE(run(folder_, "git", {"commit", "-q", "--no-edit"}), 0);
    QCOMPARE(git(folder_, {"rev-list", "--parents", "-1", "HEAD"}).split(' ').size(), 3);
    QCOMPARE(git(folder_, {"show", "HEAD:Font.kernwright"}).toStdString() + "\n", last);
  }

  void theChangedFilesMarkItUnmergedAndRefuseToDiscardIt() {
    QVERIFY(makeConflictedMerge());
    QVERIFY(openConflicted());
    KWRepositoryTreeModel* files = window_->repositoryOutlineModel();
    QCOMPARE(files->rowCount(), 1);
    QCOMPARE(files->index(0, KWRepositoryTreeModel::StatusColumn).data().toString(), "U");
    // Discarding would throw away the changes the merge brought in: refused before asking.
    const std::string merged = readFile(font_);
    std::unique_ptr<QMenu> menu(window_->repositoryOutlineView()->menuForIndex(files->index(0, 0)));
    QVERIFY(menu);
    auto refusal = answerNextAlert("OK");
    menu->actions().last()->trigger();
    QTRY_VERIFY(refusal->answered);
    QVERIFY2(
        (refusal->text + refusal->informativeText).contains("kwcommit resolve Font.kernwright"),
        qPrintable(refusal->text + " / " + refusal->informativeText));
    QCOMPARE(readFile(font_), merged);
    QCOMPARE(git(folder_, {"status", "--porcelain"}), "UU Font.kernwright");
  }

  void aFileChangedSinceTheMergeIsNotOverwritten() {
    QVERIFY(makeConflictedMerge());
    KWConflictsPane* pane = openConflicted();
    QVERIFY(pane);
    // The user edits the conflicted width by hand: taking theirs for it must not guess.
    const std::string edited = withLineValue(readFile(font_), "\"width\"", 0, "599");
    writeText(font_, edited);
    for (int row = 0; row < 2; ++row)
      if (rowValues(pane, row)[2].toDouble() == 571)
        pane->list()->setCurrentItem(pane->list()->topLevelItem(row));
    auto alert = answerNextAlert("OK");
    QVERIFY(!pane->resolveSelected(KWConflictSide::theirs));
    QVERIFY(alert->answered);
    QVERIFY(alert->text.contains("no longer reads as the merge left it") ||
            alert->informativeText.contains("no longer reads as the merge left it"));
    QCOMPARE(readFile(font_), edited);
    QCOMPARE(pane->list()->topLevelItemCount(), 2);
  }
};

int KWRunConflictsWindowTests(int argc, char** argv) {
  KWConflictsWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "KWConflictsWindowTest.moc"
