#pragma once
// The commit pane: a message field and a commit button, enabled from the check-mark state the
// difference view reports. A commit writes exactly the marked working-copy values into the HEAD
// version of the compared font, stages the merged bytes for the font's path and commits them.
// The working-copy file is never touched.

#include "base/KWError.h"
#include "repository/KWRepository.h"
#include "workflow/KWCommitKernwrightDifferenceViewControllerDelegate.h"
#include "workflow/KWWorkflowErrors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWAlertPresenter;
class KWCommitControlsView;
class KWRepositoryDifference;

class KWCommitKernwrightCommitViewController
    : public KWCommitKernwrightDifferenceViewControllerDelegate {
public:
  KWCommitKernwrightCommitViewController() = default;

  void setRepository(std::shared_ptr<KWRepository> repository) {
    repository_ = std::move(repository);
  }
  const std::shared_ptr<KWRepository>& repository() const { return repository_; }
  void setRepositoryDifference(std::shared_ptr<KWRepositoryDifference> difference) {
    repositoryDifference_ = std::move(difference);
  }
  const std::shared_ptr<KWRepositoryDifference>& repositoryDifference() const {
    return repositoryDifference_;
  }
  // Set each time a file's documents are loaded; not cleared on reset.
  void setRelativeFontPath(std::string path) { relativeFontPath_ = std::move(path); }
  const std::string& relativeFontPath() const { return relativeFontPath_; }
  // The HEAD commit (and path in it) the compared HEAD document was read from, set with the
  // documents: a commit is made on exactly that commit or refused.
  void setCommitBase(KWFileCommitBase base) { commitBase_ = std::move(base); }
  const KWFileCommitBase& commitBase() const { return commitBase_; }
  // Called when a commit failed after the HEAD document took the marked changes, so the
  // comparison is loaded afresh (with the marks carried over) before the next attempt.
  void setReloadComparison(std::function<void()> reload) { reloadComparison_ = std::move(reload); }

  void setControlsView(KWCommitControlsView* view) { view_ = view; }
  void setAlertPresenter(KWAlertPresenter* presenter) { alertPresenter_ = presenter; }

  // Loading the pane: state 0, controls untouched.
  void viewDidLoad() { lastDetailMarkedState_ = 0; }

  // Message field enabled when something shown is marked; button also needs a message (blanks
  // count as one).
  void updateCommitControls();
  // The message field's text after every edit.
  void controlTextDidChange(const std::string& text);
  void didUpdateMarkedState(KWCommitKernwrightDifferenceViewController* sender,
                            int64_t state) override;

  // The commit button's action; nothing while the button is disabled. Errors are presented.
  void handleCommit();
  bool commitMarkedChangesWithMessage(const std::string& message, KWError* error = nullptr);
  // The same merge of the marked changes into the HEAD version, written into the index entry of
  // the font's path and not committed (as `git add -p` leaves it); the same refusals.
  bool stageMarkedChanges(KWError* error = nullptr);
  // The repository difference's HEAD document, serialised in its own file type.
  std::optional<std::string> repositoryDocDataWithError(KWError* error = nullptr);

  int64_t lastDetailMarkedState() const { return lastDetailMarkedState_; }
  const std::string& messageText() const { return messageText_; }
  bool isMessageFieldEnabled() const { return messageFieldEnabled_; }
  bool isCommitButtonEnabled() const { return commitButtonEnabled_; }
  // The commit the last successful commit created.
  const std::optional<KWGitCommit>& lastCommit() const { return lastCommit_; }
  // The paths other than the compared font whose staged changes a commit records as well (a
  // commit takes the whole index, as `git commit` does). Also pushed to the controls view
  // whenever the marked state is reported.
  std::vector<std::string> otherStagedPaths() const;
  // The paths besides the compared font that the last successful commit recorded.
  const std::vector<std::string>& lastCommitOtherPaths() const { return lastCommitOtherPaths_; }
  // The paths a hook staged during the last commit, which it carries too.
  const std::vector<std::string>& lastCommitHookPaths() const { return lastCommitHookPaths_; }
  // The old path when the last commit committed the font's rename; empty otherwise.
  const std::string& lastCommitRenamedFrom() const { return lastCommitRenamedFrom_; }

private:
  // Commits with a message, stages only without.
  bool writeMarkedChanges(const std::optional<std::string>& message, KWError* error);
  void setControlsEnabled(bool messageField, bool commitButton);
  void setMessageText(const std::string& text);

  std::shared_ptr<KWRepository> repository_;
  std::shared_ptr<KWRepositoryDifference> repositoryDifference_;
  std::string relativeFontPath_;
  KWFileCommitBase commitBase_;
  std::function<void()> reloadComparison_;
  std::vector<std::string> lastCommitOtherPaths_;
  std::vector<std::string> lastCommitHookPaths_;
  std::string lastCommitRenamedFrom_;
  KWCommitControlsView* view_ = nullptr;
  KWAlertPresenter* alertPresenter_ = nullptr;
  int64_t lastDetailMarkedState_ = 0;
  std::string messageText_;
  bool messageFieldEnabled_ = false;
  bool commitButtonEnabled_ = false;
  std::optional<KWGitCommit> lastCommit_;
};

} // namespace kw
