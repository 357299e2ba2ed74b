/*
 * Loads both versions of a selected font file on a worker thread and hands the result back through
 * `post` on the event loop's thread. Each request gets a new generation number, so `finish` can
 * tell a superseded answer and drop it. At most one request runs and one waits; `finish` starts
 * the waiting one. A finished comparison is parked in `prepared_` only while the sender's
 * `didLoadDocuments` runs, so the closure from `fontComparison` can take it instead of comparing
 * again.
 */
#include "workflow/KWBackgroundSelectionLoader.h"

#include "base/KWConcurrently.h"
#include "difference/KWCompareFonts.h"
#include "documents/KWDocument.h"
#include "model/KWFont.h"
#include "repository/KWRepository.h"
#include "workflow/KWCarryMarks.h"
#include "workflow/KWCommitKernwrightRepositoryOutlineViewController.h"

namespace kw {

// What one worker run produces; `results` is set only when both documents loaded.
struct KWBackgroundSelectionLoader::Loaded {
  std::shared_ptr<KWDocument> workingCopy;
  std::shared_ptr<KWDocument> head;
  std::optional<KWError> workingCopyError;
  KWFileCommitBase commitBase;
  std::optional<KWDifferenceList> results;
};

// The tree together with the addresses of the fonts it was computed from; the pointers only
// identify those fonts and own nothing.
struct KWBackgroundSelectionLoader::Prepared {
  const KWFont* left = nullptr;
  const KWFont* right = nullptr;
  KWDifferenceList results;
};

// `prepared_` is shared so closures from `fontComparison` stay valid on their own; `self_` is what
// the worker's posted job checks through a weak copy.
KWBackgroundSelectionLoader::KWBackgroundSelectionLoader(Post post)
    : post_(std::move(post)), prepared_(std::make_shared<std::optional<Prepared>>()),
      self_(std::make_shared<KWBackgroundSelectionLoader*>(this)) {}

// Resetting `self_` first means a posted `finish` that runs after this point finds the weak
// pointer expired and does nothing.
KWBackgroundSelectionLoader::~KWBackgroundSelectionLoader() {
  self_.reset();
  if (worker_.joinable())
    worker_.join();
}

void KWBackgroundSelectionLoader::loadDocumentsForItem(
    KWCommitKernwrightRepositoryOutlineViewController& sender, const KWRepositoryItemRef& item) {
  Request request;
  // Bumping the generation makes any job already running stale once it finishes.
  request.generation = ++generation_;
  request.sender = &sender;
  request.item = item;
  request.repositoryURL = sender.repositoryURL();
  request.relativePath = item->path();
  request.headPath = item->oldPath().value_or(item->path());
  // An untracked file has no HEAD version to read.
  request.hasHead = item->deltaType() != KWGitDeltaUntracked;
  // Replaces any request already waiting; only the newest is kept.
  waiting_ = std::move(request);
  if (observer_)
    observer_(true, waiting_->relativePath);
  startWaiting();
}

void KWBackgroundSelectionLoader::cancel() {
  // The running job's answer becomes stale; when a job is running, its `finish` reports the end to
  // the observer instead.
  ++generation_;
  bool wasLoading = isLoading();
  waiting_.reset();
  if (wasLoading && !running_ && observer_)
    observer_(false, {});
}

void KWBackgroundSelectionLoader::startWaiting() {
  // Called again from `finish`, so a request waiting behind a running job starts then.
  if (running_ || !waiting_)
    return;
  // The previous thread has finished its work; it must be joined before `worker_` is assigned,
  // since assigning over a joinable thread terminates.
  if (worker_.joinable())
    worker_.join();
  Request request = std::move(*waiting_);
  waiting_.reset();
  running_ = true;
  std::weak_ptr<KWBackgroundSelectionLoader*> weakSelf = self_;
  worker_ = std::thread([post = post_, weakSelf, request = std::move(request)]() mutable {
    std::shared_ptr<Loaded> loaded = load(request);
    post([weakSelf, request = std::move(request), loaded = std::move(loaded)]() mutable {
      // Fails once the destructor has reset `self_`, so the answer is dropped.
      if (std::shared_ptr<KWBackgroundSelectionLoader*> self = weakSelf.lock())
        (*self)->finish(std::move(request), std::move(loaded));
    });
  });
}

std::shared_ptr<KWBackgroundSelectionLoader::Loaded>
KWBackgroundSelectionLoader::load(const Request& request) {
  using Outline = KWCommitKernwrightRepositoryOutlineViewController;
  auto loaded = std::make_shared<Loaded>();
  KWError error;
  std::optional<KWHEADVersion> headVersion;
  // The two versions share nothing; large fonts take a while each. The window's threads
  // allocate from heaps of their own, so both parses run at once here. Each thread also builds
  // its font's glyph lookups (the first lookup builds them all), which the comparison would
  // otherwise build one after the other.
  auto withLookups = [](std::shared_ptr<KWDocument> document) {
    if (document)
      if (std::shared_ptr<KWFont> font = document->font())
        font->glyphForName({});
    return document;
  };
  auto [workingCopy, head] = KWRunConcurrently(
      [&] {
        return withLookups(Outline::loadFont(request.repositoryURL / request.relativePath, &error));
      },
      [&]() -> std::shared_ptr<KWDocument> {
        if (!request.hasHead)
          return nullptr;
        // Its own handle: libgit2 objects are not shared between threads.
        std::unique_ptr<KWRepository> repository =
            KWRepository::initRepoWithURL(request.repositoryURL);
        // Without a repository handle `headVersion` stays empty and the HEAD side is null.
        if (repository)
          headVersion = Outline::readHEADVersion(*repository, request.headPath);
        return headVersion ? withLookups(Outline::HEADDocument(*headVersion, request.headPath))
                           : nullptr;
      });
  loaded->workingCopy = std::move(workingCopy);
  loaded->head = std::move(head);
  // The error is kept only when the working copy failed to load.
  if (!loaded->workingCopy)
    loaded->workingCopyError = error;
  // The commit base names the HEAD blob the comparison was made against.
  if (loaded->head && headVersion)
    loaded->commitBase =
        KWFileCommitBase{headVersion->commitSHA, request.headPath, headVersion->blobSHA};
  // No comparison unless both sides loaded; `results` then stays empty.
  if (loaded->workingCopy && loaded->head) {
    std::shared_ptr<KWFont> left = loaded->workingCopy->font();
    std::shared_ptr<KWFont> right = loaded->head->font();
    loaded->results = KWCompareFonts::compareFont(*left, *right, left->fontMasters(),
                                                  right->fontMasters(), nullptr);
  }
  return loaded;
}

void KWBackgroundSelectionLoader::finish(Request request, std::shared_ptr<Loaded> loaded) {
  running_ = false;
  // Both checks are needed: a newer request, or a selection changed without one, each make this
  // answer stale.
  const bool current =
      request.generation == generation_ && request.sender->selectedItem() == request.item;
  if (current) {
    // Marks are read here, on the thread where the user sets them.
    const auto& earlier = request.sender->previousComparisonResultsByRelativeFontPath();
    if (auto found = earlier.find(request.relativePath); found != earlier.end() && loaded->results)
      KWCarryMarksOfEveryRoot(found->second, *loaded->results);
    // Parked before `didLoadDocuments` so that the comparison it triggers can take this tree; the
    // documents keep the fonts alive meanwhile.
    if (loaded->results)
      *prepared_ = Prepared{loaded->workingCopy->font().get(), loaded->head->font().get(),
                            std::move(*loaded->results)};
    request.sender->didLoadDocuments(request.item, loaded->workingCopy, loaded->head,
                                     loaded->workingCopyError, loaded->commitBase);
    // Unused when the comparison was not asked for (no delegate).
    prepared_->reset();
  }
  // Stale answers still reach here, so a waiting request starts and the observer hears the end
  // either way.
  if (waiting_) {
    startWaiting();
  } else if (observer_) {
    observer_(false, request.relativePath);
  }
}

KWRepositoryDifference::FontComparison KWBackgroundSelectionLoader::fontComparison() const {
  // Captures the shared `prepared_` rather than `this`.
  return [prepared = prepared_](KWFont& left, KWFont& right,
                                const KWRepositoryDifference::MasterList& leftMasters,
                                const KWRepositoryDifference::MasterList& rightMasters) {
    // Fonts are matched by address. The tree is moved out and the slot cleared, so a second
    // comparison of the same fonts is computed afresh.
    if (*prepared && (*prepared)->left == &left && (*prepared)->right == &right) {
      KWDifferenceList results = std::move((*prepared)->results);
      prepared->reset();
      return results;
    }
    return KWCompareFonts::compareFont(left, right, leftMasters, rightMasters, nullptr);
  };
}

} // namespace kw
