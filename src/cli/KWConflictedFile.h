#pragma once
// What `kwcommit conflicts` and `resolve` share: the conflicted font a command-line argument
// names, with the repository it lives in.

#include "merge/KWConflictedFont.h"
#include "repository/KWRepository.h"

#include <memory>
#include <string>

namespace kw {

struct KWConflictedFile : KWConflictedFont {
  std::unique_ptr<KWRepository> repository;
};

// Throws when `argument` is not a path the merge left conflicted or has no record.
KWConflictedFile KWOpenConflictedFile(const std::string& argument);

} // namespace kw
