/*
 * Builds one repository's main window from three panes: the changed files, the difference groups
 * of the selected file, and the detail view above the commit pane. It wires them to a repository
 * workflow, a file outline controller and a difference controller, which all share one repository
 * difference. The controllers call back into the window through its view methods
 * (showChangedFiles, showContent, showSelection and the commit setters). User input goes back
 * through the selection and check-box handlers, and updatingViews_ keeps programmatic changes from
 * echoing back. Marks travel in a loop from the detail view to the file model, then to the
 * repository model and the commit pane, and refreshingMarks_ breaks that loop. modalDepth_ counts
 * open alerts; background answers and watcher events wait while it is above zero and run once the
 * last alert closes.
 */
#include "ui/KWRepositoryWindow.h"

#include "base/KWDesktopServices.h"
#include "base/KWLocalization.h"
#include "difference/KWCellStateValueCombiner.h"
#include "repository/KWRepositoryDifference.h"
#include "ui/KWCollapsibleSplitView.h"
#include "ui/KWConflictsPane.h"
#include "ui/KWDetailOutlineModel.h"
#include "ui/KWDifferenceTreeModel.h"
#include "ui/KWDifferenceView.h"
#include "ui/KWGrowingTextEdit.h"
#include "ui/KWOutlineView.h"
#include "ui/KWQtAlertPresenter.h"
#include "ui/KWRepositoryTreeModel.h"
#include "ui/KWSeparatorLine.h"
#include "workflow/KWBackgroundSelectionLoader.h"
#include "workflow/KWRepositoryWorkflow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

namespace kw {
namespace fs = std::filesystem;

namespace {

// Converts the localized std::string to a QString through fromStdString.
QString localized(const char* english) {
  return QString::fromStdString(KWLocalizedString(english));
}

} // namespace

// Controllers are wired before the panes are built, because buildDifferencePane hands
// differenceController_ to its view and replays an empty file-outline selection into it.
KWRepositoryWindow::KWRepositoryWindow(const fs::path& folder, QWidget* parent)
    : QMainWindow(parent), folder_(folder) {
  // The window is destroyed once it closes, so closeEvent always runs before the destructor.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdString(folder.filename().string()));
  setWindowFilePath(QString::fromStdString(folder.string()));

  desktop_ = KWDesktopServices::makeDefault();
  // Answers come back through the event loop; while an alert is open they wait for it to close.
  loader_ = std::make_unique<KWBackgroundSelectionLoader>([this](std::function<void()> job) {
    // The loader's answers are queued onto this window's event loop rather than run where they are
    // produced; runOrDefer then holds them back while an alert is open.
    QMetaObject::invokeMethod(
        this, [this, job = std::move(job)]() mutable { runOrDefer(std::move(job)); },
        Qt::QueuedConnection);
  });
  loader_->setLoadingObserver(
      [this](bool loading, const std::string& path) { loadingChanged(loading, path); });
  // The same shared repository difference goes to the workflow, the file outline and the
  // difference controller, so all three see one comparison.
  repositoryDifference_ = std::make_shared<KWRepositoryDifference>(loader_->fontComparison());
  workflow_ = std::make_unique<KWRepositoryWorkflow>(repositoryDifference_);
  workflow_->setAlertPresenter(this);
  auto& outline = workflow_->repositoryOutline();
  outline.setChangedFilesView(this);
  outline.setSelectionLoading(loader_.get());
  outline.setDesktopServices(desktop_.get());
  workflow_->commit().setControlsView(this);
  fileOutline_.setRepositoryDifference(repositoryDifference_);
  fileOutline_.setView(this);
  fileOutline_.setDelegate(this);
  fileOutline_.setAlertPresenter(this);
  differenceController_.setRepositoryDifference(repositoryDifference_);
  // The commit controller is the difference controller's delegate, so changes to the detail marks
  // reach the commit pane.
  differenceController_.setDelegate(&workflow_->commit());
  differenceController_.outlineController().setAlertPresenter(this);
  // Discards of this window's outlines are saved; another window's are not this one's business.
  workflow_->main().listenToDiscardsFrom(&fileOutline_);
  workflow_->main().listenToDiscardsFrom(&differenceController_.outlineController());
  // Requests of one turn of the event loop make one update of the detail view.
  differenceController_.setScheduler(
      [this](std::function<void()> job) { QTimer::singleShot(0, this, std::move(job)); });

  // Changed files | (difference groups | details and commit).
  mainSplit_ = new KWCollapsibleSplitView(Qt::Horizontal);
  // The minimum widths here match the floors used for the first pane sizes below.
  mainSplit_->setAutoSaveName("Main");
  mainSplit_->setMinimumWidth(160);
  contentSplit_ = new KWCollapsibleSplitView(Qt::Horizontal);
  contentSplit_->setAutoSaveName("Content");
  contentSplit_->setMinimumWidth(180);
  mainSplit_->addPane(buildRepositoryPane());
  contentSplit_->addPane(buildFilePane());
  contentSplit_->addPane(buildDifferencePane());
  mainSplit_->addPane(contentSplit_);
  setCentralWidget(mainSplit_);
  buildMenus();

  // The first size shrinks to what the screen has free (a small screen, or a scale factor of 2
  // on a laptop), leaving room for the title bar, so the commit field is never off-screen.
  const QSize full(1000, 640);
  // Example: with 800×600 free, the bound is 784×552, so first becomes 784×552. A 1280×720 screen
  // leaves 1264×672, and the full 1000×640 is kept.
  QSize first = full;
  if (QScreen* shown = screen())
    first = first.boundedTo(shown->availableGeometry().size() - QSize(16, 48));
  // The panes share a smaller first size as they share the full one, so the detail pane keeps
  // room for its titles and values.
  auto scaled = [&](int width) { return width * first.width() / full.width(); };
  // Integer division truncates. At width 784, scaled(260) is 203 and scaled(739) is 579. At width
  // 500, scaled(260) is 130, which the max raises to 160.
  mainSplit_->setInitialSizes({std::max(160, scaled(260)), scaled(739)});
  // At width 784 these are 235 and 343. The 180 floor matches the content split's minimum width.
  contentSplit_->setInitialSizes({std::max(180, scaled(300)), scaled(438)});
  resize(first);
  // A geometry saved by closeEvent replaces the computed first size whenever one exists.
  if (QVariant geometry = QSettings().value("Window/geometry"); geometry.isValid())
    restoreGeometry(geometry.toByteArray());

  // The URL is set before startWatching asks the outline for its watcher. With no watcher, or a
  // negative descriptor, the window simply does not watch.
  workflow_->main().setRepositoryURL(folder);
  startWatching();
  // Which outline the commands act on follows the focus.
  connect(qApp, &QApplication::focusChanged, this, [this] { updateActions(); });
  updateActions();
}

// Widget children are deleted by QObject after this body runs, so the controllers must be detached
// from them here first.
KWRepositoryWindow::~KWRepositoryWindow() {
  // In order: no more focus, watcher or loading callbacks, then the controllers let go of the
  // views before the widgets go.
  disconnect(qApp, nullptr, this, nullptr);
  // Deleting the notifier first stops processWatcher from running during teardown. processWatcher
  // returns early once watcherNotifier_ is null.
  delete watcherNotifier_;
  watcherNotifier_ = nullptr;
  // After the reset, isLoading reports false, since it checks loader_ before asking it.
  loader_.reset();
  workflow_->repositoryOutline().setSelectionLoading(nullptr);
  fileOutline_.setView(nullptr);
  fileOutline_.setDelegate(nullptr);
  differenceView_->setController(nullptr);
  differenceController_.setDelegate(nullptr);
  workflow_->commit().setControlsView(nullptr);
  workflow_->repositoryOutline().setChangedFilesView(nullptr);
  // Emptying both models drops their items before the workflow that produced them is destroyed.
  fileModel_->setContent({});
  repositoryModel_->setContent({});
  // With workflow_ null, updateActions returns at once if anything still calls it.
  workflow_.reset();
}

// --- Panes

QWidget* KWRepositoryWindow::buildRepositoryPane() {
  // The changed-files pane is a single outline with no margins, so it fills its split pane edge to
  // edge.
  auto* pane = new QWidget;
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  repositoryView_ = new KWOutlineView;
  repositoryView_->setObjectName("RepositoryOutline");
  // The model is parented to the view, so it is deleted along with it.
  repositoryModel_ = new KWRepositoryTreeModel(repositoryView_);
  repositoryView_->setModel(repositoryModel_);
  repositoryView_->setSelectionMode(QAbstractItemView::SingleSelection);
  repositoryView_->setFrameShape(QFrame::NoFrame);
  // Folders open at the name, so the status letters line up.
  repositoryView_->setTreePosition(KWRepositoryTreeModel::FilenameColumn);
  QHeaderView* header = repositoryView_->header();
  header->setSectionResizeMode(KWRepositoryTreeModel::StatusColumn, QHeaderView::Fixed);
  header->setSectionResizeMode(KWRepositoryTreeModel::FilenameColumn, QHeaderView::Stretch);
  header->setSectionResizeMode(KWRepositoryTreeModel::CheckboxColumn, QHeaderView::Fixed);
  // The status and check-box columns keep fixed widths of 30 and 32 pixels; the name column takes
  // whatever is left.
  header->resizeSection(KWRepositoryTreeModel::StatusColumn, 30);
  header->resizeSection(KWRepositoryTreeModel::CheckboxColumn, 32);
  header->setMinimumSectionSize(20);
  // repositorySelectionChanged ignores the changes made by showChangedFiles, which sets
  // updatingViews_ around them.
  connect(repositoryView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { repositorySelectionChanged(); });
  // A file's check box sets every mark of its comparison.
  connect(repositoryModel_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
            // refreshingMarks_ is true while the file model's marksChanged handler calls
            // repositoryModel_->refreshMarks. Without that check, the check-box changes it reports
            // would schedule another file refresh, and the two would keep triggering each other.
            if (roles.contains(Qt::CheckStateRole) && !refreshingMarks_)
              fileModel_->refreshMarksSoon();
          });
  // The provider returns no menu for a position without an item.
  repositoryView_->setMenuProvider(
      [this](const QModelIndex& index) { return repositoryMenuForIndex(index); });
  // eventFilter turns Space on this view into toggleSelectedFile.
  repositoryView_->installEventFilter(this);
  layout->addWidget(repositoryView_);
  return pane;
}

QWidget* KWRepositoryWindow::buildFilePane() {
  // The file pane stacks the search row, the comparison note and the file outline; the loading
  // panel floats over them.
  auto* pane = new QWidget;
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  searchField_ = new QLineEdit;
  searchField_->setObjectName("SearchField");
  searchField_->setPlaceholderText(localized("Search"));
  searchField_->setClearButtonEnabled(true);
  // Filtering follows the field as the user types, and the clear button.
  connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Every change of the text, a cleared field included, is passed on at once.
    fileOutline_.controlTextDidEndEditing(text.toStdString());
  });
  auto* searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(6, 6, 6, 6);
  searchRow->addWidget(searchField_);
  layout->addLayout(searchRow);

  // Progress floats over the outline's foot instead of taking a line above it: rows must not
  // move under the pointer while a file loads.
  loadingPanel_ = new QFrame(pane);
  loadingPanel_->setObjectName("LoadingPanel");
  loadingPanel_->setFrameShape(QFrame::StyledPanel);
  loadingPanel_->setAutoFillBackground(true);
  auto* panelLayout = new QVBoxLayout(loadingPanel_);
  panelLayout->setContentsMargins(8, 4, 8, 6);
  panelLayout->setSpacing(3);
  progressLabel_ = new QLabel;
  progressLabel_->setObjectName("ProgressLabel");
  progress_ = new QProgressBar;
  progress_->setObjectName("LoadingProgress");
  // A range of 0 to 0 makes the bar a busy indicator with no percentage.
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setMaximumHeight(6);
  panelLayout->addWidget(progressLabel_);
  panelLayout->addWidget(progress_);
  // The panel stays hidden until loadingChanged reports a load.
  loadingPanel_->hide();
  pane->installEventFilter(this);

  fileView_ = new KWOutlineView;
  fileView_->setObjectName("FileOutline");
  fileModel_ = new KWDifferenceTreeModel(fileView_);
  // The file outline controller's static policies decide which nodes the model expands and which
  // it selects.
  fileModel_->setPolicies(
      [](const KWDifferenceBase& node) {
        return KWCommitKernwrightFileOutlineViewController::shouldExpandItem(node);
      },
      [](const KWDifferenceBase& node) {
        return KWCommitKernwrightFileOutlineViewController::shouldSelectItem(node);
      });
  fileView_->setModel(fileModel_);
  fileView_->setHideTriangles(true);
  fileView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fileView_->setFrameShape(QFrame::NoFrame);
  fileView_->header()->setSectionResizeMode(KWDifferenceTreeModel::TitleColumn,
                                            QHeaderView::Stretch);
  fileView_->header()->setSectionResizeMode(KWDifferenceTreeModel::CheckboxColumn,
                                            QHeaderView::Fixed);
  fileView_->header()->setMinimumSectionSize(20);
  fileView_->header()->resizeSection(KWDifferenceTreeModel::CheckboxColumn, 32);
  // eventFilter turns Space on this view into toggleSelectedChanges.
  fileView_->installEventFilter(this);
  connect(fileView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { fileSelectionChanged(); });
  // When file marks change, the file check boxes in the repository outline are redrawn with the
  // guard raised. reportDetailState then updates the detail view and the commit pane.
  connect(fileModel_, &KWDifferenceTreeModel::marksChanged, this, [this] {
    refreshingMarks_ = true;
    repositoryModel_->refreshMarks();
    refreshingMarks_ = false;
    reportDetailState();
  });
  // The note sits above the file outline and stays hidden until showComparisonNote receives
  // non-empty text.
  comparisonNote_ = new QLabel;
  comparisonNote_->setObjectName("ComparisonNote");
  comparisonNote_->setAlignment(Qt::AlignCenter);
  comparisonNote_->setWordWrap(true);
  comparisonNote_->setContentsMargins(12, 24, 12, 24);
  comparisonNote_->setForegroundRole(QPalette::PlaceholderText);
  comparisonNote_->hide();
  layout->addWidget(comparisonNote_);
  layout->addWidget(fileView_);
  return pane;
}

QWidget* KWRepositoryWindow::buildDifferencePane() {
  auto* pane = new QWidget;
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The difference view takes a stretch of 1 below, so it gets all the spare height above the
  // commit pane.
  differenceView_ = new KWDifferenceView;
  differenceView_->setObjectName("DifferenceView");
  differenceView_->setController(&differenceController_);
  // Ticks in the detail outline show in the file outline (which passes them on to the files'
  // check boxes and the commit pane), and the other way round.
  connect(differenceView_, &KWDifferenceView::marksChanged, this,
          [this] { fileModel_->refreshMarksSoon(); });
  // The detail selection decides hasSelection in updateActions while the focus is in the
  // difference view.
  connect(differenceView_->detailOutlineView()->selectionModel(),
          &QItemSelectionModel::selectionChanged, this, [this] { updateActions(); });
  // A file a merge left conflicted shows its conflicts above its differences; settling one
  // rewrites the file, and the watcher's refresh shows the result.
  conflictsPane_ = new KWConflictsPane;
  conflictsPane_->setAlertPresenter(this);
  // Refreshing the changed-files list makes the outline pick up the file that the resolution
  // rewrote.
  connect(conflictsPane_, &KWConflictsPane::resolved, this,
          [this] { workflow_->repositoryOutline().updateChangedFilesList(); });
  layout->addWidget(conflictsPane_);
  layout->addWidget(differenceView_, 1);
  layout->addWidget(new KWSeparatorLine(Qt::Horizontal));

  auto* commitPane = new QWidget;
  commitPane->setObjectName("CommitPane");
  auto* commitLayout = new QVBoxLayout(commitPane);
  commitLayout->setContentsMargins(10, 6, 10, 10);
  commitLayout->setSpacing(6);
  // The label stays hidden until setOtherStagedPaths receives a non-empty list.
  otherStagedLabel_ = new QLabel;
  otherStagedLabel_->setObjectName("OtherStagedPaths");
  otherStagedLabel_->setWordWrap(true);
  otherStagedLabel_->hide();
  commitLayout->addWidget(otherStagedLabel_);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  // The field and the button stay disabled until the commit controller enables them through
  // setMessageFieldEnabled and setCommitButtonEnabled.
  messageField_ = new KWGrowingTextEdit;
  messageField_->setObjectName("CommitMessage");
  messageField_->setPlaceholderText(localized("Commit message"));
  messageField_->setEnabled(false);
  // setMessageText raises updatingViews_, so text placed by the commit controller is not reported
  // back to it as an edit.
  connect(messageField_, &QTextEdit::textChanged, this, [this] {
    if (!updatingViews_)
      workflow_->commit().controlTextDidChange(messageField_->toPlainText().toStdString());
  });
  // Submitting from the field commits exactly as the button and the menu command do.
  connect(messageField_, &KWGrowingTextEdit::submitRequested, this,
          [this] { workflow_->commit().handleCommit(); });
  commitButton_ = new QPushButton(localized("Commit"));
  commitButton_->setObjectName("CommitButton");
  commitButton_->setEnabled(false);
  commitButton_->setToolTip(localized("Commit the ticked changes (Ctrl+Return)"));
  connect(commitButton_, &QPushButton::clicked, this,
          [this] { workflow_->commit().handleCommit(); });
  row->addWidget(messageField_, 1);
  row->addWidget(commitButton_, 0, Qt::AlignBottom);
  commitLayout->addLayout(row);
  layout->addWidget(commitPane);
  // Starts the difference controller with no file selection. The updateActions call inside returns
  // early, because the menus are not built yet.
  didChangeSelectionIndexPath(fileOutline_, std::nullopt, {});
  return pane;
}

void KWRepositoryWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(localized("&File"));
  QAction* open = file->addAction(localized("Open…"), this, [this] { emit openRequested(); });
  open->setShortcut(QKeySequence::Open);
  QMenu* recent = file->addMenu(localized("Open Recent"));
  // The list is rebuilt from settings each time the submenu opens. With no entries it shows a
  // single disabled item.
  connect(recent, &QMenu::aboutToShow, this, [this, recent] {
    recent->clear();
    const QStringList folders = QSettings().value("recentRepositories").toStringList();
    for (const QString& folder : folders)
      recent->addAction(folder, this, [this, folder] { emit openRecentRequested(folder); });
    if (folders.isEmpty())
      recent->addAction(localized("No Recent Repositories"))->setEnabled(false);
  });
  file->addSeparator();
  // Closing goes through closeEvent, which saves the window and split geometry.
  QAction* close = file->addAction(localized("Close Window"), this, &QWidget::close);
  close->setShortcut(QKeySequence::Close);
  QAction* quit = file->addAction(localized("Quit"), qApp, &QCoreApplication::quit);
  quit->setShortcut(QKeySequence::Quit);

  QMenu* edit = menuBar()->addMenu(localized("&Edit"));
  // A text field with the focus takes Ctrl+Z for its own undo before the window sees it.
  undoDiscardAction_ =
      edit->addAction(localized("Undo Discard"), this, [this] { workflow_->main().undoDiscard(); });
  undoDiscardAction_->setObjectName("UndoDiscard");
  undoDiscardAction_->setShortcut(QKeySequence::Undo);
  edit->addSeparator();
  QAction* find = edit->addAction(localized("Find"), this, [this] {
    searchField_->setFocus();
    searchField_->selectAll();
  });
  find->setShortcut(QKeySequence::Find);

  QMenu* changes = menuBar()->addMenu(localized("&Changes"));
  // The "\tSpace" in the text only labels the key. Space itself is caught in eventFilter for the
  // two outlines.
  toggleAction_ = changes->addAction(localized("Toggle Selected Changes\tSpace"), this,
                                     [this] { toggleSelectedChanges(); });
  discardSelectedAction_ = changes->addAction(localized("Discard Selected Changes…"), this,
                                              [this] { discardSelectedChanges(); });
  // Ctrl+Backspace runs discardSelectedChanges, which picks the detail or the file outline by
  // focus.
  discardSelectedAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));
  discardFileAction_ = changes->addAction(localized("Discard File Changes…"), this, [this] {
    workflow_->repositoryOutline().discardFileChanges();
  });
  changes->addSeparator();
  QAction* commit =
      changes->addAction(localized("Commit"), this, [this] { workflow_->commit().handleCommit(); });
  // Both the main Return key and the keypad Enter commit.
  commit->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});

  QMenu* view = menuBar()->addMenu(localized("&View"));
  // The action toggles the main split's collapsible pane, the changed-files list.
  QAction* sidebar =
      view->addAction(localized("Show Changed Files"), mainSplit_, &KWCollapsibleSplitView::toggle);
  sidebar->setCheckable(true);
  sidebar->setChecked(true);
  sidebar->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));

  QMenu* help = menuBar()->addMenu(localized("&Help"));
  help->addAction(localized("Check for Updates..."), this, [this] {
    QMessageBox::information(this, localized("Check for Updates..."),
                             localized("CommitKernwright is updated through your system's package "
                                       "manager or by building a newer version from its sources."));
  });
  help->addAction(localized("About CommitKernwright"), this, [this] { emit aboutRequested(); });
}

// --- Watching

void KWRepositoryWindow::startWatching() {
  // The watcher belongs to the repository outline; the window only drives it from the event loop.
  KWRepositoryWatcher* watcher = workflow_->repositoryOutline().repositoryWatcher();
  if (!watcher || watcher->fileDescriptor() < 0)
    return;
  // The notifier fires whenever the watcher's descriptor has something to read.
  watcherNotifier_ = new QSocketNotifier(watcher->fileDescriptor(), QSocketNotifier::Read, this);
  connect(watcherNotifier_, &QSocketNotifier::activated, this, [this] { processWatcher(); });
  // A single-shot timer covers the watcher's deadlines, which arrive with no readable descriptor.
  watcherTimer_ = new QTimer(this);
  watcherTimer_->setSingleShot(true);
  connect(watcherTimer_, &QTimer::timeout, this, [this] { processWatcher(); });
}

void KWRepositoryWindow::processWatcher() {
  KWRepositoryWatcher* watcher = workflow_->repositoryOutline().repositoryWatcher();
  // There is nothing to do without a watcher, or after the destructor has deleted the notifier.
  if (!watcher || !watcherNotifier_)
    return;
  // Not while an alert is open: a refresh would change what the alert is about.
  if (modalDepth_ > 0) {
    // The notifier is disabled so a descriptor that stays readable does not fire again and again
    // under the alert. endModal re-enables it and calls processWatcher.
    watcherNotifier_->setEnabled(false);
    return;
  }
  watcher->processEvents();
  // Example: a deadline 250.4 ms away truncates to 250, so the timer waits 251 ms and fires after
  // the deadline, not just before it. A deadline already passed gives a negative wait, which is
  // clamped to 0.
  if (auto deadline = watcher->nextDeadline()) {
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        *deadline - KWRepositoryWatcher::Clock::now());
    watcherTimer_->start(std::max<int>(0, int(wait.count()) + 1));
  }
}

// Jobs run at once unless an alert is open; then they are kept in arrival order in deferred_.
void KWRepositoryWindow::runOrDefer(std::function<void()> job) {
  if (modalDepth_ > 0)
    deferred_.push_back(std::move(job));
  else
    job();
}

void KWRepositoryWindow::endModal() {
  // With nested alerts, only the outermost one's close releases the jobs.
  if (--modalDepth_ > 0)
    return;
  // The queue is moved out and then cleared, leaving deferred_ empty whatever state the move left
  // it in.
  std::vector<std::function<void()>> jobs = std::move(deferred_);
  deferred_.clear();
  // A zero-delay timer runs the jobs after the alert's caller has returned. Passing each job
  // through runOrDefer again defers it anew if another alert has opened by then.
  QTimer::singleShot(0, this, [this, jobs = std::move(jobs)] {
    for (const auto& job : jobs)
      runOrDefer(job);
    if (watcherNotifier_) {
      watcherNotifier_->setEnabled(true);
      processWatcher();
    }
  });
}

// --- Alerts

void KWRepositoryWindow::presentError(const KWError& error) {
  // Raising the depth around the alert holds back loader answers and watcher refreshes until it
  // closes.
  ++modalDepth_;
  KWQtAlertPresenter::presentError(this, error);
  endModal();
}

bool KWRepositoryWindow::confirmDestructiveCommand(const KWConfirmation& confirmation) {
  ++modalDepth_;
  // confirmDestructiveCommand brackets its alert the same way and returns the user's answer after
  // endModal has run.
  bool confirmed = KWQtAlertPresenter(this).confirmDestructiveCommand(confirmation);
  endModal();
  return confirmed;
}

// --- Repository outline

void KWRepositoryWindow::showChangedFiles(const KWRepositoryItemList& roots,
                                          const std::optional<KWIndexPath>& selection) {
  // updatingViews_ keeps the selection changes caused by setContent and select from being reported
  // back to the workflow as user choices.
  updatingViews_ = true;
  repositoryModel_->setContent(roots);
  repositoryView_->expandAll();
  if (selection) {
    // The selection arrives as an index path into the new tree and becomes a model index here.
    QModelIndex index = repositoryModel_->indexForIndexPath(*selection);
    repositoryView_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    // NoUpdate moves the current index without changing the selection just made.
    repositoryView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  }
  updatingViews_ = false;
  // Conflicts are shown after the flag drops, for whatever the outline has selected now.
  showConflictsOfSelectedFile();
  updateActions();
}

void KWRepositoryWindow::showComparisonNote(const std::string& note) {
  comparisonNote_->setText(QString::fromStdString(note));
  // An empty note hides the label.
  comparisonNote_->setVisible(!note.empty());
}

void KWRepositoryWindow::repositorySelectionChanged() {
  if (updatingViews_)
    return;
  // Single selection: the first selected row is the only one. With no rows the path stays empty,
  // which clears the outline's selection.
  const QModelIndexList rows = repositoryView_->selectionModel()->selectedRows();
  std::optional<KWIndexPath> path;
  if (!rows.isEmpty())
    path = repositoryModel_->indexPathForIndex(rows.front());
  workflow_->repositoryOutline().setSelectionIndexPath(path);
  showConflictsOfSelectedFile();
  updateActions();
}

void KWRepositoryWindow::showConflictsOfSelectedFile() {
  KWRepositoryItemRef item = workflow_->repositoryOutline().selectedItem();
  const std::shared_ptr<KWRepository>& repository = workflow_->repositoryOutline().repository();
  // Folders and an empty selection pass an empty path to the conflicts pane.
  conflictsPane_->showFile(repository, item && item->isLeaf() ? item->path() : std::string());
}

// updatingViews_ is not raised here, so the selection change is passed to the workflow as if the
// user had clicked. Returns false when the path is not in the outline.
bool KWRepositoryWindow::selectFile(const std::string& relativePath) {
  std::optional<KWIndexPath> path = workflow_->repositoryOutline().indexPathForPath(relativePath);
  if (!path)
    return false;
  QModelIndex index = repositoryModel_->indexForIndexPath(*path);
  repositoryView_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
  repositoryView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  return true;
}

QMenu* KWRepositoryWindow::repositoryMenuForIndex(const QModelIndex& index) {
  // The menu is built from the outline's own item, looked up by path, rather than from the model's
  // pointer.
  KWRepositoryItem* item = repositoryModel_->itemForIndex(index);
  if (!item)
    return nullptr;
  auto* menu = new QMenu(this);
  KWRepositoryItemRef ref;
  // Keep the item alive while the menu is open; the tree may be rebuilt meanwhile.
  if (auto path = workflow_->repositoryOutline().indexPathForPath(item->path()))
    ref = workflow_->repositoryOutline().itemAtIndexPath(*path);
  if (!ref)
    return nullptr;
  // Only files, not folders, can be opened in Kernwright.
  if (ref->isLeaf())
    menu->addAction(localized("Open in Kernwright"), this,
                    [this, ref] { workflow_->repositoryOutline().openInKernwright(*ref); });
  menu->addAction(localized("Show in File Manager"), this,
                  [this, ref] { workflow_->repositoryOutline().showInFinder(*ref); });
  // The whole-file discard acts on the selected, compared file: offered for that row only.
  menu->addSeparator();
  QAction* discard = menu->addAction(localized("Discard File Changes…"), this, [this] {
    workflow_->repositoryOutline().discardFileChanges();
  });
  // Example: right-clicking an unselected row shows the entry disabled, even when the selected
  // file can be discarded.
  discard->setEnabled(ref == workflow_->repositoryOutline().selectedItem() &&
                      discardFileAction_->isEnabled());
  return menu;
}

void KWRepositoryWindow::loadingChanged(bool loading, const std::string& relativePath) {
  // The documents are reset when a different file starts loading, or when no working copy is
  // loaded yet. Reloading the file already shown keeps its rows.
  if (loading) {
    // Another file than the one shown: clear the old one's rows, so nothing is ticked by mistake.
    if (relativePath != workflow_->commit().relativeFontPath() ||
        !repositoryDifference_->workingCopyDoc())
      workflow_->main().repositoryOutlineViewControllerResetDocuments(
          workflow_->repositoryOutline());
    // The %1 in the label is replaced by the relative path of the file being loaded.
    progressLabel_->setText(localized("Loading %1…").arg(QString::fromStdString(relativePath)));
  }
  // Ticks wait for the new rows: the ones shown are about to be replaced.
  fileModel_->setMarksEditable(!loading);
  differenceView_->detailModel()->setMarksEditable(!loading);
  if (loading) {
    // The panel is placed and raised before it is shown, so it appears at the pane's foot above
    // the outline.
    placeLoadingPanel();
    loadingPanel_->raise();
  }
  loadingPanel_->setVisible(loading);
  updateActions();
  if (!loading) {
    // The file's check box follows the differences it was just given, and the outlines and the
    // commit pane their marks.
    repositoryModel_->refreshMarks();
    fileModel_->refreshMarksSoon();
    // loadingFinished is emitted only at the end of a load, after the marks have been refreshed.
    emit loadingFinished();
  }
}

// Example: in a 300×500 pane with a hint height of 40, the geometry is (6, 454, 288, 40), leaving
// a 6-pixel margin at the sides and the bottom.
void KWRepositoryWindow::placeLoadingPanel() {
  QWidget* pane = loadingPanel_->parentWidget();
  const int height = loadingPanel_->sizeHint().height();
  loadingPanel_->setGeometry(6, pane->height() - height - 6, pane->width() - 12, height);
}

// Reports false once the destructor has reset the loader.
bool KWRepositoryWindow::isLoading() const {
  return loader_ && loader_->isLoading();
}

// --- File outline

void KWRepositoryWindow::showContent(const KWDifferenceList& roots) {
  // The flag keeps the selection changes caused by the reset and by expandAll from reaching
  // fileOutline_.
  updatingViews_ = true;
  fileModel_->setContent(roots);
  fileView_->expandAll();
  updatingViews_ = false;
  // The marks are refreshed after the content changes: the file's box in the repository outline at
  // once, the file outline on its next refresh.
  repositoryModel_->refreshMarks();
  fileModel_->refreshMarksSoon();
}

void KWRepositoryWindow::showSelection(const std::vector<KWIndexPath>& selection) {
  updatingViews_ = true;
  QItemSelection rows;
  for (const KWIndexPath& path : selection) {
    // Paths that do not resolve to a valid index are skipped. Each valid one selects its row from
    // the first column to the check-box column.
    QModelIndex index = fileModel_->indexForIndexPath(path);
    if (index.isValid())
      rows.select(index, index.siblingAtColumn(KWDifferenceTreeModel::CheckboxColumn));
  }
  // An empty list still clears the old selection.
  fileView_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
  if (!selection.empty()) {
    QModelIndex first = fileModel_->indexForIndexPath(selection.front());
    // The first requested path becomes current and is scrolled into view.
    fileView_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    fileView_->scrollTo(first);
  }
  updatingViews_ = false;
  updateActions();
}

void KWRepositoryWindow::fileSelectionChanged() {
  if (updatingViews_)
    return;
  // Every selected row is turned into an index path and passed to the file outline controller as
  // its selection.
  std::vector<KWIndexPath> paths;
  for (const QModelIndex& index : fileView_->selectionModel()->selectedRows())
    paths.push_back(fileModel_->indexPathForIndex(index));
  fileOutline_.setSelectionIndexPaths(paths);
  updateActions();
}

// Toggle and discard act on the detail outline's rows while the focus is anywhere in the
// difference view (a code view inside a detail row included): what the user points at there is
// the detail selection, never the file outline's.
bool KWRepositoryWindow::detailPaneHasFocus() const {
  QWidget* focus = QApplication::focusWidget();
  // With no focus widget the answer is false, so the file outline is used.
  return focus && (focus == differenceView_ || differenceView_->isAncestorOf(focus));
}

void KWRepositoryWindow::toggleSelectedChanges() {
  // The rows are about to be replaced: a tick now would be carried to whatever the new tree
  // pairs with it.
  if (isLoading())
    return;
  // With the focus in the difference view, the toggle goes to the detail outline's controller
  // instead.
  if (detailPaneHasFocus()) {
    differenceController_.outlineController().toggleMarkedStateForSelection();
    return;
  }
  fileOutline_.toggleMarkedStateForSelection();
  // After a toggle in the file outline, its marks and everything chained to them are refreshed.
  fileModel_->refreshMarksSoon();
}

// Space on a changed file: its box, as a click on it would set it (mixed becomes ticked).
void KWRepositoryWindow::toggleSelectedFile() {
  const QModelIndexList rows = repositoryView_->selectionModel()->selectedRows();
  if (rows.isEmpty() || isLoading())
    return;
  const QModelIndex box = rows.front().siblingAtColumn(KWRepositoryTreeModel::CheckboxColumn);
  // Rows whose box is not user-checkable ignore Space.
  if (!(repositoryModel_->flags(box) & Qt::ItemIsUserCheckable))
    return;
  // Only Checked counts as ticked. Example: a mixed box becomes Checked, a Checked one becomes
  // Unchecked, and an empty one becomes Checked.
  const bool ticked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  repositoryModel_->setData(box, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void KWRepositoryWindow::discardSelectedChanges() {
  if (isLoading())
    return;
  // Like toggling, discarding goes to the detail outline when the focus is in the difference view,
  // and to the file outline otherwise.
  if (detailPaneHasFocus())
    differenceController_.outlineController().discardSelectedChanges();
  else
    fileOutline_.discardSelectedChanges();
}

bool KWRepositoryWindow::eventFilter(QObject* watched, QEvent* event) {
  // A resize of the file pane repositions the panel, and the event still goes on to the pane.
  if (loadingPanel_ && watched == loadingPanel_->parentWidget() && event->type() == QEvent::Resize)
    placeLoadingPanel();
  // Only a bare Space counts; Space with any modifier reaches the view as usual.
  const bool space = event->type() == QEvent::KeyPress &&
                     static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
                     static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
  if (watched == fileView_ && space) {
    toggleSelectedChanges();
    // The event is consumed so the view does not also act on Space itself.
    return true;
  }
  if (watched == repositoryView_ && space) {
    toggleSelectedFile();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Difference view and what it reports to the commit pane

void KWRepositoryWindow::didChangeSelectionIndexPath(
    KWCommitKernwrightFileOutlineViewController& sender,
    const std::optional<KWIndexPath>& selectionIndexPath, const KWDifferenceList& selectedObjects) {
  // The file outline's selection goes to the difference controller, which decides what the detail
  // view shows.
  differenceController_.didChangeSelectionIndexPath(sender, selectionIndexPath, selectedObjects);
  updateActions();
}

void KWRepositoryWindow::reportDetailState() {
  // Marks changed in either outline: both show them, and the commit pane follows.
  differenceView_->detailModel()->redrawMarks();
  // The commit controller, as the difference controller's delegate, updates the commit pane from
  // this.
  differenceController_.notifyDelegateOfMarkedStateChange();
}

// --- Commit pane

void KWRepositoryWindow::setMessageFieldEnabled(bool enabled) {
  // The commit controller decides when the message field and the button are usable; the window
  // only applies that.
  messageField_->setEnabled(enabled);
}

void KWRepositoryWindow::setCommitButtonEnabled(bool enabled) {
  commitButton_->setEnabled(enabled);
}

void KWRepositoryWindow::setMessageText(const std::string& text) {
  // The guard keeps the textChanged handler from reporting this text back to the commit
  // controller.
  updatingViews_ = true;
  messageField_->setPlainText(QString::fromStdString(text));
  updatingViews_ = false;
}

void KWRepositoryWindow::setOtherStagedPaths(const std::vector<std::string>& paths) {
  // A commit takes the whole index, as git does: say what else it records.
  QStringList names;
  for (const std::string& path : paths)
    names << QString::fromStdString(path);
  // Example: {"a.ufo", "b.ufo"} reads "…staged in: a.ufo, b.ufo", and the tooltip lists them one
  // per line.
  otherStagedLabel_->setText(localized("The commit also records the changes staged in: %1")
                                 .arg(names.join(QString::fromUtf8(", "))));
  otherStagedLabel_->setToolTip(names.join('\n'));
  // The label is hidden when nothing else is staged.
  otherStagedLabel_->setVisible(!paths.empty());
}

void KWRepositoryWindow::updateActions() {
  if (!discardFileAction_ || !workflow_)
    return; // still building the window, or taking it apart
  const bool loading = isLoading();
  KWRepositoryItemRef item = workflow_->repositoryOutline().selectedItem();
  // Discarding the whole file needs a selected item that has differences.
  discardFileAction_->setEnabled(!loading && item && item->differences());
  // Undo needs the commit controller to have a repository. Neither discard nor undo is allowed
  // during a load.
  undoDiscardAction_->setEnabled(!loading && workflow_->commit().repository());
  // The selection that counts follows the focus, matching the choice made by toggleSelectedChanges
  // and discardSelectedChanges.
  const bool hasSelection = detailPaneHasFocus()
                                ? !differenceController_.outlineController().selectedNodes().empty()
                                : !fileOutline_.selectionIndexPaths().empty();
  discardSelectedAction_->setEnabled(!loading && hasSelection);
  toggleAction_->setEnabled(!loading && hasSelection);
}

void KWRepositoryWindow::closeEvent(QCloseEvent* event) {
  // This is the key the constructor reads back for the next window.
  QSettings().setValue("Window/geometry", saveGeometry());
  mainSplit_->saveGeometryToSettings();
  contentSplit_->saveGeometryToSettings();
  QMainWindow::closeEvent(event);
}

} // namespace kw
