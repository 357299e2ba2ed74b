#pragma once
// The application's handle on one Git repository: opens it from its working-copy folder, reads
// the HEAD version of a file, stages files or bytes, creates commits and lists what changed.
// Paths handed in are relative to fileURL() with "/" separators, as in Git trees.
//
// Failures return false / an empty result, fill the optional KWError (libgit2's own errors keep
// domain "libgit2", libgit2's code and message) and write one diagnostic line.

#include "base/KWError.h"
#include "repository/KWGitDelta.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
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
  KWRepositoryErrorNotABlob = 1,            // the HEAD entry is a folder (or a submodule)
  KWRepositoryErrorMissingIdentity = 2,     // no user.name / user.email to commit with
  KWRepositoryErrorCannotEmptyFolder = 3,   // the folder for a new repository could not be emptied
  KWRepositoryErrorOperationInProgress = 4, // a merge, rebase, cherry-pick... is unfinished
  KWRepositoryErrorUnmergedIndex = 5,       // the index holds conflicts
  KWRepositoryErrorHEADMoved = 6,           // HEAD is no longer the commit the bytes build on
  KWRepositoryErrorStagedChanges = 7,       // the index holds other work on the same path
  KWRepositoryErrorNothingToCommit = 8,     // the bytes equal the HEAD version
  KWRepositoryErrorHookFailed = 9,          // a pre-commit or commit-msg hook refused
  KWRepositoryErrorSigningFailed = 10,      // the commit should be signed and cannot be
  KWRepositoryErrorIndexChanged = 11,       // a hook or another program replaced our staged entry
  KWRepositoryErrorConflictedPath = 12      // the path itself has unmerged index entries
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

// A file's version in HEAD as Git would check it out (through the repository's filters), with
// what identifies it: the commit read, the path in it, its blob and mode.
struct KWHEADVersion {
  std::string commitSHA;
  std::string path;
  std::string blobSHA;
  std::uint32_t mode = 0;
  // With at least `spareCapacityFor(size)` bytes of capacity beyond its size: a parser's
  // padding, and room for a text written into the same memory later (a commit's merged font, a
  // discard's working copy) to be a little longer. Capacity never touched costs no memory.
  std::string data;
  static size_t spareCapacityFor(size_t size) { return std::max<size_t>(64, size / 8); }
};

// What a commit of bytes for one path builds on. The bytes were made from the version of
// `basePath` (the old path of a renamed file; `path` when empty) in `baseCommitSHA` (HEAD at the
// time of the call when empty); the commit is refused when HEAD is no longer that commit.
struct KWPackageScope;

struct KWFileCommitBase {
  std::string baseCommitSHA;
  std::string basePath;
  // The blob the bytes were made from: names that version without reading it again.
  std::string baseBlobSHA;
  // For a package compared by its differing glyph files alone: those files. The merged font
  // then holds only them, and a commit keeps HEAD's other entries.
  std::shared_ptr<const KWPackageScope> packageScope;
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
  // Opens the repository `url` belongs to, searching upwards from it as git does.
  static std::unique_ptr<KWRepository> discoverRepositoryFromURL(const std::filesystem::path& url,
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
  // Makes `data` (working-copy form) the index content of `path` as `git add` would: through
  // the repository's filters, keeping the mode of the existing entry (a regular file when
  // new). The working copy is not touched.
  bool stageData(std::string_view data, const std::string& path, KWError* error = nullptr);

  // Commits the whole index on the branch HEAD names (creating it when unborn), as `git commit`
  // does: refused during an unfinished merge, rebase, cherry-pick or revert, with conflicts or
  // without an identity; pre-commit, prepare-commit-msg and commit-msg hooks may refuse;
  // signed when commit.gpgsign asks for it; post-commit runs afterwards. The message is
  // committed unchanged unless a hook edits it.
  std::optional<KWGitCommit> commitStagedChangesWithMessage(const std::string& message,
                                                            KWError* error = nullptr);
  // Stage and commit as one step. Everything that can refuse is checked before the index is
  // touched, and a failure after staging puts the path's earlier index entry back.
  std::optional<KWGitCommit> stageAndCommitFile(const std::string& path, const std::string& message,
                                                KWError* error = nullptr);
  // Also refused when HEAD moved away from the base, when the index holds staged work on
  // `path` that differs from both the base version and `data`, and when `data` leaves the
  // path's HEAD version unchanged.
  std::optional<KWGitCommit> stageAndCommitData(std::string_view data, const std::string& path,
                                                const std::string& message,
                                                KWError* error = nullptr);
  // `beforeStaging`, when given, runs once the blob is stored and before the index is touched;
  // a refusal from it ends the commit there. A check of the bytes can so run while Git stores
  // them.
  std::optional<KWGitCommit>
  stageAndCommitData(std::string_view data, const std::string& path, const std::string& message,
                     const KWFileCommitBase& base, KWError* error = nullptr,
                     const std::function<std::optional<KWError>()>& beforeStaging = {});

  // Stages `data` for `path` exactly as stageAndCommitData would before committing, with the
  // same refusals (but no identity needed), and commits nothing: the index entry of `path`
  // takes the bytes, the working copy is not touched.
  bool stageDataOnBase(std::string_view data, const std::string& path, const KWFileCommitBase& base,
                       KWError* error = nullptr,
                       const std::function<std::optional<KWError>()>& beforeStaging = {});

  // Whether commits run the pre-commit and commit-msg hooks (`git commit --no-verify` turns
  // them off). On by default.
  void setVerifiesCommits(bool verifies) { verifiesCommits_ = verifies; }

  // Why a commit cannot be made right now (an unfinished operation, conflicts, no identity,
  // HEAD no longer the base commit of `path`); none when it can. Staging alone needs no
  // identity.
  std::optional<KWError> commitRefusal(const std::string& path = {},
                                       const KWFileCommitBase& base = {},
                                       bool needsIdentity = true) const;
  // Why `path` (a file, or a package folder with any file below it) cannot be committed,
  // staged or discarded (`action`): Git holds it unmerged, and only resolving it may write it.
  // None when it is not conflicted.
  std::optional<KWError> conflictedPathRefusal(const std::string& path,
                                               const std::string& action) const;
  // The paths a commit changed against its first parent, sorted.
  std::optional<std::vector<std::string>> pathsChangedByCommit(const std::string& commitSHA,
                                                               KWError* error = nullptr) const;
  // Paths whose index entry differs from HEAD (staged changes), sorted.
  std::optional<std::vector<std::string>> stagedPaths(KWError* error = nullptr) const;

  // The bytes of `path` in the HEAD commit; none for a path missing in HEAD or naming a folder.
  std::optional<std::string> dataForHEADVersionOfFile(const std::string& path,
                                                      KWError* error = nullptr);
  // The path's HEAD version as it would be checked out, and what identifies it.
  std::optional<KWHEADVersion> HEADVersionOfFile(const std::string& path, KWError* error = nullptr);
  std::optional<KWGitCommit> HEADCommitWithError(KWError* error = nullptr);
  // True for a repository (or branch) without any commit yet.
  bool isHEADUnborn() const;

  // Working directory against HEAD through the index, untracked files listed one by one (also
  // inside untracked folders), ignored files left out, renames detected (copies are not).
  // Deltas come in libgit2's order. A repository without commits is compared with an empty tree.
  // A changed `.kernwrightpackage` folder is one delta (its files' changes combined).
  std::optional<std::vector<KWGitDelta>> changeListing(KWError* error = nullptr) const;

  // The submodule `path` lies in (its folder), when it lies in one: its files belong to the
  // submodule's own repository.
  std::optional<std::string> submoduleContaining(const std::string& path) const;

  // Asks the desktop's file manager to open the working directory. False if it cannot be asked.
  bool showInFinder() const;

private:
  explicit KWRepository(KWGitRepositoryPtr repository);
  // Stages `data` and, with a message, commits it (an empty commit value when staging only).
  std::optional<KWGitCommit>
  stageAndMaybeCommit(std::string_view data, const std::string& path,
                      const std::optional<std::string>& message, const KWFileCommitBase& base,
                      KWError* error, const std::function<std::optional<KWError>()>& beforeStaging);

  KWGitRepositoryPtr repository_;
  bool verifiesCommits_ = true;
  std::filesystem::path fileURL_;
};

} // namespace kw
