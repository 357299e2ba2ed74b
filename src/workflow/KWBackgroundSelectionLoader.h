#pragma once
// Reads both versions of a selected font file and compares them on one worker thread, then
// answers on the event loop's thread. Only the newest request counts: a request arriving while
// the worker is busy waits (replacing any request already waiting), and a finished job whose
// request was superseded, or whose item is no longer the outline's selection, is dropped.
//
// The worker shares nothing with the event loop's thread: it opens its own handle on the
// repository, loads fresh documents and builds a new difference tree (building one announces
// nothing). The tree is handed to the repository difference through fontComparison(), which
// answers a prepared tree for exactly the fonts it was computed from.

#include "repository/KWRepositoryDifference.h"
#include "workflow/KWSelectionLoading.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace kw {

class KWBackgroundSelectionLoader : public KWSelectionLoading {
public:
  // Runs a job on the event loop's thread (Qt: a queued call). It must be safe to call from the
  // worker thread.
  using Post = std::function<void(std::function<void()>)>;
  // Told when loading starts (with the file's relative path) and when it ends.
  using LoadingObserver = std::function<void(bool loading, const std::string& relativePath)>;

  explicit KWBackgroundSelectionLoader(Post post);
  // Waits for a running job; its answer is dropped.
  ~KWBackgroundSelectionLoader() override;
  KWBackgroundSelectionLoader(const KWBackgroundSelectionLoader&) = delete;
  KWBackgroundSelectionLoader& operator=(const KWBackgroundSelectionLoader&) = delete;

  void loadDocumentsForItem(KWCommitKernwrightRepositoryOutlineViewController& sender,
                            const KWRepositoryItemRef& item) override;

  // The comparison for the window's repository difference: the prepared tree when the fonts are
  // the ones the worker compared, otherwise a comparison made on the spot.
  KWRepositoryDifference::FontComparison fontComparison() const;

  void setLoadingObserver(LoadingObserver observer) { observer_ = std::move(observer); }
  bool isLoading() const { return running_ || waiting_.has_value(); }
  // Drops the waiting request and the answer of the running one.
  void cancel();

private:
  struct Request {
    uint64_t generation = 0;
    KWCommitKernwrightRepositoryOutlineViewController* sender = nullptr;
    KWRepositoryItemRef item;
    std::filesystem::path repositoryURL;
    std::string relativePath;
    std::string headPath; // a renamed file's HEAD version is under its old path
    bool hasHead = false;
  };
  struct Loaded;
  struct Prepared;

  void startWaiting();
  void finish(Request request, std::shared_ptr<Loaded> loaded);
  static std::shared_ptr<Loaded> load(const Request& request);

  Post post_;
  LoadingObserver observer_;
  std::thread worker_;
  bool running_ = false;
  std::optional<Request> waiting_;
  uint64_t generation_ = 0;
  std::shared_ptr<std::optional<Prepared>> prepared_;
  // Expires with the loader, so an answer posted after it is gone is dropped.
  std::shared_ptr<KWBackgroundSelectionLoader*> self_;
};

} // namespace kw
