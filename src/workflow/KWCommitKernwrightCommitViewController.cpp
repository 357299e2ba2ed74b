#include "workflow/KWCommitKernwrightCommitViewController.h"

#include "base/KWAdditions.h"
#include "base/KWLocalization.h"
#include "documents/KWDocument.h"
#include "documents/KWFileTypes.h"
#include "repository/KWPackageCommit.h"
#include "repository/KWPackageListing.h"
#include "repository/KWRepositoryDifference.h"
#include "repository/KWRevisionPackage.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWAppliedRowsCheck.h"
#include "workflow/KWCommitControlsView.h"
#include "workflow/KWFontSplice.h"
#include "workflow/KWWrittenFontCheck.h"

#include <algorithm>
#include <future>

namespace kw {

void KWCommitKernwrightCommitViewController::setControlsEnabled(bool messageField,
                                                                bool commitButton) {
  messageFieldEnabled_ = messageField;
  commitButtonEnabled_ = commitButton;
  if (view_) {
    view_->setMessageFieldEnabled(messageField);
    view_->setCommitButtonEnabled(commitButton);
  }
}

void KWCommitKernwrightCommitViewController::setMessageText(const std::string& text) {
  messageText_ = text;
  if (view_)
    view_->setMessageText(text);
}

void KWCommitKernwrightCommitViewController::updateCommitControls() {
  bool marked = lastDetailMarkedState_ != 0;
  setControlsEnabled(marked, marked && !messageText_.empty());
}

void KWCommitKernwrightCommitViewController::controlTextDidChange(const std::string& text) {
  messageText_ = text;
  updateCommitControls();
}

void KWCommitKernwrightCommitViewController::didUpdateMarkedState(
    KWCommitKernwrightDifferenceViewController*, int64_t state) {
  lastDetailMarkedState_ = state;
  updateCommitControls();
  if (view_)
    view_->setOtherStagedPaths(otherStagedPaths());
}

std::vector<std::string> KWCommitKernwrightCommitViewController::otherStagedPaths() const {
  std::optional<std::vector<std::string>> staged =
      repository_ ? repository_->stagedPaths() : std::nullopt;
  std::vector<std::string> others;
  if (staged)
    for (std::string& path : *staged)
      if (path != relativeFontPath_)
        others.push_back(std::move(path));
  return others;
}

void KWCommitKernwrightCommitViewController::handleCommit() {
  if (!commitButtonEnabled_)
    return;
  setControlsEnabled(false, false);
  const std::string message = messageText_;
  KWError error;
  if (commitMarkedChangesWithMessage(message, &error)) {
    // Both controls stay disabled until the next report or edit.
    setMessageText("");
    if (view_)
      view_->setOtherStagedPaths(otherStagedPaths());
    return;
  }
  if (alertPresenter_)
    alertPresenter_->presentError(error);
  updateCommitControls();
}

bool KWCommitKernwrightCommitViewController::commitMarkedChangesWithMessage(
    const std::string& message, KWError* error) {
  return writeMarkedChanges(message, error);
}

bool KWCommitKernwrightCommitViewController::stageMarkedChanges(KWError* error) {
  return writeMarkedChanges(std::nullopt, error);
}

bool KWCommitKernwrightCommitViewController::writeMarkedChanges(
    const std::optional<std::string>& message, KWError* error) {
  if (!repository_)
    return kwSetError(error, KWCommitErrorDomain, KWCommitErrorNoRepository,
                      KWLocalizedString("Repository must not be nil."));
  // Without a compared HEAD version there is nothing to merge into; serialising a stand-in
  // empty font would commit the loss of the whole file.
  if (!repositoryDifference_ || !repositoryDifference_->repositoryDoc() ||
      relativeFontPath_.empty())
    return kwSetError(error, KWCommitErrorDomain, KWCommitErrorNothingCompared,
                      KWLocalizedString("No compared font to commit."));
  // Refusals that do not depend on the merged bytes come before the HEAD document takes the
  // marked changes, so that they leave everything as it was.
  if (std::optional<KWError> refusal =
          repository_->commitRefusal(relativeFontPath_, commitBase_, bool(message))) {
    if (error)
      *error = *refusal;
    // A commit made elsewhere: show the comparison with the new HEAD, marks kept.
    if (refusal->domain == KWRepositoryErrorDomain && refusal->code == KWRepositoryErrorHEADMoved &&
        reloadComparison_)
      reloadComparison_();
    return false;
  }
  lastCommit_.reset();
  lastCommitOtherPaths_.clear();
  lastCommitHookPaths_.clear();
  lastCommitRenamedFrom_.clear();
  // What was staged before: anything else the commit carries was staged by a hook.
  const std::vector<std::string> stagedBefore =
      repository_->stagedPaths().value_or(std::vector<std::string>{});
  // The merged bytes are checked against the working copy before anything is staged: they must
  // read back (the records written anew, or a whole text), every marked change must have
  // arrived and nothing else may have moved. The check only reads, so it runs while Git stores
  // the merged bytes (hashing and compressing a large font takes longer than checking it).
  const KWDifferenceList before = repositoryDifference_->results().value_or(KWDifferenceList{});
  const KWDifferenceList marked = KWMarkedChanges(before);
  const std::string action = message ? "committed" : "staged";
  bool staged = false;
  // A single file is written as HEAD's text with only the records the rows reach written anew,
  // when HEAD's text is at hand and canonical.
  std::shared_ptr<KWDocument> head = repositoryDifference_->repositoryDoc();
  std::optional<KWFontSplice> splice;
  if (!KWIsPackagePath(relativeFontPath_) && head->fileType() == KWTypeKernwrightFile &&
      head->lineEnding() == "\n") {
    std::string base = head->takeWriteBuffer();
    if (!base.empty())
      splice = KWFontSplice::prepare(base, marked);
    if (!splice)
      head->adoptWriteBuffer(std::move(base));
  }
  repositoryDifference_->applyMarkedChanges();
  std::optional<std::string> data;
  if (splice)
    data = splice->text(*head->font(), error);
  else
    data = repositoryDocDataWithError(error);
  // The spliced text is not the whole writer's when HEAD's text was not canonical: it is then
  // written whole, as it would have been without splicing.
  bool inexact = false;
  auto checkWritten = [&]() -> std::optional<KWError> {
    if (!splice)
      return KWCheckWrittenFont(
          *data, before, marked,
          [&](KWFont& written) { return repositoryDifference_->compareDocuments(written, false); },
          action);
    if (std::optional<KWError> refusal = splice->readBack(*head->font(), *data, action))
      return refusal;
    if (!KWFontSplice::isExact(*head->font(), *data)) {
      inexact = true;
      KWError error;
      kwSetError(&error, KWCommitErrorDomain, KWCommitErrorUnwritableType,
                 "HEAD's text is not in the canonical form; the font is written whole.");
      return error;
    }
    // The text holds the merged font; it must differ from the working copy in exactly the
    // rows that were not chosen.
    return KWCheckAppliedRows(
        before, marked, repositoryDifference_->compareDocuments(*head->font(), false), action);
  };
  for (int attempt = 0; data && attempt < 2; ++attempt) {
    auto check = std::async(std::launch::async, checkWritten);
    if (KWIsPackagePath(relativeFontPath_)) {
      // A package is staged file by file from the merged font itself, once it checked out.
      if (std::optional<KWError> refusal = check.get()) {
        if (error)
          *error = *refusal;
      } else {
        std::optional<KWGitCommit> done =
            KWStageAndCommitPackage(*repository_, *repositoryDifference_->repositoryDoc()->font(),
                                    relativeFontPath_, message, commitBase_, error);
        staged = done.has_value();
        if (message)
          lastCommit_ = std::move(done);
      }
    } else if (message) {
      lastCommit_ = repository_->stageAndCommitData(*data, relativeFontPath_, *message, commitBase_,
                                                    error, [&] { return check.get(); });
    } else {
      staged = repository_->stageDataOnBase(*data, relativeFontPath_, commitBase_, error,
                                            [&] { return check.get(); });
    }
    if (check.valid())
      check.wait();
    if (!inexact)
      break;
    splice.reset();
    inexact = false;
    if (error)
      *error = KWError{};
    data = repositoryDocDataWithError(error);
  }
  if (!message) {
    // The HEAD document holds the staged changes now: compare afresh before anything else.
    if (reloadComparison_)
      reloadComparison_();
    return staged;
  }
  if (!lastCommit_) {
    // The HEAD document now holds the marked changes; a later attempt must start from the
    // HEAD version again, or changes unmarked meanwhile would slip into it.
    if (reloadComparison_)
      reloadComparison_();
    return false;
  }
  if (auto changed = repository_->pathsChangedByCommit(lastCommit_->SHA))
    for (std::string& path : *changed) {
      // The files of a package are the font itself.
      const std::string font = KWPackageContaining(path).value_or(path);
      if (font == commitBase_.basePath && font != relativeFontPath_)
        lastCommitRenamedFrom_ = font;
      else if (font != relativeFontPath_)
        (std::binary_search(stagedBefore.begin(), stagedBefore.end(), path) ? lastCommitOtherPaths_
                                                                            : lastCommitHookPaths_)
            .push_back(std::move(path));
    }
  return true;
}

std::optional<std::string>
KWCommitKernwrightCommitViewController::repositoryDocDataWithError(KWError* error) {
  std::shared_ptr<KWDocument> document =
      repositoryDifference_ ? repositoryDifference_->repositoryDoc() : nullptr;
  if (!document) {
    kwSetError(error, KWCommitErrorDomain, KWCommitErrorNothingCompared,
               KWLocalizedString("No compared font to commit."));
    return std::nullopt;
  }
  // The HEAD version is always a single native file; written in memory, the merged font never
  // touches the disk before Git stores it.
  std::optional<std::string> bytes;
  KWError writeError;
  if (document->fileType() == KWTypeKernwrightFile)
    bytes = document->singleFileText(&writeError);
  if (!bytes) {
    // A type that cannot be written this way answers without an error of its own.
    if (writeError.domain.empty())
      kwSetError(&writeError, KWCommitErrorDomain, KWCommitErrorUnwritableType,
                 "The font cannot be written as " + document->fileType() + ".");
    if (error)
      *error = writeError;
  }
  return bytes;
}

} // namespace kw
