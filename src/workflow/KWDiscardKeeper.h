#pragma once
// The window's and the command line's discard keep the version they overwrite in the
// repository's discard history (KWDiscardHistory): kept before the file is written, recorded
// as an entry once the discard wrote it.

#include "base/KWError.h"
#include "difference/KWDifferenceBase.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kw {

class KWRepository;

class KWDiscardKeeper {
public:
  // Keeps the bytes of `file` (`relativePath` in `repository`) with the title paths of the
  // `discarded` nodes of the tree `before` (every file of a package folder). False when they
  // cannot be kept: then the discard must not write.
  bool keepBeforeWriting(KWRepository* repository, const std::filesystem::path& file,
                         const std::string& relativePath,
                         const std::optional<KWDifferenceList>& before,
                         const std::optional<KWDifferenceList>& discarded, KWError* error);
  // After the discard wrote the file: the kept version becomes the history's newest entry.
  bool recordAfterWriting(KWError* error);

private:
  KWRepository* repository_ = nullptr;
  std::string relativePath_;
  std::optional<std::string> commitSHA_;
};

} // namespace kw
