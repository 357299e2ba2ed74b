// What the window shows, on a repository whose working copy changes a glyph only in its second
// master, kerns one pair differently in both masters, removes a glyph and changes the end of a
// long feature line: the preview of each row draws that row's master, rows read as the command
// line's, the change in a long line is in view, search ignores case; and the About window's
// credits.

#include "KWUiTestSupport.h"
#include "app/KWApplicationDelegate.h"
#include "difference/KWDifferenceBase.h"
#include "model/KWFeature.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/format/KWFontFormat.h"
#include "ui/KWCodeTextView.h"
#include "ui/KWDetailOutlineModel.h"
#include "ui/KWDifferenceTreeModel.h"
#include "ui/KWDifferenceView.h"
#include "ui/KWOutlineView.h"
#include "ui/KWPreviewWidget.h"
#include "ui/KWRepositoryWindow.h"
#include "ui/KWTextComparisonView.h"

#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

using namespace kw;
namespace fs = std::filesystem;

namespace {

// A feature line far wider than any code view.
std::string longFeatureLine(const std::string& last) {
  // Builds "sub glyphname0 … glyphname39 by LAST;", so the lines made with "a" and with "b" differ
  // only in the word before the semicolon, at the far end of the line.
  std::string line = "sub";
  for (int n = 0; n < 40; ++n)
    line += " glyphname" + std::to_string(n);
  return line + " by " + last + ";";
}

} // namespace

// Each test slot gets a fresh repository and window from init(), and cleanup() removes both, so no
// slot depends on another's selection, ticks or search text; the fields below hold what init()
// changed so the slots can find those rows by name.
class KWWindowDisplayTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> temporary_;
  // Path of the demo repository inside the temporary directory; git and the command-line tool run
  // there.
  QString folder_;
  // A QPointer becomes null if the window is destroyed elsewhere, so cleanup() never deletes it
  // twice.
  QPointer<KWRepositoryWindow> window_;
  // What the working copy changed (names as the window shows them).
  QString boldOnlyGlyph_, removedGlyph_, firstKerned_, secondKerned_, secondMaster_;

  // The font is kept as a single file in the repository root, which is what init() reads, rewrites
  // and commits.
  fs::path fontPath() const { return fs::path(folder_.toStdString()) / "Demo.kernwright"; }
  KWDifferenceTreeModel* files() const { return window_->fileOutlineModel(); }
  KWDetailOutlineModel* detail() const { return window_->differenceView()->detailModel(); }
  KWOutlineView* detailView() const { return window_->differenceView()->detailOutlineView(); }
  KWPreviewWidget* preview() const { return window_->differenceView()->preview(); }

  // Depth-first search of the file tree by column-0 text that returns the first match. It returns
  // an invalid index when no row has that title, which is how the search test sees that a row was
  // filtered out.
  QModelIndex fileRow(const QString& title, const QModelIndex& parent = {}) const {
    for (int row = 0; row < files()->rowCount(parent); ++row) {
      QModelIndex index = files()->index(row, 0, parent);
      if (index.data().toString() == title)
        return index;
      if (QModelIndex inside = fileRow(title, index); inside.isValid())
        return inside;
    }
    return {};
  }
  // Reads the controller's update count before selecting and then waits for it to rise, so the
  // detail view and preview show the new row and not the previous one. Returns false if no row has
  // that title or no update comes within 5 s.
  bool show(const QString& title) {
    QModelIndex index = fileRow(title);
    if (!index.isValid())
      return false;
    const size_t updates = window_->differenceController().updateCount();
    window_->fileOutlineView()->selectionModel()->select(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return QTest::qWaitFor([&] { return window_->differenceController().updateCount() > updates; },
                           5000);
  }
  // Flattens the detail tree in pre-order, each parent before its children, so a nested row is
  // found as easily as a top-level one.
  QList<QModelIndex> detailRows(const QModelIndex& parent = {}) const {
    QList<QModelIndex> rows;
    for (int row = 0; row < detail()->rowCount(parent); ++row) {
      QModelIndex index = detail()->index(row, 0, parent);
      rows << index << detailRows(index);
    }
    return rows;
  }
  // First detail row whose text matches exactly, or an invalid index.
  QModelIndex detailRow(const QString& title) const {
    for (const QModelIndex& index : detailRows())
      if (index.data().toString() == title)
        return index;
    return {};
  }
  void selectDetailRow(const QModelIndex& index) {
    detailView()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
  }
  // Waits up to 60 s until loading has ended and at least one top-level file row exists; either
  // alone can hold before the tree is filled.
  bool waitForLoaded() {
    return QTest::qWaitFor([&] { return !window_->isLoading() && files()->rowCount() > 0; }, 60000);
  }
  // "-a" commits only files git already tracks, which covers the font file.
  void commitAll(const QString& message) { git(folder_, {"commit", "-qam", message}); }

private slots:
  // Runs before every test slot: the tool builds a demo repository, HEAD gets the long feature
  // line ending in "a", and the working copy then carries only the edits the slots check.
  void init() {
    temporary_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary_->isValid());
    folder_ = temporary_->filePath("demo");
    QProcess demo;
    demo.start(KW_KWCOMMIT_PATH, {"demo", folder_});
    QVERIFY(demo.waitForFinished(60000));
    QCOMPARE(demo.exitCode(), 0);
    // HEAD's font with a long feature line, then only the edits this test looks at.
    git(folder_, {"checkout", "--", "Demo.kernwright"});
    KWError error;
    std::shared_ptr<KWFont> font = KWReadFont(fontPath().string(), &error);
    QVERIFY(font);
    QVERIFY(!font->features().empty());
    // Glyphs 3, 5, 6 and 8 and the second master are used below, so at least two masters and more
    // than ten glyphs are needed.
    QVERIFY(font->fontMasters().size() >= 2 && font->dazura().size() > 10);
    font->features().front()->code = longFeatureLine("a");
    QVERIFY(KWWriteFont(*font, fontPath().string(), KWFontFileTypeSingleFile, &error));
    commitAll("A long feature line");

    // The working copy ends the line in "b" while HEAD ends it in "a", which puts the only change
    // at the end of a long line.
    font->features().front()->code = longFeatureLine("b");
    const auto& masters = font->fontMasters();
    secondMaster_ = QString::fromStdString(masters[1]->nameUI());
    const std::shared_ptr<KWGlyph> boldOnly = font->dazura()[3];
    boldOnlyGlyph_ = QString::fromStdString(boldOnly->name());
    std::shared_ptr<KWLayer> boldLayer = boldOnly->layerForId(masters[1]->id);
    QVERIFY(boldLayer);
    // Only the second master's layer changes, so this glyph's difference belongs to that master
    // alone.
    boldLayer->width += 37;
    const std::shared_ptr<KWGlyph> first = font->dazura()[5], second = font->dazura()[6];
    firstKerned_ = QString::fromStdString(first->name());
    secondKerned_ = QString::fromStdString(second->name());
    // The pair gets different values in each master, so the window should list two kerning rows
    // for it, one per master.
    font->setKerningForFontMasterID(masters[0]->id, first->id(), second->id(), -50, 0);
    font->setKerningForFontMasterID(masters[1]->id, first->id(), second->id(), -77, 0);
    const std::shared_ptr<KWGlyph> removed = font->dazura()[8];
    removedGlyph_ = QString::fromStdString(removed->name());
    // The name was read before removal, so the file tree can be searched for the removed glyph.
    font->removeGlyph(removed.get());
    QVERIFY(KWWriteFont(*font, fontPath().string(), KWFontFileTypeSingleFile, &error));

    // The window opens the repository folder; a file is selected only once it is shown and active.
    window_ = new KWRepositoryWindow(folder_.toStdString());
    attachModelTesters(window_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QVERIFY(window_->selectFile("Demo.kernwright"));
    QVERIFY(waitForLoaded());
  }

  // Runs after every slot; the window is deleted before the temporary directory, so the repository
  // still exists while the window closes.
  void cleanup() {
    delete window_;
    temporary_.reset();
  }

  void eachRowPreviewsItsOwnMaster() {
    // The glyph changed only in the second master shows that master's layers at once.
    QVERIFY(show(boldOnlyGlyph_));
    QCOMPARE(preview()->selectedTabIdentifier(), "Glyph");
    const KWGlyphPreview& glyph = preview()->glyphPreview();
    QVERIFY(glyph.leftLayer() && glyph.rightLayer());
    // Both sides must come from the one master the edit touched, and their widths must differ by
    // the +37 made in init().
    QCOMPARE(glyph.leftLayer()->associatedMasterId, glyph.rightLayer()->associatedMasterId);
    QVERIFY(glyph.leftLayer()->width != glyph.rightLayer()->width);

    // Each kerning row draws the master it belongs to, and names it.
    QVERIFY(show("Kerning"));
    // Kerning rows are titled "first second (master)"; the pair prefix alone matches the rows of
    // both masters.
    const QString pair = firstKerned_ + " " + secondKerned_;
    const QModelIndex bold = detailRow(pair + " (" + secondMaster_ + ")");
    QVERIFY2(bold.isValid(), qPrintable(pair));
    int pairRows = 0;
    for (const QModelIndex& index : detailRows())
      pairRows += index.data().toString().startsWith(pair + " (");
    // Exactly two rows, because init() gave the pair different values in both masters.
    QCOMPARE(pairRows, 2);
    selectDetailRow(bold);
    QCOMPARE(preview()->selectedTabIdentifier(), "Kerning");
    // The kerning preview reports the masters it drew; both must be the selected row's master.
    const auto [left, right] = preview()->kerningPreview().drawnMasters();
    QVERIFY(left && right);
    QCOMPARE(QString::fromStdString(left->nameUI()), secondMaster_);
    QCOMPARE(QString::fromStdString(right->nameUI()), secondMaster_);
  }

  void rowsReadAsTheCommandLinesRows() {
    QProcess diff;
    diff.setWorkingDirectory(folder_);
    // Colour is turned off so escape codes cannot break the line match below.
    diff.start(KW_KWCOMMIT_PATH, {"diff", "--color=never", "Demo.kernwright"});
    QVERIFY(diff.waitForFinished(60000));
    QCOMPARE(diff.exitCode(), 0);
    // "  12 ~     label: values" or "  12 ~   label  summary".
    const QRegularExpression line("^\\s*\\d+ . \\s*(.*)$");
    QStringList cliRows;
    for (const QString& text : QString::fromUtf8(diff.readAllStandardOutput()).split('\n'))
      if (auto match = line.match(text); match.hasMatch())
        cliRows << match.captured(1);
    // More than ten rows guards against an output format the pattern no longer matches.
    QVERIFY(cliRows.size() > 10);
    // Several rows may share a title ("features" of each feature prefix).
    auto cliRowsFor = [&](const QString& title) {
      QStringList rows;
      for (const QString& row : cliRows)
        if (row == title || row.startsWith(title + ": ") || row.startsWith(title + "  "))
          rows << row;
      return rows;
    };

    int checked = 0;
    QStringList allTitles;
    // Every top-level file row is shown in turn, and each of its detail rows must match some
    // command-line row.
    for (int top = 0; top < files()->rowCount(); ++top) {
      QVERIFY(show(files()->index(top, 0).data().toString()));
      for (const QModelIndex& index : detailRows()) {
        const QString title = index.data().toString();
        allTitles << title;
        const QStringList candidates = cliRowsFor(title);
        QVERIFY2(!candidates.isEmpty(), qPrintable("no command-line row for \"" + title + "\""));
        // Titles must not start with "KW" and a capital letter, the form of the program's type
        // names.
        QVERIFY2(!QRegularExpression("^KW[A-Z]").match(title).hasMatch(), qPrintable(title));
        QStringList values;
        for (int role :
             {KWDetailOutlineModel::LeftValueRole, KWDetailOutlineModel::RightValueRole}) {
          const QString value = index.data(role).toString();
          QVERIFY2(!value.contains("<KW"), qPrintable(title + ": " + value));
          // Empty and "N/A" count as no value, so a side that is missing does not have to appear
          // on the command line.
          if (!value.isEmpty() && value != "N/A")
            values << value;
        }
        // The command line leaves out the side an addition or removal lacks; the window shows
        // both, so its values are on one of the rows of that title, unless that row left one
        // out (a row with both sides has them both).
        bool found = values.isEmpty();
        for (const QString& cli : candidates) {
          bool all = true, any = false;
          for (const QString& value : values) {
            all &= cli.contains(value);
            any |= cli.contains(value);
          }
          // A command-line row with " | " shows both sides and must hold every value; a row
          // without it shows one side, and one value is enough. Values -50 and -77 fit "… -50 |
          // -77", and a removal row holding only 600 fits through "any".
          found |= cli.contains(" | ") ? all : any;
        }
        QVERIFY2(found, qPrintable(title + ": " + values.join(" | ") + " not in " +
                                   candidates.join(" / ")));
        ++checked;
      }
    }
    // More than five checked rows guards against a tree that shows too little for the loop to
    // test.
    QVERIFY2(checked > 5, qPrintable(QString::number(checked)));
    // The removed glyph is there by its name, the changed feature as a feature.
    QVERIFY(fileRow(removedGlyph_).isValid());
    QVERIFY2(!allTitles.filter(QRegularExpression("^Feature \\w")).isEmpty(),
             qPrintable(allTitles.join(", ")));
  }

  void theChangeAtTheEndOfALongLineIsInView() {
    QVERIFY(show("Font"));
    QModelIndex code;
    KWTextComparisonView* comparison = nullptr;
    for (const QModelIndex& index : detailRows())
      if (auto* view = qobject_cast<KWTextComparisonView*>(detailView()->indexWidget(index));
          view && view->leftText()->toPlainText().contains("glyphname39")) {
        code = index;
        comparison = view;
      }
    QVERIFY(comparison);
    // Scrolled away by the user, then the row is selected.
    detailView()->scrollTo(code);
    comparison->leftText()->verticalScrollBar()->setValue(0);
    // The short waits let layout and scrolling events run before the geometry is checked.
    QTest::qWait(20);
    selectDetailRow(code);
    QTest::qWait(20);
    for (KWCodeTextView* text : {comparison->leftText(), comparison->rightText()}) {
      const auto& runs = text == comparison->leftText() ? comparison->leftHighlights()
                                                        : comparison->rightHighlights();
      QVERIFY(!runs.isEmpty());
      QTextCursor cursor(text->document());
      // The cursor sits at the start of the first highlighted run, and its rectangle must lie
      // inside the visible viewport.
      cursor.setPosition(runs.front().first);
      QVERIFY2(text->viewport()->rect().contains(text->cursorRect(cursor)),
               qPrintable(text->objectName()));
      // A horizontal maximum of 0 means the long line wraps instead of scrolling sideways.
      QCOMPARE(text->horizontalScrollBar()->maximum(), 0);
    }
  }

  void searchIgnoresCaseAndClearingItKeepsTicks() {
    QModelIndex glyph = fileRow(boldOnlyGlyph_);
    QVERIFY(glyph.isValid());
    // Column 1 holds the tick; the glyph is ticked before a search hides its row.
    files()->setData(glyph.siblingAtColumn(1), Qt::Checked, Qt::CheckStateRole);

    // Typing "kern" must keep the Kerning row and hide the glyph row, whose name does not hold
    // that text.
    QTest::keyClicks(window_->searchField(), "kern");
    QTRY_VERIFY(fileRow("Kerning").isValid());
    QVERIFY(!fileRow(boldOnlyGlyph_).isValid());
    const QModelIndex kerning = fileRow("Kerning");
    // A row ticked while the filter is active must also keep its tick once the filter is cleared.
    files()->setData(kerning.siblingAtColumn(1), Qt::Checked, Qt::CheckStateRole);

    // Upper case finds the same rows.
    window_->searchField()->clear();
    QTest::keyClicks(window_->searchField(), "KERN");
    QTRY_VERIFY(fileRow("Kerning").isValid());

    window_->searchField()->clear();
    QTRY_VERIFY(fileRow(boldOnlyGlyph_).isValid());
    // QTRY retries until the filter has been lifted; both ticks, set before and during the search,
    // must have lasted.
    QTRY_COMPARE(fileRow(boldOnlyGlyph_).siblingAtColumn(1).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
    QTRY_COMPARE(fileRow("Kerning").siblingAtColumn(1).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
  }
};

// A long line wraps at the view's width and its change comes into view.
class KWLongLineTest : public QObject {
  Q_OBJECT
private slots:
  // Forty short lines and then the long one in a 500×200 view, so the change lies both below the
  // visible area and past the view's width.
  void aChangeAtTheEndOfALongLineIsShownOnBothSides() {
    QStringList before;
    for (int n = 0; n < 40; ++n)
      before << QString("    sub a%1 by b%1;").arg(n);
    QStringList after = before;
    before << QString::fromStdString(longFeatureLine("a"));
    after << QString::fromStdString(longFeatureLine("b"));
    KWTextComparisonView view;
    view.resize(500, 200);
    view.setTexts(before.join('\n'), after.join('\n'));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(20);
    for (KWCodeTextView* text : {view.leftText(), view.rightText()}) {
      const auto& runs = text == view.leftText() ? view.leftHighlights() : view.rightHighlights();
      // Exactly one highlighted run per side, since only the final word differs.
      QCOMPARE(runs.size(), 1);
      QTextCursor cursor(text->document());
      cursor.setPosition(runs.front().first);
      QVERIFY2(text->viewport()->rect().contains(text->cursorRect(cursor)),
               qPrintable(QString("%1 %2 in %3x%4, scrolled to %5")
                              .arg(text->objectName())
                              .arg(text->cursorRect(cursor).y())
                              .arg(text->viewport()->width())
                              .arg(text->viewport()->height())
                              .arg(text->verticalScrollBar()->value())));
    }
    // Both sides must end up scrolled to the same vertical position.
    QCOMPARE(view.leftText()->verticalScrollBar()->value(),
             view.rightText()->verticalScrollBar()->value());
  }
};

// The About window credits every library the application links, on the window's background.
class KWAboutCreditsTest : public QObject {
  Q_OBJECT
private slots:
  void creditsNameEveryLinkedLibrary() {
    // Each library found through pkg-config, as the credits name it; a new one fails here
    // until it is credited.
    const QMap<QString, QString> credited{
        {"LIBGIT2", "libgit2"}, {"SIMDJSON", "simdjson"}, {"PUGIXML", "pugixml"}, {"ICU", "ICU"},
        {"ZLIB", "zlib"},       {"ISAL", "ISA-L"},        {"XXHASH", "xxHash"}};
    QFile cmake(QString(KW_SOURCE_DIR) + "/CMakeLists.txt");
    QVERIFY(cmake.open(QIODevice::ReadOnly));
    const QString build = QString::fromUtf8(cmake.readAll());
    QStringList libraries{"Qt"};
    // Captures the prefix of every pkg_check_modules call in the build file; Qt is added
    // beforehand because it is not found this way.
    auto modules = QRegularExpression("pkg_check_modules\\((\\w+)").globalMatch(build);
    while (modules.hasNext()) {
      const QString name = modules.next().captured(1);
      QVERIFY2(credited.contains(name), qPrintable(name + " is linked but not credited"));
      libraries << credited[name];
    }
    // Qt plus at least five libraries, so a build file the pattern no longer reads fails here.
    QVERIFY(libraries.size() > 5);

    // The page the About window shows (compiled into the application, not into the tests).
    QFile page(QString(KW_SOURCE_DIR) + "/src/app/resources/Credits.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
    QTextDocument document;
    // The HTML is parsed and checked as plain text, so tags and entities cannot split a library
    // name.
    document.setHtml(QString::fromUtf8(page.readAll()));
    const QString text = document.toPlainText();
    for (const QString& library : libraries)
      QVERIFY2(text.contains(library), qPrintable(library));

    KWApplicationDelegate delegate;
    delegate.showAboutWindow();
    QTextBrowser* credits = nullptr;
    // The credits view is looked up by object name among visible top-level windows; the last match
    // wins.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible())
        if (auto* found = widget->findChild<QTextBrowser*>("CreditsView"))
          credits = found;
    QVERIFY(credits);
    // Its base colour must equal the colour of its window's background.
    QCOMPARE(credits->palette().color(QPalette::Base),
             credits->window()->palette().color(QPalette::Window));
    // Hidden so the About window does not linger while later tests run.
    credits->window()->hide();
  }
};

// Runs the three test objects in turn, each destroyed before the next starts; OR-ing the qExec
// results gives a nonzero status if any of them failed.
int KWRunWindowDisplayTests(int argc, char** argv) {
  int status = 0;
  {
    KWWindowDisplayTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  {
    KWLongLineTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  {
    KWAboutCreditsTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  return status;
}

#include "KWWindowDisplayTest.moc"
