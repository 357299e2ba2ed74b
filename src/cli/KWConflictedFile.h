#pragma once
// What `kwcommit conflicts` and `resolve` share: a path in the middle of a merge, its three
// versions as the index holds them, and the record the merge driver left for them.

#include "merge/KWMergeConflictRecord.h"
#include "repository/KWRepository.h"

#include <memory>
#include <string>

namespace kw {

struct KWConflictedFile {
  std::unique_ptr<KWRepository> repository;
  std::string gitFolder;
  std::string workingFile; // absolute
  KWMergeConflictRecord record;
};

// Throws when `argument` is not a path the merge left conflicted or has no record.
KWConflictedFile KWOpenConflictedFile(const std::string& argument);

// The bytes of a blob of the repository; throws when it cannot be read.
std::string KWBlobBytes(KWRepository& repository, const std::string& id);

} // namespace kw
