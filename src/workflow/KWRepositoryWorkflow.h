#pragma once
// The controllers of one repository window, wired as the window wires them: one repository
// difference shared by the main view controller and the commit pane, the main view controller as
// the repository outline's delegate. The window and the command line both drive this.

#include "repository/KWRepositoryDifference.h"
#include "workflow/KWCommitKernwrightCommitViewController.h"
#include "workflow/KWCommitKernwrightMainViewController.h"
#include "workflow/KWCommitKernwrightRepositoryOutlineViewController.h"

#include <memory>

namespace kw {

class KWRepositoryWorkflow {
public:
  explicit KWRepositoryWorkflow(std::shared_ptr<KWRepositoryDifference> repositoryDifference);
  ~KWRepositoryWorkflow();
  KWRepositoryWorkflow(const KWRepositoryWorkflow&) = delete;
  KWRepositoryWorkflow& operator=(const KWRepositoryWorkflow&) = delete;

  // One presenter for every controller's errors and confirmations.
  void setAlertPresenter(KWAlertPresenter* presenter);

  KWRepositoryDifference& repositoryDifference() { return *repositoryDifference_; }
  KWCommitKernwrightRepositoryOutlineViewController& repositoryOutline() { return outline_; }
  const KWCommitKernwrightRepositoryOutlineViewController& repositoryOutline() const {
    return outline_;
  }
  KWCommitKernwrightCommitViewController& commit() { return commit_; }
  KWCommitKernwrightMainViewController& main() { return *main_; }

private:
  std::shared_ptr<KWRepositoryDifference> repositoryDifference_;
  KWCommitKernwrightRepositoryOutlineViewController outline_;
  KWCommitKernwrightCommitViewController commit_;
  std::unique_ptr<KWCommitKernwrightMainViewController> main_;
};

} // namespace kw
