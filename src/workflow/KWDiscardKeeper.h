#pragma once
// The window's and the command line's discard keep the version they overwrite in the
// repository's discard history (KWDiscardHistory): kept before the file is written, recorded
// as an entry once the discard wrote it.

#include "base/KWError.h"
#include "difference/KWDifferenceBase.h"
#include "model/format/KWFontPackage.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWRepository;

class KWDiscardKeeper {
public:
  // What will be kept: the bytes of `file` (`relativePath` in `repository`; every file of a
  // package folder) with the title paths of the `discarded` nodes of the tree `before`, read
  // from the tree here, on the caller's thread.
  KWDiscardKeeper(KWRepository* repository, const std::filesystem::path& file,
                  const std::string& relativePath, const std::optional<KWDifferenceList>& before,
                  const std::optional<KWDifferenceList>& discarded);
  // Keeps the file as it is on disk. False when it cannot be kept: then the discard must not
  // write. Touches only the file and the repository, never the fonts, so it may run on another
  // thread while they are checked and written.
  bool keepBeforeWriting(KWError* error);
  // Whether there is a version to keep (a file that exists, in a repository).
  bool keeps() const { return repository_ != nullptr; }
  // Whether a kept version waits to be recorded.
  bool hasKept() const { return commitSHA_.has_value(); }
  // Once the new version is complete beside the file and before it replaces it: the kept
  // version becomes the history's newest entry, naming what the discard writes (`writtenId`, or
  // the version at `staged`). Recording first means no moment leaves the file discarded without
  // its entry.
  bool recordBeforeReplacing(const std::string& writtenId, KWError* error);
  bool recordBeforeReplacing(const std::filesystem::path& staged, KWError* error);
  // The same for a package that will hold `version` (every file, relative to the package).
  bool recordBeforeReplacing(const std::vector<KWPackageFile>& version, KWError* error);
  // The file could not be replaced after all: the entry recorded for it is taken back.
  void withdraw();
  // After the discard wrote the file, when it was not recorded before: the kept version becomes
  // the history's newest entry. The written version is named by `writtenBlobId` when the caller
  // hashed the bytes it wrote, else read back from disk.
  bool recordAfterWriting(KWError* error, const std::optional<std::string>& writtenBlobId = {});

private:
  KWRepository* repository_ = nullptr;
  std::string relativePath_;
  std::vector<std::string> rows_;
  std::optional<std::string> commitSHA_;
  bool recorded_ = false;
};

} // namespace kw
