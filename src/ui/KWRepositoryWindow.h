#pragma once
// One repository's window: the changed files, the compared font's difference groups, the
// difference view (preview and detail outline) and the commit pane, wired to the toolkit-free
// controllers. Widgets render the controllers' state and forward the user's actions; the
// controllers decide. Reading and comparing a selected font run on a worker thread while a
// progress bar shows; the watcher's descriptor is driven by the event loop.

#include "workflow/KWAlertPresenter.h"
#include "workflow/KWChangedFilesView.h"
#include "workflow/KWCommitControlsView.h"
#include "workflow/KWCommitKernwrightDifferenceViewController.h"
#include "workflow/KWCommitKernwrightFileOutlineViewController.h"

#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSocketNotifier;
class QTimer;

namespace kw {

class KWBackgroundSelectionLoader;
class KWCollapsibleSplitView;
class KWConflictsPane;
class KWDesktopServices;
class KWDifferenceView;
class KWDifferenceTreeModel;
class KWGrowingTextEdit;
class KWOutlineView;
class KWRepositoryDifference;
class KWRepositoryTreeModel;
class KWRepositoryWorkflow;

class KWRepositoryWindow : public QMainWindow,
                           private KWAlertPresenter,
                           private KWChangedFilesView,
                           private KWFileOutlineView,
                           private KWCommitControlsView,
                           private KWCommitKernwrightFileOutlineViewControllerDelegate {
  Q_OBJECT
public:
  // Opens the repository at once; errors appear over the window.
  explicit KWRepositoryWindow(const std::filesystem::path& folder, QWidget* parent = nullptr);
  ~KWRepositoryWindow() override;

  const std::filesystem::path& repositoryFolder() const { return folder_; }
  bool isLoading() const;

  // For tests and scripted runs.
  KWRepositoryWorkflow& workflow() { return *workflow_; }
  KWCommitKernwrightFileOutlineViewController& fileOutline() { return fileOutline_; }
  KWOutlineView* repositoryOutlineView() const { return repositoryView_; }
  KWOutlineView* fileOutlineView() const { return fileView_; }
  KWDifferenceTreeModel* fileOutlineModel() const { return fileModel_; }
  KWRepositoryTreeModel* repositoryOutlineModel() const { return repositoryModel_; }
  QLineEdit* searchField() const { return searchField_; }
  KWGrowingTextEdit* messageField() const { return messageField_; }
  QPushButton* commitButton() const { return commitButton_; }
  QLabel* otherStagedPathsLabel() const { return otherStagedLabel_; }
  KWCommitKernwrightDifferenceViewController& differenceController() {
    return differenceController_;
  }
  KWDifferenceView* differenceView() const { return differenceView_; }
  QProgressBar* progressBar() const { return progress_; }
  QLabel* progressLabel() const { return progressLabel_; }
  QLabel* comparisonNote() const { return comparisonNote_; }
  KWCollapsibleSplitView* mainSplitView() const { return mainSplit_; }
  KWConflictsPane* conflictsPane() const { return conflictsPane_; }
  // Selects a changed file by its relative path, as a click on its row does.
  bool selectFile(const std::string& relativePath);

signals:
  void openRequested();
  void openRecentRequested(const QString& folder);
  void aboutRequested();
  // A selected file finished loading (or its loading was dropped).
  void loadingFinished();

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // KWAlertPresenter: alerts over this window; nothing else runs while one is open.
  void presentError(const KWError& error) override;
  bool confirmDestructiveCommand(const KWConfirmation& confirmation) override;
  // KWChangedFilesView
  void showChangedFiles(const KWRepositoryItemList& roots,
                        const std::optional<KWIndexPath>& selection) override;
  void showComparisonNote(const std::string& note) override;
  // KWFileOutlineView
  void showContent(const KWDifferenceList& roots) override;
  void showSelection(const std::vector<KWIndexPath>& selection) override;
  // KWCommitControlsView
  void setMessageFieldEnabled(bool enabled) override;
  void setCommitButtonEnabled(bool enabled) override;
  void setMessageText(const std::string& text) override;
  void setOtherStagedPaths(const std::vector<std::string>& paths) override;
  // KWCommitKernwrightFileOutlineViewControllerDelegate: on to the difference view.
  void didChangeSelectionIndexPath(KWCommitKernwrightFileOutlineViewController& sender,
                                   const std::optional<KWIndexPath>& selectionIndexPath,
                                   const KWDifferenceList& selectedObjects) override;

  QWidget* buildRepositoryPane();
  QWidget* buildFilePane();
  QWidget* buildDifferencePane();
  void buildMenus();
  void startWatching();
  void processWatcher();
  void runOrDefer(std::function<void()> job);
  void endModal();
  void repositorySelectionChanged();
  void fileSelectionChanged();
  void reportDetailState();
  void toggleSelectedChanges();
  void discardSelectedChanges();
  void toggleSelectedFile();
  // The selected file's conflicts, when a merge left it conflicted.
  void showConflictsOfSelectedFile();
  bool detailPaneHasFocus() const;
  void loadingChanged(bool loading, const std::string& relativePath);
  void placeLoadingPanel();
  void updateActions();
  QMenu* repositoryMenuForIndex(const QModelIndex& index);

  std::filesystem::path folder_;
  std::unique_ptr<KWDesktopServices> desktop_;
  std::unique_ptr<KWBackgroundSelectionLoader> loader_;
  std::shared_ptr<KWRepositoryDifference> repositoryDifference_;
  std::unique_ptr<KWRepositoryWorkflow> workflow_;
  KWCommitKernwrightFileOutlineViewController fileOutline_;
  KWCommitKernwrightDifferenceViewController differenceController_;

  KWCollapsibleSplitView* mainSplit_ = nullptr;
  KWCollapsibleSplitView* contentSplit_ = nullptr;
  KWOutlineView* repositoryView_ = nullptr;
  KWRepositoryTreeModel* repositoryModel_ = nullptr;
  KWOutlineView* fileView_ = nullptr;
  KWDifferenceTreeModel* fileModel_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  QFrame* loadingPanel_ = nullptr;
  QLabel* comparisonNote_ = nullptr;
  KWDifferenceView* differenceView_ = nullptr;
  KWConflictsPane* conflictsPane_ = nullptr;
  KWGrowingTextEdit* messageField_ = nullptr;
  QPushButton* commitButton_ = nullptr;
  QLabel* otherStagedLabel_ = nullptr;
  QAction* discardSelectedAction_ = nullptr;
  QAction* discardFileAction_ = nullptr;
  QAction* toggleAction_ = nullptr;
  QAction* undoDiscardAction_ = nullptr;
  QSocketNotifier* watcherNotifier_ = nullptr;
  QTimer* watcherTimer_ = nullptr;

  int modalDepth_ = 0;
  std::vector<std::function<void()>> deferred_;
  bool updatingViews_ = false;   // a controller is pushing state into the widgets
  bool refreshingMarks_ = false; // the file outline is redrawing the files' check boxes
};

} // namespace kw
