// The difference view in the real window on a demo repository: the detail outline's rows and
// cells, ticking and discarding single rows (checked with git), the preview choice and the
// side-by-side code comparison.

#include "KWUiTestSupport.h"
#include "difference/KWDifferenceBase.h"
#include "ui/KWCodeTextView.h"
#include "ui/KWDetailCellDelegate.h"
#include "ui/KWDetailOutlineModel.h"
#include "ui/KWDifferenceTreeModel.h"
#include "ui/KWDifferenceView.h"
#include "ui/KWGrowingTextEdit.h"
#include "ui/KWLineNumberRuler.h"
#include "ui/KWOutlineView.h"
#include "ui/KWPreviewWidget.h"
#include "ui/KWRepositoryWindow.h"
#include "ui/KWTextComparisonView.h"

#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace kw;
namespace fs = std::filesystem;

namespace {

// A paint device that keeps the texts drawn on it, as drawn (elided or not).
class KWTextRecorder : public QPaintDevice {
public:
  // Keeps only a reference to the widget, so that widget must outlive the recorder; metric reads
  // the widget's size and resolution afresh on every query.
  explicit KWTextRecorder(const QWidget& like) : like_(like) {}
  // QPainter asks for the engine when painting begins; the engine is mutable so this const method
  // can hand out a writable one.
  QPaintEngine* paintEngine() const override { return &engine_; }
  // Texts accumulate over every paint on this device, so each case builds its own recorder.
  const QStringList& texts() const { return engine_.texts; }

protected:
  // Sizes and resolution of the widget the rows are painted for, so fonts measure the same.
  int metric(PaintDeviceMetric metric) const override {
    // Physical DPI is answered with the widget's logical DPI, so fonts measure exactly as on
    // screen.
    switch (metric) {
    case PdmWidth:
      return like_.width();
    case PdmHeight:
      return like_.height();
    case PdmDpiX:
    case PdmPhysicalDpiX:
      return like_.logicalDpiX();
    case PdmDpiY:
    case PdmPhysicalDpiY:
      return like_.logicalDpiY();
    case PdmDevicePixelRatioScaled:
      // Qt expects the pixel ratio multiplied by devicePixelRatioFScale() here and divides it back
      // out, so a ratio of 2.0 becomes 2 times the scale.
      return int(like_.devicePixelRatioF() * devicePixelRatioFScale());
    default:
      // Every other metric, such as depth, comes from the base class.
      return QPaintDevice::metric(metric);
    }
  }

private:
  // An engine that keeps text and drops all other drawing; drawPixmap is overridden only because
  // it is pure virtual in QPaintEngine.
  struct Engine : QPaintEngine {
    QStringList texts;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // The item carries the string as it is actually drawn, so an elided title arrives shortened
    // and no longer equals the full title.
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return User; }
  };
  const QWidget& like_;
  // Mutable because paintEngine() is const but must return a writable engine.
  mutable Engine engine_;
};

} // namespace

// Every test starts from a fresh demo repository that init creates. The helpers read the window's
// models directly and wait on its controller, so a test only acts on rows after the comparison has
// finished.
class KWDetailOutlineTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> temporary_;
  // Path of the demo repository inside the temporary directory; set by init.
  QString folder_;
  // A QPointer, so cleanup's delete does nothing if the window is already gone.
  QPointer<KWRepositoryWindow> window_;

  fs::path fontPath() const { return fs::path(folder_.toStdString()) / "Demo.kernwright"; }
  // The accessors reach into the live window and are only usable between init and cleanup.
  KWDifferenceTreeModel* files() const { return window_->fileOutlineModel(); }
  KWDetailOutlineModel* detail() const { return window_->differenceView()->detailModel(); }
  KWOutlineView* detailView() const { return window_->differenceView()->detailOutlineView(); }

  // Searches the top-level rows and one level below them, in model order, so the first row with
  // that title wins. Deeper rows are not reached. Returns an invalid index when nothing matches.
  QModelIndex fileRow(const QString& title) const {
    for (int row = 0; row < files()->rowCount(); ++row) {
      QModelIndex top = files()->index(row, 0);
      if (top.data().toString() == title)
        return top;
      for (int child = 0; child < files()->rowCount(top); ++child)
        if (files()->index(child, 0, top).data().toString() == title)
          return files()->index(child, 0, top);
    }
    return {};
  }
  // The titles of the rows under the top-level "Dazura" row, in model order.
  QStringList glyphTitles() const {
    QStringList titles;
    QModelIndex dazura = fileRow("Dazura");
    for (int row = 0; row < files()->rowCount(dazura); ++row)
      titles << files()->index(row, 0, dazura).data().toString();
    return titles;
  }
  // Selects a file outline row as a click does and waits for the detail update.
  bool show(const QString& title) {
    // A title that is not found makes show return false without touching the selection.
    QModelIndex index = fileRow(title);
    if (!index.isValid())
      return false;
    auto* selection = window_->fileOutlineView()->selectionModel();
    // Selecting the row that is already selected changes nothing, so no new update would come;
    // here it waits for the pending detail update to finish instead.
    if (selection->selectedRows() == QModelIndexList{index})
      return QTest::qWaitFor(
          [&] { return !window_->differenceController().detailViewNeedsUpdate(); }, 5000);
    // The count is read before selecting, so only an update caused by this selection ends the
    // wait, and one that runs during the select call is not missed.
    const size_t updates = window_->differenceController().updateCount();
    window_->fileOutlineView()->selectionModel()->select(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return QTest::qWaitFor([&] { return window_->differenceController().updateCount() > updates; },
                           5000);
  }
  // Every row of the detail outline, depth first.
  QList<QModelIndex> detailRows(const QModelIndex& parent = {}) const {
    QList<QModelIndex> rows;
    for (int row = 0; row < detail()->rowCount(parent); ++row) {
      QModelIndex index = detail()->index(row, 0, parent);
      rows << index << detailRows(index);
    }
    return rows;
  }
  // Rows that can be ticked and hold no other rows, named by their titles and both values.
  QMap<QString, QModelIndex> tickableLeaves() const {
    QMap<QString, QModelIndex> leaves;
    for (const QModelIndex& index : detailRows()) {
      KWDifferenceBase* node = detail()->nodeForIndex(index);
      // Rows without a check box and rows that have children are both left out.
      if (!detail()->hasCheckbox(index) || detail()->rowCount(index) > 0)
        continue;
      QString name;
      // Walking up and prepending puts the outermost title first.
      for (QModelIndex up = index; up.isValid(); up = up.parent())
        name.prepend(up.data().toString() + "/");
      name += QString::fromStdString(node->leftValueDisplayString().value_or("") + " | " +
                                     node->rightValueDisplayString().value_or(""));
      leaves.insert(name, index);
    }
    return leaves;
  }
  // A glyph with at least two rows to tick, shown in the detail outline.
  QString showGlyphWithTwoChanges() {
    for (const QString& glyph : glyphTitles())
      if (show(glyph) && tickableLeaves().size() >= 2)
        return glyph;
    return {};
  }
  bool waitForLoaded() {
    // Both conditions are needed: before loading starts the outline can be empty while isLoading
    // is still false. The long timeout covers a slow first load.
    return QTest::qWaitFor([&] { return !window_->isLoading() && files()->rowCount() > 0; }, 60000);
  }

private slots:
  void init() {
    // A new directory and demo repository for each test, so commits and discards from one test
    // cannot reach the next.
    temporary_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary_->isValid());
    folder_ = temporary_->filePath("demo");
    QProcess demo;
    // Runs the kwcommit tool's "demo" command to build the repository; a nonzero exit fails init.
    demo.start(KW_KWCOMMIT_PATH, {"demo", folder_});
    QVERIFY(demo.waitForFinished(60000));
    QCOMPARE(demo.exitCode(), 0);
    window_ = new KWRepositoryWindow(folder_.toStdString());
    // Testers are attached before anything is shown, so every later model change is checked
    // against Qt's model rules.
    attachModelTesters(window_);
    window_->show();
    window_->activateWindow();
    // Key clicks go to the focused widget of the active window, so the tests need this window
    // active.
    QVERIFY(QTest::qWaitForWindowActive(window_));
    // Choosing the font file starts the comparison; waitForLoaded then waits until its rows exist.
    QVERIFY(window_->selectFile("Demo.kernwright"));
    QVERIFY(waitForLoaded());
  }

  void cleanup() {
    // The window is deleted before the directory that holds its repository is removed.
    delete window_;
    temporary_.reset();
  }
  // The captions over the value columns read in full in a pane as narrow as the window's at
  // scale factor 2, and are cut only when the pane cannot hold them beside each other.
  void groupHeadersShowWholeColumnTitlesWhereTheyFit() {
    // Row 0 of the detail model for the first glyph is the header whose captions are measured.
    QVERIFY(show(glyphTitles().value(0)));
    const QModelIndex header = detail()->index(0, 0);
    QVERIFY(header.isValid());
    auto* delegate = qobject_cast<KWDetailCellDelegate*>(detailView()->itemDelegate());
    QVERIFY(delegate);
    const QString left = KWDetailCellDelegate::leftColumnTitle();
    const QString right = KWDetailCellDelegate::rightColumnTitle();
    // The widths of the cases are multiples of this need; if need were 100, the cases would be
    // 320, 600 and 100 pixels wide.
    const int need = KWDetailCellDelegate::columnTitleNeed(detailView()->fontMetrics());
    struct Case {
      const char* name;
      int width;
      bool whole;
    };
    const Case cases[] = {{"a narrow pane", 2 * need + 120, true},
                          {"a wide pane", 6 * need, true},
                          {"no room for both", need, false}};
    for (const Case& c : cases) {
      // Without a view the cell's rectangle is the column.
      QStyleOptionViewItem option;
      option.initFrom(detailView());
      option.rect = QRect(0, 0, c.width, 40);
      // A fresh recorder for each case, so texts drawn for an earlier width do not count.
      KWTextRecorder recorder(*detailView());
      QPainter painter(&recorder);
      delegate->paint(&painter, option, header);
      painter.end();
      // The captions count as whole only when both appear exactly; a caption cut short is drawn as
      // a different string and fails contains.
      const bool whole = recorder.texts().contains(left) && recorder.texts().contains(right);
      // On failure the message names the case and lists everything that was drawn.
      QVERIFY2(whole == c.whole, qPrintable(c.name + (": " + recorder.texts().join(" | "))));
    }
  }

  void tickingOneDetailRowCommitsExactlyThatChange() {
    // The bytes and HEAD from before the commit are kept, to show later that the commit added
    // exactly one commit and left the working file alone.
    const std::string workingCopyBefore = readFile(fontPath());
    const QString headBefore = git(folder_, {"rev-parse", "HEAD"});
    const QString glyph = showGlyphWithTwoChanges();
    QVERIFY(!glyph.isEmpty());
    const QMap<QString, QModelIndex> leaves = tickableLeaves();
    // The first key of the sorted map, so the same row is ticked on every run.
    const QString ticked = leaves.firstKey();
    // Nothing is ticked yet, so the commit message field must start out disabled.
    QVERIFY(!window_->messageField()->isEnabled());

    // Select the row and press Space, as the user does.
    detailView()->selectionModel()->select(leaves.first(), QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    detailView()->setFocus();
    QTest::keyClick(detailView(), Qt::Key_Space);
    // The check state lives in column 1 of the detail row.
    QTRY_COMPARE(leaves.first().siblingAtColumn(1).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
    // The glyph's row in the file outline and the commit pane follow.
    QTRY_COMPARE(fileRow(glyph).siblingAtColumn(1).data(Qt::CheckStateRole).toInt(),
                 int(Qt::PartiallyChecked));
    QTRY_VERIFY(window_->messageField()->isEnabled());

    window_->messageField()->setFocus();
    QTest::keyClicks(window_->messageField(), "One detail of " + glyph);
    QVERIFY(window_->commitButton()->isEnabled());
    QTest::mouseClick(window_->commitButton(), Qt::LeftButton);

    // The commit has the typed subject, the old HEAD as its parent and only the font file in it;
    // the working copy keeps its bytes, so the other changes are still there.
    QCOMPARE(git(folder_, {"log", "-1", "--format=%s"}), "One detail of " + glyph);
    QCOMPARE(git(folder_, {"rev-parse", "HEAD~1"}), headBefore);
    QCOMPARE(git(folder_, {"show", "--name-only", "--format=", "HEAD"}), "Demo.kernwright");
    QCOMPARE(readFile(fontPath()), workingCopyBefore);

    // Compared again after the commit: that row is gone from the glyph, every other one stays.
    QTRY_VERIFY_WITH_TIMEOUT(!window_->isLoading() && glyphTitles().contains(glyph) &&
                                 show(glyph) && !tickableLeaves().contains(ticked),
                             20000);
    // The saved indexes are stale after the reload, so only their keys are compared; the remaining
    // keys keep their sorted order.
    QStringList expected = leaves.keys();
    expected.removeOne(ticked);
    QCOMPARE(tickableLeaves().keys(), expected);
  }

  void discardingDetailRowsAsksAndDiscardsOnlyThem() {
    const QString glyph = showGlyphWithTwoChanges();
    QVERIFY(!glyph.isEmpty());
    const QMap<QString, QModelIndex> leaves = tickableLeaves();
    // The last key in sorted order, which differs from the row the tick test uses.
    const QString discarded = leaves.lastKey();
    const std::string before = readFile(fontPath());
    detailView()->selectionModel()->select(leaves.last(), QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    detailView()->setFocus();

    // The answer is set up before the key press: the alert runs its own event loop, and the
    // polling timer clicks the button inside it.
    auto cancel = answerNextAlert("Cancel");
    QTest::keyClick(detailView(), Qt::Key_Backspace, Qt::ControlModifier);
    QTRY_VERIFY(cancel->answered);
    QCOMPARE(cancel->text, "Discard Selected Changes?");
    QCOMPARE(cancel->informativeText,
             "This will discard the selected changes. Undo Discard puts them back. Do you want "
             "to proceed?");
    QCOMPARE(cancel->buttons, QStringList({"Discard", "Cancel"}));
    // Cancelling leaves the file's bytes exactly as they were.
    QCOMPARE(readFile(fontPath()), before);

    // The alert took activation away, so the window is made active again before the next key press
    // can reach the outline.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    detailView()->setFocus();
    auto discard = answerNextAlert("Discard");
    QTest::keyClick(detailView(), Qt::Key_Backspace, Qt::ControlModifier);
    QTRY_VERIFY(discard->answered);
    // The discard rewrites the font on disk; the bytes are compared, not any state of the window.
    QTRY_VERIFY(readFile(fontPath()) != before);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->isLoading() && glyphTitles().contains(glyph) &&
                                 show(glyph) && !tickableLeaves().contains(discarded),
                             20000);
    QStringList expected = leaves.keys();
    expected.removeOne(discarded);
    QCOMPARE(tickableLeaves().keys(), expected);
    // HEAD is untouched.
    QCOMPARE(git(folder_, {"log", "--format=%s"}).split('\n').size(), 1);
  }

  void rowsHaveTheHeightAndCheckBoxOfTheirKind() {
    QVERIFY(show("Kerning"));
    const QList<QModelIndex> kerningRows = detailRows();
    QVERIFY(kerningRows.size() > 2);
    // The top-level row is a header across the outline, without a check box.
    QCOMPARE(detailView()->visualRect(kerningRows[0]).height(), 30);
    QVERIFY(detailView()->isFirstColumnSpanned(0, {}));
    QVERIFY(!kerningRows[0].siblingAtColumn(1).data(Qt::CheckStateRole).isValid());
    QCOMPARE(detailView()->visualRect(kerningRows[1]).height(), 37);
    QVERIFY(kerningRows[1].siblingAtColumn(1).data(Qt::CheckStateRole).isValid());

    QVERIFY(show("Font"));
    int codeRows = 0;
    for (const QModelIndex& index : detailRows()) {
      // Rows titled "code" carry a comparison view as their index widget and are 220 pixels high.
      if (index.data().toString() == "code") {
        ++codeRows;
        QCOMPARE(detailView()->visualRect(index).height(), 220);
        QVERIFY(qobject_cast<KWTextComparisonView*>(detailView()->indexWidget(index)));
      }
    }
    // At least one code row must exist, or the loop above would check nothing.
    QVERIFY(codeRows > 0);
  }

  void previewFollowsTheSelection() {
    // The preview area is shown for a glyph or for kerning, with a tab named for that kind, and
    // hidden for the Font row.
    QStackedWidget* area = window_->differenceView()->previewArea();
    KWPreviewWidget* preview = window_->differenceView()->preview();
    QVERIFY(show(glyphTitles().front()));
    QVERIFY(area->isVisible());
    QCOMPARE(preview->selectedTabIdentifier(), "Glyph");
    QVERIFY(!preview->differenceObjects().empty());
    QVERIFY(show("Kerning"));
    QVERIFY(area->isVisible());
    QCOMPARE(preview->selectedTabIdentifier(), "Kerning");
    QVERIFY(show("Font"));
    QVERIFY(!area->isVisible());
  }

  void featureCodeIsComparedSideBySide() {
    QVERIFY(show("Font"));
    QList<KWTextComparisonView*> comparisons = window_->differenceView()->textComparisonViews();
    QVERIFY(!comparisons.isEmpty());
    bool highlighted = false;
    // Each code comparison is read-only on the left, and at least one of them, on either side,
    // must have highlights.
    for (KWTextComparisonView* comparison : comparisons) {
      QVERIFY(comparison->leftText()->isReadOnly());
      // Every highlighted run differs from the other side's text at that place.
      highlighted |=
          !comparison->leftHighlights().isEmpty() || !comparison->rightHighlights().isEmpty();
    }
    QVERIFY(highlighted);
  }
};

// The code comparison on its own: highlighting, coupled scrolling, the ruler.
class KWTextComparisonViewTest : public QObject {
  Q_OBJECT
private slots:
  void highlightsTheRunsThatDiffer() {
    // Highlights are pairs of (start, length) in each text. Comparing "abc" with "abXc" marks only
    // the inserted X, (2, 1), on the right; "abc" with "xyz" marks all three characters on both
    // sides.
    KWTextComparisonView view;
    view.setTexts("abc", "abXc");
    QCOMPARE(view.leftHighlights(), (QList<QPair<int, int>>{}));
    QCOMPARE(view.rightHighlights(), (QList<QPair<int, int>>{{2, 1}}));
    view.setTexts("abc", "xyz");
    QCOMPARE(view.leftHighlights(), (QList<QPair<int, int>>{{0, 3}}));
    QCOMPARE(view.rightHighlights(), (QList<QPair<int, int>>{{0, 3}}));
    view.setTexts("same", "same");
    QVERIFY(view.leftHighlights().isEmpty() && view.rightHighlights().isEmpty());
    // An edit of either text compares again.
    view.rightText()->setReadOnly(false);
    view.rightText()->moveCursor(QTextCursor::End);
    view.rightText()->insertPlainText("!");
    QCOMPARE(view.rightHighlights(), (QList<QPair<int, int>>{{4, 1}}));
  }

  void scrollsTogetherWithoutEcho() {
    QStringList lines;
    // Three hundred lines make the scroll range far larger than 100; the right side gets one more
    // line, "# end", which gives 301 lines for the ruler.
    for (int n = 0; n < 300; ++n)
      lines << QString("    sub a%1 by b%1;").arg(n);
    KWTextComparisonView view;
    view.resize(600, 200);
    view.setTexts(lines.join('\n'), lines.join('\n') + "\n# end");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar* left = view.leftText()->verticalScrollBar();
    QScrollBar* right = view.rightText()->verticalScrollBar();
    QVERIFY(left->maximum() > 100);
    // Moving the left bar to 100 moves the right one to 100, and moving the right bar to 40 moves
    // the left one back to 40.
    left->setValue(100);
    QTRY_COMPARE(right->value(), 100);
    right->setValue(40);
    QTRY_COMPARE(left->value(), 40);
    // After a short wait the right bar is still at 40, so the left bar's move did not bounce back
    // onto it.
    QTest::qWait(50);
    QCOMPARE(right->value(), 40);
    // Three-digit line numbers need a wider ruler than two.
    KWCodeTextView shortText;
    shortText.setPlainText("a\nb");
    // A 300-line text needs three digits in its ruler and a two-line text needs one, so the first
    // ruler must be wider.
    QVERIFY(view.leftText()->lineNumberRuler()->requiredThickness() >
            shortText.lineNumberRuler()->requiredThickness());
    QCOMPARE(view.rightText()->lineNumberRuler()->lineCount(), size_t(301));
  }

  void braceDoubleClickSelectsThroughThePartner() {
    KWCodeTextView text;
    text.setPlainText("f(a[1])");
    text.resize(300, 100);
    text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&text));
    QTextCursor cursor(text.document());
    // Position 1 lies between "f" and "(", so its cursor rectangle starts at the left edge of the
    // parenthesis.
    cursor.setPosition(1);
    QRect place = text.cursorRect(cursor);
    // The middle of the "(".
    QPoint point(place.left() + QFontMetrics(text.font()).horizontalAdvance('(') / 2,
                 place.center().y());
    QTest::mouseDClick(text.viewport(), Qt::LeftButton, {}, point);
    // A double-click on "(" selects through its matching ")", six characters in all, including the
    // nested brackets.
    QCOMPARE(text.textCursor().selectedText(), QString("(a[1])"));
  }
};

int KWRunDetailOutlineTests(int argc, char** argv) {
  // Each test object lives in its own scope, so the first is destroyed before the second runs.
  // qExec returns nonzero when any test fails, and OR-ing the results keeps any nonzero result.
  int status = 0;
  {
    KWDetailOutlineTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  {
    KWTextComparisonViewTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  return status;
}

#include "KWDetailOutlineTest.moc"
