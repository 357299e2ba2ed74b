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
  if (!before || !discarded)
    return {};
  if (*before == *discarded)
    return {"all changes"};
  std::vector<std::string> paths;
  KWDifferenceRows rows(*before);
  for (const KWDifferenceRow& row : rows.rows())
    if (std::find(discarded->begin(), discarded->end(), row.node) != discarded->end())
      paths.push_back(row.titlePath);
  return paths;
}

} // namespace

bool KWDiscardKeeper::keepBeforeWriting(KWRepository* repository, const std::filesystem::path& file,
                                        const std::string& relativePath,
                                        const std::optional<KWDifferenceList>& before,
                                        const std::optional<KWDifferenceList>& discarded,
                                        KWError* error) {
  commitSHA_.reset();
  std::error_code ec;
  if (!repository || relativePath.empty() || !std::filesystem::exists(file, ec))
    return true;
  repository_ = repository;
  relativePath_ = relativePath;
  commitSHA_ = KWDiscardHistory(repository->gitRepository())
                   .keepFromDisk(repository->fileURL(), relativePath,
                                 discardedRows(before, discarded), error);
  return commitSHA_.has_value();
}

bool KWDiscardKeeper::recordAfterWriting(KWError* error) {
  if (!commitSHA_)
    return true;
  const bool ok = KWDiscardHistory(repository_->gitRepository())
                      .recordFromDisk(*commitSHA_, repository_->fileURL(), relativePath_, error);
  commitSHA_.reset();
  return ok;
}

} // namespace kw
