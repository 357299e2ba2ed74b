#include "KWUiTestSupport.h"
#include "difference/KWDifferenceGroup.h"
#include "ui/KWDifferenceTreeModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <set>

using namespace kw;

namespace {

using Path = std::vector<size_t>;

constexpr int kWidth = 8;
constexpr int kDepth = 4; // levels, roots included: 8^4 leaves

KWDifferenceRef makeNode(const std::string& title, int level) {
  if (level + 1 == kDepth) {
    auto leaf = std::make_shared<KWDifferenceBase>();
    leaf->setTitle(title);
    leaf->setType(KWDifferenceTypeKeyValue);
    return leaf;
  }
  KWDifferenceList children;
  for (int i = 0; i < kWidth; ++i)
    children.push_back(makeNode(title + "." + std::to_string(i), level + 1));
  return KWDifferenceGroup::make(title, std::move(children));
}

// Every row's check state by path, making every row (as a fully expanded view does).
std::map<Path, QVariant> allStates(KWDifferenceTreeModel& model, const QModelIndex& parent = {}) {
  std::map<Path, QVariant> states;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, KWDifferenceTreeModel::TitleColumn, parent);
    states[model.indexPathForIndex(index)] =
        index.siblingAtColumn(KWDifferenceTreeModel::CheckboxColumn).data(Qt::CheckStateRole);
    states.merge(allStates(model, index));
  }
  return states;
}

bool setMark(KWDifferenceTreeModel& model, const Path& path, Qt::CheckState state) {
  QSignalSpy refreshed(&model, &KWDifferenceTreeModel::marksChanged);
  const QModelIndex box =
      model.indexForIndexPath(path).siblingAtColumn(KWDifferenceTreeModel::CheckboxColumn);
  return model.setData(box, state, Qt::CheckStateRole) && refreshed.wait(5000);
}

} // namespace

class KWCheckMarkAdapterTest : public QObject {
  Q_OBJECT
private slots:
  void announcesChangedRowsAndTheirAncestorsOnly_data() {
    QTest::addColumn<Path>("ticked");   // marked beforehand
    QTest::addColumn<Path>("target");   // then set to `state`
    QTest::addColumn<bool>("state");    // on or off
    QTest::addColumn<int>("rows");      // rows announced
    QTest::addColumn<int>("emissions"); // ranges announced
    // A leaf, its three ancestors: one range per level.
    QTest::newRow("deep leaf") << Path{} << Path{3, 5, 2, 7} << true << 4 << 4;
    // A group ticks its 72 descendants too; siblings stay quiet.
    QTest::newRow("group") << Path{} << Path{6, 1} << true << 74 << 11;
    // The leaf ticked before does not change: its siblings come as two ranges around it.
    QTest::newRow("group around a ticked leaf")
        << Path{2, 4, 4, 4} << Path{2, 4} << true << 73 << 12;
    // A box set through the model is announced even when its state stays.
    QTest::newRow("leaf ticked again") << Path{3, 5, 2, 7} << Path{3, 5, 2, 7} << true << 4 << 4;
    // An ancestor that was on becomes mixed.
    QTest::newRow("leaf off in a ticked root") << Path{1} << Path{1, 0, 0, 0} << false << 4 << 4;
  }

  void announcesChangedRowsAndTheirAncestorsOnly() {
    QFETCH(Path, ticked);
    QFETCH(Path, target);
    QFETCH(bool, state);
    QFETCH(int, rows);
    QFETCH(int, emissions);

    KWDifferenceList roots;
    for (int i = 0; i < kWidth; ++i)
      roots.push_back(makeNode(std::to_string(i), 0));
    KWDifferenceTreeModel model;
    new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 &model);
    model.setContent(std::move(roots));
    if (!ticked.empty())
      QVERIFY(setMark(model, ticked, Qt::Checked));
    const std::map<Path, QVariant> before = allStates(model);

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(setMark(model, target, state ? Qt::Checked : Qt::Unchecked));
    const std::map<Path, QVariant> after = allStates(model);

    // What the views must redraw: the rows whose box changed or was set, and all their ancestors.
    std::set<Path> expected;
    for (Path ancestor = target; !ancestor.empty(); ancestor.pop_back())
      expected.insert(ancestor);
    for (const auto& [path, value] : after)
      if (before.at(path) != value)
        for (Path ancestor = path; !ancestor.empty(); ancestor.pop_back())
          expected.insert(ancestor);
    std::set<Path> announced;
    for (const QList<QVariant>& change : changes) {
      const auto first = change.at(0).value<QModelIndex>();
      const auto last = change.at(1).value<QModelIndex>();
      QCOMPARE(first.parent(), last.parent());
      QCOMPARE(first.column(), int(KWDifferenceTreeModel::CheckboxColumn));
      QCOMPARE(last.column(), int(KWDifferenceTreeModel::CheckboxColumn));
      QCOMPARE(change.at(2).value<QList<int>>(), QList<int>{Qt::CheckStateRole});
      for (int row = first.row(); row <= last.row(); ++row)
        QVERIFY(announced.insert(model.indexPathForIndex(first.siblingAtRow(row))).second);
    }
    QCOMPARE(announced, expected);
    QCOMPARE(int(announced.size()), rows);
    QCOMPARE(int(changes.size()), emissions);
  }

  // Rows no view asked for are not made to announce them.
  void announcingMakesNoRows() {
    KWDifferenceList roots;
    for (int i = 0; i < kWidth; ++i)
      roots.push_back(makeNode(std::to_string(i), 0));
    KWDifferenceTreeModel model;
    model.setContent(std::move(roots));
    const Path leaf{5, 1, 2, 3};
    // A view showing the rows down to the leaf: made and drawn.
    QModelIndex parent;
    for (size_t position : leaf) {
      for (int row = 0; row < kWidth; ++row)
        model.index(row, KWDifferenceTreeModel::CheckboxColumn, parent).data(Qt::CheckStateRole);
      parent = model.index(int(position), KWDifferenceTreeModel::TitleColumn, parent);
    }
    const size_t made = model.rowRecordCount();
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(setMark(model, {5}, Qt::Checked));
    QCOMPARE(model.rowRecordCount(), made);
    // The root and the drawn rows of its subtree, one range per level.
    QCOMPARE(changes.size(), 4);
  }
};

int KWRunCheckMarkAdapterTests(int argc, char** argv) {
  KWCheckMarkAdapterTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "KWCheckMarkAdapterTest.moc"
