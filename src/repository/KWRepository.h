#pragma once
// The application's handle on one Git repository: opens it from its working-copy folder, reads
// the HEAD version of a file, stages files or bytes, creates commits and lists what changed.
// Paths handed in are relative to fileURL() with "/" separators, as in Git trees.
//
// Failures return false / an empty result, fill the optional KWError (libgit2's own errors keep
// domain "libgit2", libgit2's code and message) and write one diagnostic line.

#include "base/KWError.h"
#include "repository/KWGitDelta.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct git_repository;

namespace kw {

// Errors this class reports itself (where libgit2 gave no error object to pass on).
inline constexpr const char* KWRepositoryErrorDomain = "KWRepositoryErrorDomain";
enum KWRepositoryErrorCode : long {
  KWRepositoryErrorNotABlob = 1,         // the HEAD entry is a folder (or a submodule)
  KWRepositoryErrorMissingIdentity = 2,  // no user.name / user.email to commit with
  KWRepositoryErrorCannotEmptyFolder = 3 // the folder for a new repository could not be emptied
};

struct KWGitSignature {
  std::string name;
  std::string email;
  std::int64_t time = 0; // seconds since the epoch
  int offsetMinutes = 0; // time zone offset
};

// A commit as a value: everything a caller needs without holding libgit2 objects.
struct KWGitCommit {
  std::string SHA; // 40 hexadecimal digits
  std::string treeSHA;
  std::vector<std::string> parentSHAs;
  std::string message; // exactly as stored
  KWGitSignature author;
  KWGitSignature committer;
};

struct KWGitRepositoryFree {
  void operator()(git_repository* repository) const;
};
using KWGitRepositoryPtr = std::unique_ptr<git_repository, KWGitRepositoryFree>;

class KWRepository {
public:
  // Opens the repository whose working directory is `url` (no search upwards).
  static std::unique_ptr<KWRepository> initRepoWithURL(const std::filesystem::path& url,
                                                       KWError* error = nullptr);
  // Empties `url` (creating it when missing) and initialises a new repository there.
  // An empty url is refused with a log line and no error.
  static std::unique_ptr<KWRepository>
  initEmptyRepositoryAtFileURL(const std::filesystem::path& url, KWError* error = nullptr);
  // As above, in the system temporary folder under `name` (a unique name when absent).
  static std::unique_ptr<KWRepository>
  initEmptyRepositoryInTemporaryDirectoryWithName(const std::optional<std::string>& name,
                                                  KWError* error = nullptr);
  // The libgit2 repository alone. Deletes everything inside `url` first.
  static KWGitRepositoryPtr emptyGitRepositoryAtFileURL(const std::filesystem::path& url,
                                                        KWError* error = nullptr);

  ~KWRepository();
  KWRepository(const KWRepository&) = delete;
  KWRepository& operator=(const KWRepository&) = delete;

  // The working directory, without a trailing separator.
  const std::filesystem::path& fileURL() const { return fileURL_; }
  git_repository* gitRepository() const { return repository_.get(); }

  // Deletes the whole working-directory folder, ".git" included.
  bool removeWithError(KWError* error = nullptr);

  // Hashes the working-copy file into the index and writes the index.
  bool stageFile(const std::string& path, KWError* error = nullptr);
  // Removes the path's index entry (for a file in HEAD that stages its deletion). The file must
  // still exist in the working copy.
  bool unstageFile(const std::string& path, KWError* error = nullptr);
  // Makes `data` the index content of `path` as a regular file; the working copy is not touched.
  bool stageData(std::string_view data, const std::string& path, KWError* error = nullptr);

  // Commits the whole index on the branch HEAD names (creating it when unborn), with the
  // message unchanged and the configured user as author and committer.
  std::optional<KWGitCommit> commitStagedChangesWithMessage(const std::string& message,
                                                            KWError* error = nullptr);
  std::optional<KWGitCommit> stageAndCommitFile(const std::string& path, const std::string& message,
                                                KWError* error = nullptr);
  std::optional<KWGitCommit> stageAndCommitData(std::string_view data, const std::string& path,
                                                const std::string& message,
                                                KWError* error = nullptr);

  // The bytes of `path` in the HEAD commit; none for a path missing in HEAD or naming a folder.
  std::optional<std::string> dataForHEADVersionOfFile(const std::string& path,
                                                      KWError* error = nullptr);
  std::optional<KWGitCommit> HEADCommitWithError(KWError* error = nullptr);
  // True for a repository (or branch) without any commit yet.
  bool isHEADUnborn() const;

  // Working directory against HEAD through the index, untracked files listed one by one (also
  // inside untracked folders), ignored files left out, renames detected (copies are not).
  // Deltas come in libgit2's order. A repository without commits is compared with an empty tree.
  std::optional<std::vector<KWGitDelta>> changeListing(KWError* error = nullptr) const;

  // Asks the desktop's file manager to open the working directory. False if it cannot be asked.
  bool showInFinder() const;

private:
  explicit KWRepository(KWGitRepositoryPtr repository);

  KWGitRepositoryPtr repository_;
  std::filesystem::path fileURL_;
};

} // namespace kw
