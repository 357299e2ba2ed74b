/*
 * Keeps the file's on-disk version in the discard history before a discard overwrites it, then
 * turns that kept commit into an entry naming the written version. The constructor decides whether
 * anything can be kept and captures the discarded rows' title paths. keepBeforeWriting stores the
 * commit; then either a recordBeforeReplacing (which withdraw can take back) or recordAfterWriting
 * completes the entry. commitSHA_ and recorded_ carry the state between these calls.
 */
#include "workflow/KWDiscardKeeper.h"

#include "repository/KWDiscardHistory.h"
#include "repository/KWRepository.h"
#include "workflow/KWDifferenceRows.h"

#include <algorithm>

namespace kw {

namespace {

// What the user discarded, as title paths; every root means the whole file.
std::vector<std::string> discardedRows(const std::optional<KWDifferenceList>& before,
                                       const std::optional<KWDifferenceList>& discarded) {
  // Without either tree nothing is named, and rows_ stays empty.
  if (!before || !discarded)
    return {};
  // Discarding exactly the whole tree is named as one row instead of every path in it.
  if (*before == *discarded)
    return {"all changes"};
  std::vector<std::string> paths;
  KWDifferenceRows rows(*before);
  // Each listed row of `before` whose node appears in `discarded` adds its title path, in listing
  // order.
  for (const KWDifferenceRow& row : rows.rows())
    if (std::find(discarded->begin(), discarded->end(), row.node) != discarded->end())
      paths.push_back(row.titlePath);
  return paths;
}

} // namespace

KWDiscardKeeper::KWDiscardKeeper(KWRepository* repository, const std::filesystem::path& file,
                                 const std::string& relativePath,
                                 const std::optional<KWDifferenceList>& before,
                                 const std::optional<KWDifferenceList>& discarded) {
  std::error_code ec;
  // If any of these fails, repository_ stays null: keeps() is false, and every later call returns
  // true without touching the history.
  if (!repository || relativePath.empty() || !std::filesystem::exists(file, ec))
    return;
  repository_ = repository;
  relativePath_ = relativePath;
  rows_ = discardedRows(before, discarded);
}

bool KWDiscardKeeper::keepBeforeWriting(KWError* error) {
  // Cleared first, so a failed keep leaves nothing for the record calls, which then return true.
  commitSHA_.reset();
  recorded_ = false;
  if (!repository_)
    return true;
  commitSHA_ = KWDiscardHistory(repository_->gitRepository())
                   .keepFromDisk(repository_->fileURL(), relativePath_, rows_, error);
  return commitSHA_.has_value();
}

bool KWDiscardKeeper::recordBeforeReplacing(const std::string& writtenId, KWError* error) {
  if (!commitSHA_)
    return true;
  // recorded_ tells recordAfterWriting and withdraw that the entry already exists.
  recorded_ = KWDiscardHistory(repository_->gitRepository())
                  .recordWithId(*commitSHA_, relativePath_, writtenId, error);
  return recorded_;
}

bool KWDiscardKeeper::recordBeforeReplacing(const std::filesystem::path& staged, KWError* error) {
  if (!commitSHA_)
    return true;
  std::optional<std::string> writtenId =
      KWVersionIdOnDisk(repository_->gitRepository(), staged, relativePath_, error);
  // A failed id lookup returns false and leaves recorded_ as it was.
  return writtenId && recordBeforeReplacing(*writtenId, error);
}

bool KWDiscardKeeper::recordBeforeReplacing(const std::vector<KWPackageFile>& version,
                                            KWError* error) {
  if (!commitSHA_)
    return true;
  std::optional<std::string> writtenId =
      KWVersionIdOfFiles(repository_->gitRepository(), relativePath_, version, error);
  return writtenId && recordBeforeReplacing(*writtenId, error);
}

void KWDiscardKeeper::withdraw() {
  // Only an entry this keeper recorded is forgotten. commitSHA_ is kept, so a later
  // recordAfterWriting records the entry afresh.
  if (recorded_ && commitSHA_)
    KWDiscardHistory(repository_->gitRepository()).forget(*commitSHA_);
  recorded_ = false;
}

bool KWDiscardKeeper::recordAfterWriting(KWError* error,
                                         const std::optional<std::string>& writtenBlobId) {
  if (!commitSHA_)
    return true;
  // The entry was recorded before replacing, so only the state is cleared and nothing is written
  // twice.
  if (recorded_) {
    commitSHA_.reset();
    recorded_ = false;
    return true;
  }
  KWDiscardHistory history(repository_->gitRepository());
  const bool ok =
      writtenBlobId
          ? history.recordWithId(*commitSHA_, relativePath_, *writtenBlobId, error)
          : history.recordFromDisk(*commitSHA_, repository_->fileURL(), relativePath_, error);
  // Cleared even on failure, so a repeated call returns true.
  commitSHA_.reset();
  return ok;
}

} // namespace kw
