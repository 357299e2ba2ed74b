#include "workflow/KWRepositoryWorkflow.h"

namespace kw {

KWRepositoryWorkflow::KWRepositoryWorkflow(
    std::shared_ptr<KWRepositoryDifference> repositoryDifference)
    : repositoryDifference_(std::move(repositoryDifference)) {
  main_ = std::make_unique<KWCommitKernwrightMainViewController>(repositoryDifference_, outline_,
                                                                 commit_);
  commit_.viewDidLoad();
}

KWRepositoryWorkflow::~KWRepositoryWorkflow() {
  // The main view controller goes first: it unregisters before the panes it refers to vanish.
  main_.reset();
  // Closing the window resets the comparison.
  repositoryDifference_->setRepositoryDocument(nullptr, nullptr, std::nullopt);
}

void KWRepositoryWorkflow::setAlertPresenter(KWAlertPresenter* presenter) {
  outline_.setAlertPresenter(presenter);
  commit_.setAlertPresenter(presenter);
  main_->setAlertPresenter(presenter);
}

} // namespace kw
