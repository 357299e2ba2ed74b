#include "workflow/KWCommitKernwrightMainViewController.h"

#include "base/KWConcurrently.h"
#include "base/KWLog.h"
#include "base/KWSignalDeferral.h"
#include "base/KWTestStopPoint.h"
#include "documents/KWDocument.h"
#include "documents/KWFileTypes.h"
#include "model/KWFont.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"
#include "repository/KWDiscardHistory.h"
#include "repository/KWRepository.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWAppliedRowsCheck.h"
#include "workflow/KWCommitKernwrightCommitViewController.h"
#include "workflow/KWDiscardKeeper.h"
#include "workflow/KWFontSplice.h"
#include "workflow/KWWrittenFontCheck.h"

#include <future>
#include <sys/stat.h>

namespace kw {

namespace {

// A splice of the text `document`'s single file holds, read again: the document let go of it
// while reading. None when the file is no longer exactly what was read, or cannot be spliced.
std::optional<KWFontSplice> spliceOfFile(KWDocument& document, const KWDifferenceList& chosen) {
  const std::optional<KWFileIdentity>& read = document.fileIdentity();
  if (!read || document.lineEnding() != "\n")
    return std::nullopt;
  std::string base = document.takeWriteBuffer();
  std::optional<KWFontSplice> splice;
  struct stat status;
  if (::stat(document.fileURL().c_str(), &status) == 0 &&
      KWReadWholeFile(document.fileURL().string(), base, nullptr) &&
      KWFileIdentity::of(status, base) == *read)
    splice = KWFontSplice::prepare(base, chosen);
  if (!splice)
    document.adoptWriteBuffer(std::move(base));
  return splice;
}

} // namespace

KWCommitKernwrightMainViewController::KWCommitKernwrightMainViewController(
    std::shared_ptr<KWRepositoryDifference> repositoryDifference,
    KWCommitKernwrightRepositoryOutlineViewController& repositoryOutlineViewController,
    KWCommitKernwrightCommitViewController& commitViewController)
    : repositoryDifference_(std::move(repositoryDifference)),
      repositoryOutline_(repositoryOutlineViewController), commit_(commitViewController) {
  repositoryOutline_.setDelegate(this);
  commit_.setRepositoryDifference(repositoryDifference_);
  // A failed commit leaves the merged HEAD document behind; the file is loaded afresh.
  commit_.setReloadComparison([this] { repositoryOutline_.selectionHasChanged(); });
  listenToDiscardsFrom(&repositoryOutline_);
}

KWCommitKernwrightMainViewController::~KWCommitKernwrightMainViewController() {
  notificationTokens_.clear();
  if (repositoryOutline_.delegate() == this)
    repositoryOutline_.setDelegate(nullptr);
}

void KWCommitKernwrightMainViewController::listenToDiscardsFrom(const void* sender) {
  // A null sender would mean every sender.
  if (!sender)
    return;
  // The token ends the registration with this controller, so the callback never sees it gone.
  notificationTokens_.push_back(KWNotificationCenter::defaultCenter().addObserver(
      KWCommitKernwrightRepositoryDifferenceDidChangeNotification, sender,
      [this](const KWNotification& notification) {
        handleRepositoryDifferenceDidChangeNotification(notification);
      }));
}

void KWCommitKernwrightMainViewController::setRepositoryURL(const std::filesystem::path& url) {
  commit_.setRepository(repositoryOutline_.repositoryForURL(url));
}

void KWCommitKernwrightMainViewController::repositoryOutlineViewControllerResetDocuments(
    KWCommitKernwrightRepositoryOutlineViewController&) {
  repositoryDifference_->setRepositoryDocument(nullptr, nullptr, std::nullopt);
  commit_.setCommitBase({});
}

std::optional<KWDifferenceList> KWCommitKernwrightMainViewController::loadedRepositoryDocument(
    KWCommitKernwrightRepositoryOutlineViewController& sender,
    std::shared_ptr<KWDocument> repositoryDocument, std::shared_ptr<KWDocument> workingCopyDocument,
    std::optional<KWDifferenceList> previousComparisonResults,
    const std::string& relativeFontPath) {
  std::optional<KWDifferenceList> results = repositoryDifference_->setRepositoryDocument(
      std::move(repositoryDocument), std::move(workingCopyDocument),
      std::move(previousComparisonResults));
  commit_.setRelativeFontPath(relativeFontPath);
  commit_.setCommitBase(sender.loadedCommitBase());
  return results;
}

bool KWCommitKernwrightMainViewController::undoDiscard() {
  const std::shared_ptr<KWRepository>& repository = commit_.repository();
  if (!repository)
    return false;
  KWError error;
  KWDiscardHistory history(repository->gitRepository());
  if (!history.undo(repository->fileURL(), 0, false, &error)) {
    if (alertPresenter_)
      alertPresenter_->presentError(error);
    return false;
  }
  repositoryOutline_.updateChangedFilesList();
  return true;
}

void KWCommitKernwrightMainViewController::handleRepositoryDifferenceDidChangeNotification(
    const KWNotification& notification) {
  // What the discard applied: everything for a whole file, else what its code said.
  std::optional<KWDifferenceList> discarded = repositoryDifference_->takeDiscardedNodes();
  const std::optional<KWDifferenceList>& before = repositoryDifference_->results();
  if (notification.sender == &repositoryOutline_)
    discarded = before;
  std::shared_ptr<KWDocument> workingCopy = repositoryDifference_->workingCopyDoc();
  // Nothing loaded means nothing was changed that could be saved.
  if (!workingCopy) {
    KWLog(
        "-[KWCommitKernwrightMainViewController handleRepositoryDifferenceDidChangeNotification:]",
        "No working copy to save");
    return;
  }
  // A failed discard changes nothing, in the file or in memory: the file is loaded afresh, so a
  // later save cannot write what the user was told did not happen.
  auto fail = [&](const KWError& error) {
    if (alertPresenter_)
      alertPresenter_->presentError(error);
    repositoryOutline_.selectionHasChanged();
  };
  // Whatever asked for the discard, the working copy of a conflicted file is written only by
  // resolving it.
  if (const std::shared_ptr<KWRepository>& repository = commit_.repository())
    if (std::optional<KWError> refusal =
            repository->conflictedPathRefusal(commit_.relativeFontPath(), "discard"))
      return fail(*refusal);
  // The version about to be overwritten is kept before the file is replaced, so the discard can
  // be undone. Keeping reads only the file and writes only the repository; hashing and
  // compressing a large font takes as long as checking the discard and making and writing the
  // new text beside the old, so it runs meanwhile, and only the replacing waits for it.
  KWDiscardKeeper keeper(commit_.repository().get(), workingCopy->fileURL(),
                         commit_.relativeFontPath(), before, discarded);
  const bool singleFile = workingCopy->fileType() == KWTypeKernwrightFile;
  KWError keepError;
  std::future<bool> keeping =
      std::async(std::launch::async, [&] { return keeper.keepBeforeWriting(&keepError); });
  std::optional<bool> kept;
  auto waitForKeeping = [&](KWError* refusal) {
    if (!kept)
      kept = keeping.get();
    if (!*kept && refusal)
      *refusal = keepError;
    return *kept;
  };
  // The text to write is read back and checked before anything is replaced: it must be a
  // readable font showing exactly the changes that were not discarded. A package is checked
  // through the same font as a single file's text. A refusal leaves nothing behind but the
  // kept objects, which no reference names.
  KWError error;
  std::optional<std::string> text;
  // A single file is written as the text it was read from with only the records the discarded
  // rows reach written anew, when that text is canonical.
  std::optional<KWFontSplice> splice =
      singleFile && before && discarded ? spliceOfFile(*workingCopy, *discarded) : std::nullopt;
  if (splice && !(text = splice->text(*workingCopy->font(), &error))) {
    waitForKeeping(nullptr);
    return fail(error);
  }
  if (splice && !KWFontSplice::isExact(*workingCopy->font(), *text)) {
    splice.reset();
    text.reset();
  }
  if (!text && singleFile) {
    text = workingCopy->singleFileText(&error);
  } else if (std::string canonical;
             !text && KWFontToJSON(*workingCopy->font(), canonical, &error)) {
    text = std::move(canonical);
  }
  if (!text) {
    waitForKeeping(nullptr);
    return fail(error);
  }
  // The spliced records must read back, and the font must differ from HEAD's in exactly the
  // rows that were not discarded; a text written whole is read back whole.
  std::optional<KWError> refusal;
  if (splice) {
    refusal = splice->readBack(*workingCopy->font(), *text, "discarded");
    if (!refusal)
      refusal = KWCheckAppliedRows(
          *before, discarded, repositoryDifference_->compareDocuments(*workingCopy->font(), true),
          "discarded");
  } else {
    refusal = KWCheckWrittenFont(
        *text, before.value_or(KWDifferenceList{}), before ? discarded : std::nullopt,
        [&](KWFont& written) {
          return before ? repositoryDifference_->compareDocuments(written, true)
                        : KWDifferenceList{};
        },
        "discarded");
  }
  if (refusal) {
    waitForKeeping(nullptr);
    return fail(*refusal);
  }
  // The entry is recorded once the new version is complete and before it replaces the file;
  // from there until the file is replaced, Ctrl+C waits, so the discard completes or changes
  // nothing.
  std::optional<KWSignalDeferral> deferral;
  auto recordFirst = [&](const auto& record, KWError* refusal) {
    if (!waitForKeeping(refusal))
      return false;
    KWTestStopPoint("discard-kept");
    deferral.emplace();
    if (!record(refusal))
      return false;
    KWTestStopPoint("discard-recorded");
    return true;
  };
  bool written = false;
  if (singleFile) {
    // The new bytes are hashed for the history while they are written.
    std::promise<std::string> hashing;
    std::shared_future<std::string> hashed = hashing.get_future().share();
    written =
        KWRunConcurrently(
            [&] {
              return workingCopy->writeSingleFileText(
                  workingCopy->fileURL(), *text, &error, [&](KWError* refusal) {
                    return recordFirst(
                        [&](KWError* e) { return keeper.recordBeforeReplacing(hashed.get(), e); },
                        refusal);
                  });
            },
            [&] {
              hashing.set_value(keeper.keeps() ? KWBlobIdForBytes(*text) : std::string());
              return true;
            })
            .first;
  } else {
    if (!waitForKeeping(&error))
      return fail(error);
    // Only the package files that change are written. Refused when another program saved the
    // package since it was read.
    written = workingCopy->fileType() == KWTypeKernwrightPackage
                  ? workingCopy->writePackageChanges(
                        workingCopy->fileURL(), &error,
                        [&](const std::vector<KWPackageFile>& version, KWError* refusal) {
                          return recordFirst(
                              [&](KWError* e) { return keeper.recordBeforeReplacing(version, e); },
                              refusal);
                        })
                  : workingCopy->writeToURL(
                        workingCopy->fileURL(), workingCopy->fileType(), &error,
                        [&](const std::filesystem::path& staged, KWError* refusal) {
                          return recordFirst(
                              [&](KWError* e) { return keeper.recordBeforeReplacing(staged, e); },
                              refusal);
                        });
    if (!written && error.domain.empty())
      kwSetError(&error, KWCommitErrorDomain, KWCommitErrorUnwritableType,
                 "The font cannot be written as " + workingCopy->fileType() + ".");
  }
  waitForKeeping(nullptr);
  if (!written)
    keeper.withdraw();
  deferral.reset();
  if (!written)
    return fail(error);
  KWTestStopPoint("discard-replaced");
  // A package written fresh (not over the one it was read from) is recorded only now.
  if (!keeper.recordAfterWriting(&error) && alertPresenter_)
    alertPresenter_->presentError(error);
  if (refreshesAfterDiscard_)
    repositoryOutline_.updateChangedFilesList();
}

} // namespace kw
