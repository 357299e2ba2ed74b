#pragma once
// The conflicts a structural merge left in one file, kept under the repository's Git folder
// (kernwright/conflicts/) so that `kwcommit conflicts` and `resolve` find them again. A record
// is keyed by the file's path and the blob ids of the three versions, as Git's index holds them
// during the merge: a new merge of other versions never meets an old record.

#include "base/KWError.h"
#include "merge/KWMergeFonts.h"
#include "repository/KWDiscardHistory.h" // KWBlobIdForBytes

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

struct KWMergeConflictRecord {
  std::string path;                     // relative to the working directory, "/"-separated
  std::string baseId, oursId, theirsId; // blob ids (hex)
  std::vector<KWMergeConflict> conflicts;
};

// Where the record of these versions lives under `gitFolder`.
std::string KWMergeConflictRecordFile(const std::string& gitFolder, const std::string& path,
                                      const std::string& baseId, const std::string& oursId,
                                      const std::string& theirsId);

std::string KWMergeConflictRecordText(const KWMergeConflictRecord& record);
std::optional<KWMergeConflictRecord> KWMergeConflictRecordFromText(std::string_view text,
                                                                   KWError* error);

// Writes the record (atomically); one without conflicts is removed instead. Records of other
// versions of the same path go: only the latest merge of a path can still be in progress.
bool KWStoreMergeConflictRecord(const std::string& gitFolder, const KWMergeConflictRecord& record,
                                KWError* error);
// None, without an error, when there is no record of these versions.
std::optional<KWMergeConflictRecord>
KWLoadMergeConflictRecord(const std::string& gitFolder, const std::string& path,
                          const std::string& baseId, const std::string& oursId,
                          const std::string& theirsId, KWError* error);

} // namespace kw
