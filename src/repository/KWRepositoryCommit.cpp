// Committing: the checks `git commit` makes before it touches anything, staging one path's
// bytes without losing earlier staged work, hooks, signing, and putting the index back when a
// commit fails after staging.

#include "base/KWLog.h"
#include "base/KWTestStopPoint.h"
#include "model/format/KWAtomicFile.h"
#include "repository/KWCommitSigning.h"
#include "repository/KWGitHooks.h"
#include "repository/KWIndexLock.h"
#include "repository/KWRepository.h"
#include "repository/KWRepositorySupport.h"

#include <cstring>
#include <fstream>
#include <git2.h>
#include <iterator>
#include <set>
#include <sys/stat.h>

namespace kw {
namespace fs = std::filesystem;
using namespace detail;

namespace {

constexpr const char* kCommitOperation = "-[KWRepository commitStagedChangesWithMessage:error:]";
constexpr const char* kStageDataOperation = "-[KWRepository stageData:forFile:error:]";

std::optional<KWError> operationInProgress(git_repository* repository) {
  struct Operation {
    const char* name;
    const char* resolve;
  };
  std::optional<Operation> operation;
  switch (git_repository_state(repository)) {
  case GIT_REPOSITORY_STATE_MERGE:
    operation = Operation{"A merge", "Conclude it with 'git commit' or abort it with 'git merge "
                                     "--abort' first."};
    break;
  case GIT_REPOSITORY_STATE_REVERT:
  case GIT_REPOSITORY_STATE_REVERT_SEQUENCE:
    operation = Operation{"A revert", "Continue it with 'git revert --continue' or abort it with "
                                      "'git revert --abort' first."};
    break;
  case GIT_REPOSITORY_STATE_CHERRYPICK:
  case GIT_REPOSITORY_STATE_CHERRYPICK_SEQUENCE:
    operation = Operation{"A cherry-pick", "Continue it with 'git cherry-pick --continue' or abort "
                                           "it with 'git cherry-pick --abort' first."};
    break;
  case GIT_REPOSITORY_STATE_REBASE:
  case GIT_REPOSITORY_STATE_REBASE_INTERACTIVE:
  case GIT_REPOSITORY_STATE_REBASE_MERGE:
    operation = Operation{"A rebase", "Continue it with 'git rebase --continue' or abort it with "
                                      "'git rebase --abort' first."};
    break;
  case GIT_REPOSITORY_STATE_APPLY_MAILBOX:
  case GIT_REPOSITORY_STATE_APPLY_MAILBOX_OR_REBASE:
    operation = Operation{"Applying patches with 'git am'",
                          "Continue with 'git am --continue' or abort with 'git am --abort' "
                          "first."};
    break;
  default: // a bisection leaves commits possible, as git does
    break;
  }
  if (!operation)
    return std::nullopt;
  KWError error;
  kwSetError(&error, KWRepositoryErrorDomain, KWRepositoryErrorOperationInProgress,
             std::string("Cannot commit: ") + operation->name + " is in progress.",
             operation->resolve);
  return error;
}

struct TreeEntry {
  git_oid id;
  std::uint32_t mode = 0;
};

std::optional<TreeEntry> treeEntry(git_commit* commit, const std::string& path) {
  if (!commit)
    return std::nullopt;
  git_tree* tree = nullptr;
  if (git_commit_tree(&tree, commit) < 0)
    return std::nullopt;
  KWGitTreeHandle treeHandle(tree);
  git_tree_entry* entry = nullptr;
  if (git_tree_entry_bypath(&entry, tree, path.c_str()) < 0) {
    git_error_clear();
    return std::nullopt;
  }
  KWGitTreeEntryHandle entryHandle(entry);
  return TreeEntry{*git_tree_entry_id(entry),
                   static_cast<std::uint32_t>(git_tree_entry_filemode(entry))};
}

// A copy of a path's index entry (or of its absence), to put back after a failed commit.
struct EntrySnapshot {
  std::string path;
  bool present = false;
  git_index_entry entry{};
};

EntrySnapshot snapshotEntry(git_index* index, const std::string& path) {
  EntrySnapshot snapshot;
  snapshot.path = path;
  if (const git_index_entry* entry = git_index_get_bypath(index, path.c_str(), 0)) {
    snapshot.present = true;
    snapshot.entry = *entry;
  }
  return snapshot;
}

// Puts the earlier entry back, but only while the index is exactly as we last saw it, compared
// under the index lock: whatever a hook or another program staged since is theirs to keep, and
// an older entry put back over a commit made meanwhile would revert it at the next commit.
void restoreEntries(git_repository* repository, const std::vector<EntrySnapshot>& snapshots,
                    const std::string& lastSeenStamp) {
  static constexpr const char* kOperation = "-[KWRepository restoreIndexEntry]";
  KWError error;
  std::optional<KWIndexLock> lock = KWIndexLock::acquire(repository, &error);
  if (!lock) {
    KWLog(kOperation, "Failed to lock the index: " + error.message());
    return;
  }
  std::string paths;
  for (const EntrySnapshot& snapshot : snapshots)
    paths += (paths.empty() ? "" : ", ") + snapshot.path;
  if (lock->stampWhenLocked() != lastSeenStamp) {
    KWLog(kOperation, "The index was changed by another program meanwhile; the entries of " +
                          paths + " stay as they are");
    return;
  }
  int rc = 0;
  for (const EntrySnapshot& snapshot : snapshots) {
    git_index_entry entry = snapshot.entry;
    entry.path = snapshot.path.c_str();
    rc = snapshot.present ? git_index_add(lock->index(), &entry)
                          : git_index_remove_bypath(lock->index(), snapshot.path.c_str());
    if (rc < 0)
      break;
  }
  if (rc < 0) {
    setGitError(&error, rc);
  } else if (lock->write(&error)) {
    return;
  }
  KWLog(kOperation, "Failed to restore the index entries of " + paths + ": " + error.message());
}

KWError headMovedError(const std::string& path, const std::string& fromSHA,
                       const std::string& toSHA, const char* outcome = "committed");

std::string shortSHA(const std::string& sha) {
  return sha.substr(0, 7);
}

KWError headMovedError(const std::string& path, const std::string& fromSHA,
                       const std::string& toSHA, const char* outcome) {
  KWError error;
  kwSetError(&error, KWRepositoryErrorDomain, KWRepositoryErrorHEADMoved,
             "HEAD has moved since " +
                 (path.empty() ? std::string("the commit began") : "'" + path + "' was compared") +
                 " (from " + (fromSHA.empty() ? std::string("no commit") : shortSHA(fromSHA)) +
                 " to " + (toSHA.empty() ? std::string("no commit") : shortSHA(toSHA)) +
                 "); nothing was " + outcome + ".",
             "Compare the file again and choose the changes anew.");
  return error;
}

std::string currentHeadSHA(git_repository* repository) {
  git_oid id;
  if (git_reference_name_to_id(&id, repository, "HEAD") < 0) {
    git_error_clear();
    return "";
  }
  return oidString(&id);
}

std::string hookOutput(const KWChildProcessResult& result) {
  std::string output = result.output + result.errors;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
    output.pop_back();
  return output;
}

bool hookRefused(const KWGitHooks& hooks, const std::string& name,
                 const std::vector<std::string>& arguments, KWError* error) {
  std::optional<KWChildProcessResult> result = hooks.run(name, arguments);
  if (!result || (result->started && result->status == 0))
    return false;
  std::string reason = hookOutput(*result);
  if (!result->started)
    reason = "The hook could not be run.";
  kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorHookFailed,
             "The " + name + " hook refused the commit; nothing was committed.", reason);
  return true;
}

std::string reflogMessage(const std::string& message, bool initial) {
  std::string subject = message.substr(0, message.find('\n'));
  return std::string(initial ? "commit (initial): " : "commit: ") + subject;
}

// Creates a signed commit and moves the branch HEAD names to it, but only while its tip is
// still `parent` (as libgit2 does for unsigned commits).
int createSignedCommit(git_oid* id, git_repository* repository, const KWCommitSigner& signer,
                       const git_signature* signature, const std::string& message,
                       const git_tree* tree, const git_commit* parent, KWError* error) {
  const git_commit* parents[] = {parent};
  git_buf buffer = GIT_BUF_INIT;
  int rc = git_commit_create_buffer(&buffer, repository, signature, signature, nullptr,
                                    message.c_str(), tree, parent ? 1 : 0, parents);
  if (rc < 0) {
    setGitError(error, rc);
    return rc;
  }
  std::string payload(buffer.ptr, buffer.size);
  git_buf_dispose(&buffer);
  std::optional<std::string> signed_ = signer.sign(payload, error);
  if (!signed_)
    return -1;
  // libgit2 continues the header after every line break; a final one would add an empty line.
  while (!signed_->empty() && (signed_->back() == '\n' || signed_->back() == '\r'))
    signed_->pop_back();
  if (rc = git_commit_create_with_signature(id, repository, payload.c_str(), signed_->c_str(),
                                            "gpgsig");
      rc < 0) {
    setGitError(error, rc);
    return rc;
  }
  std::string target = "HEAD";
  git_reference* head = nullptr;
  if (git_reference_lookup(&head, repository, "HEAD") == 0) {
    if (git_reference_type(head) == GIT_REFERENCE_SYMBOLIC)
      target = git_reference_symbolic_target(head);
    git_reference_free(head);
  }
  git_reference* updated = nullptr;
  rc = git_reference_create_matching(&updated, repository, target.c_str(), id, parent ? 1 : 0,
                                     parent ? git_commit_id(parent) : nullptr,
                                     reflogMessage(message, !parent).c_str());
  if (rc < 0) {
    setGitError(error, rc);
    return rc;
  }
  git_reference_free(updated);
  return 0;
}

// The entry a commit of chosen changes staged, which the commit must carry as it is.
struct StagedEntry {
  std::string path;
  git_oid id;
  std::string lastSeenStamp; // the index as we last saw it, for putting the entry back
};

// The index written as a tree once every entry's object is known to exist, as Git checks before
// writing a tree. libgit2's own check reads each object's header, which for a packed delta
// inflates its chain: seconds for a package of tens of thousands of glyph files, where asking
// the object database whether the object is there costs a lookup.
int writeTreeOfIndex(git_oid* treeId, git_repository* repository, git_index* index) {
  git_odb* odb = nullptr;
  if (int rc = git_repository_odb(&odb, repository); rc < 0)
    return rc;
  KWGitHandle<git_odb, git_odb_free> odbHandle(odb);
  for (size_t i = 0, n = git_index_entrycount(index); i < n; ++i) {
    const git_index_entry* entry = git_index_get_byindex(index, i);
    // A submodule's commit lives in another repository; a conflict or a missing object is left
    // to libgit2's own checks, which refuse it with their message.
    if (entry->mode == GIT_FILEMODE_COMMIT)
      continue;
    if (git_index_entry_stage(entry) != 0 || !git_odb_exists(odb, &entry->id))
      return git_index_write_tree(treeId, index);
  }
  git_libgit2_opts(GIT_OPT_ENABLE_STRICT_OBJECT_CREATION, 0);
  const int rc = git_index_write_tree(treeId, index);
  git_libgit2_opts(GIT_OPT_ENABLE_STRICT_OBJECT_CREATION, 1);
  return rc;
}

// Commits the index as it is on disk on `parent` (none for a first commit), running the hooks
// and signing as `git commit` does; without `verify` the pre-commit and commit-msg hooks are
// skipped, as by `git commit --no-verify`.
std::optional<KWGitCommit> commitIndex(git_repository* repository, const std::string& message,
                                       git_commit* parent, bool verify, KWError* error,
                                       StagedEntry* staged = nullptr) {
  KWError local;
  auto fail = [&](const std::string& what) -> std::optional<KWGitCommit> {
    KWLog(kCommitOperation, what + ": " + local.message());
    deliver(local, error);
    return std::nullopt;
  };
  auto gitFail = [&](int rc, const std::string& what) {
    setGitError(&local, rc);
    return fail(what);
  };
  // Another commit that moved the branch meanwhile wins; ours is refused in plain words.
  auto headMoved = [&] {
    git_error_clear();
    return headMovedError(staged ? staged->path : std::string(),
                          parent ? oidString(git_commit_id(parent)) : std::string(),
                          currentHeadSHA(repository));
  };
  KWGitHooks hooks(repository);
  if (verify && hookRefused(hooks, "pre-commit", {}, &local))
    return fail("Failed to create commit");

  // Read after the pre-commit hook, which may have staged changes of its own.
  const std::string stampAfterHooks = staged ? KWIndexLock::stampOf(repository) : std::string();
  auto index = loadIndex(repository, &local);
  if (!index)
    return fail("Failed to get repository index");
  // A hook that stages whole files (a formatter running `git add`), or another program, may have
  // replaced the chosen changes with the whole working-copy file: committing that would carry
  // every unticked change.
  if (staged) {
    const git_index_entry* entry = git_index_get_bypath(index.get(), staged->path.c_str(), 0);
    staged->lastSeenStamp = stampAfterHooks;
    if (!entry || !git_oid_equal(&entry->id, &staged->id)) {
      kwSetError(&local, KWRepositoryErrorDomain, KWRepositoryErrorIndexChanged,
                 "'" + staged->path +
                     "' was replaced in the index during the commit, by the pre-commit hook or "
                     "another program; nothing was committed.",
                 "Its index entry is put back as it was and the working copy is untouched. A "
                 "hook that runs 'git add' on whole files would commit every change in them; "
                 "let it leave " +
                     staged->path + " alone, or commit with git.");
      return fail("Failed to create commit");
    }
  }
  git_oid treeId;
  if (int rc = writeTreeOfIndex(&treeId, repository, index.get()); rc < 0)
    return gitFail(rc, "Failed to write index as tree");
  git_tree* tree = nullptr;
  if (int rc = git_tree_lookup(&tree, repository, &treeId); rc < 0)
    return gitFail(rc, "Failed to write index as tree");
  KWGitTreeHandle treeHandle(tree);

  // The message hooks get it in COMMIT_EDITMSG, as from git, and may edit it there.
  std::string finalMessage = message;
  if (hooks.path("prepare-commit-msg") || (verify && hooks.path("commit-msg"))) {
    fs::path file = fs::path(git_repository_path(repository)) / "COMMIT_EDITMSG";
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << message;
      if (!out) {
        kwSetPOSIXError(&local, errno ? errno : EIO, file.string());
        return fail("Failed to create commit");
      }
    }
    if (hookRefused(hooks, "prepare-commit-msg", {file.string(), "message"}, &local) ||
        (verify && hookRefused(hooks, "commit-msg", {file.string()}, &local)))
      return fail("Failed to create commit");
    std::ifstream in(file, std::ios::binary);
    finalMessage.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  auto signature = defaultSignature(repository, &local);
  if (!signature)
    return fail("Failed to create commit");
  std::optional<KWCommitSigner> signer;
  {
    git_config* config = nullptr;
    if (int rc = git_repository_config_snapshot(&config, repository); rc < 0)
      return gitFail(rc, "Failed to create commit");
    KWGitConfigHandle configHandle(config);
    signer = KWCommitSigner::fromConfig(config, std::string(signature->name) + " <" +
                                                    signature->email + ">");
  }

  git_oid commitId;
  if (signer) {
    if (int rc = createSignedCommit(&commitId, repository, *signer, signature.get(), finalMessage,
                                    tree, parent, &local);
        rc < 0) {
      if (rc == GIT_EMODIFIED)
        local = headMoved();
      return fail("Failed to create commit");
    }
  } else {
    const git_commit* parents[] = {parent};
    // libgit2 moves HEAD's branch only while its tip is still `parent`, so a commit made
    // meanwhile by another program is never dropped from the branch.
    if (int rc = git_commit_create(&commitId, repository, "HEAD", signature.get(), signature.get(),
                                   nullptr, finalMessage.c_str(), tree, parent ? 1 : 0, parents);
        rc < 0) {
      if (rc != GIT_EMODIFIED)
        return gitFail(rc, "Failed to create commit");
      local = headMoved();
      return fail("Failed to create commit");
    }
  }
  KWTestStopPoint("commit-created");
  git_commit* commit = nullptr;
  if (int rc = git_commit_lookup(&commit, repository, &commitId); rc < 0)
    return gitFail(rc, "Failed to create commit");
  KWGitCommitHandle commitHandle(commit);

  // As with git, post-commit cannot undo the commit; its output is only logged.
  if (auto result = hooks.run("post-commit", {}); result && !hookOutput(*result).empty())
    KWLog(kCommitOperation, "post-commit: " + hookOutput(*result));
  return commitValue(commit);
}

// HEAD's commit, or none (without an error) when HEAD is unborn.
bool currentParent(git_repository* repository, KWGitCommitHandle& parent, KWError* error) {
  if (git_repository_head_unborn(repository) == 1)
    return true;
  parent = headCommit(repository, error);
  return parent != nullptr;
}

} // namespace

std::optional<KWError> KWRepository::conflictedPathRefusal(const std::string& path,
                                                           const std::string& action) const {
  if (path.empty())
    return std::nullopt;
  auto index = loadIndex(repository_.get(), nullptr);
  if (!index || !git_index_has_conflicts(index.get()))
    return std::nullopt;
  bool conflicted = false;
  git_index_conflict_iterator* iterator = nullptr;
  if (git_index_conflict_iterator_new(&iterator, index.get()) < 0)
    return std::nullopt;
  const git_index_entry *ancestor = nullptr, *ours = nullptr, *theirs = nullptr;
  while (!conflicted && git_index_conflict_next(&ancestor, &ours, &theirs, iterator) == 0) {
    const git_index_entry* any = ours ? ours : theirs ? theirs : ancestor;
    const std::string entryPath = any && any->path ? any->path : "";
    conflicted = entryPath == path ||
                 (entryPath.size() > path.size() && entryPath.compare(0, path.size(), path) == 0 &&
                  entryPath[path.size()] == '/');
  }
  git_index_conflict_iterator_free(iterator);
  if (!conflicted)
    return std::nullopt;
  KWError error;
  kwSetError(&error, KWRepositoryErrorDomain, KWRepositoryErrorConflictedPath,
             "Cannot " + action + ": '" + path + "' has unresolved merge conflicts.",
             "Settle them with 'kwcommit resolve " + path +
                 "' or in the window's Conflicts pane, then mark the file resolved with 'git add " +
                 path + "'.");
  return error;
}

std::optional<KWError> KWRepository::commitRefusal(const std::string& path,
                                                   const KWFileCommitBase& base,
                                                   bool needsIdentity) const {
  std::optional<KWError> conflicted =
      conflictedPathRefusal(path, needsIdentity ? "commit" : "stage");
  if (std::optional<KWError> inProgress = operationInProgress(repository_.get())) {
    // The unfinished operation stays the reason; for the conflicted file itself, how to settle
    // it comes first.
    if (conflicted)
      inProgress->failureReason = "'" + path + "' has unresolved merge conflicts. " +
                                  conflicted->failureReason + " " + inProgress->failureReason;
    return inProgress;
  }
  if (conflicted)
    return conflicted;
  KWError error;
  // Bytes made from the base would undo, on any other commit, whatever that commit changed.
  if (!base.baseCommitSHA.empty()) {
    KWGitCommitHandle parent;
    if (!currentParent(repository_.get(), parent, &error))
      return error;
    const std::string headSHA = parent ? oidString(git_commit_id(parent.get())) : "";
    if (headSHA != base.baseCommitSHA) {
      return headMovedError(path, base.baseCommitSHA, headSHA,
                            needsIdentity ? "committed" : "staged");
    }
  }
  auto index = loadIndex(repository_.get(), &error);
  if (!index)
    return error;
  if (git_index_has_conflicts(index.get())) {
    kwSetError(&error, KWRepositoryErrorDomain, KWRepositoryErrorUnmergedIndex,
               "Cannot commit: the index has unmerged paths.",
               "Resolve the conflicts and mark them with 'git add' first.");
    return error;
  }
  if (needsIdentity && !defaultSignature(repository_.get(), &error))
    return error;
  return std::nullopt;
}

std::optional<KWGitCommit> KWRepository::commitStagedChangesWithMessage(const std::string& message,
                                                                        KWError* error) {
  if (std::optional<KWError> refusal = commitRefusal()) {
    KWLog(kCommitOperation, "Failed to create commit: " + refusal->message());
    deliver(*refusal, error);
    return std::nullopt;
  }
  KWGitCommitHandle parent;
  if (!currentParent(repository_.get(), parent, error))
    return std::nullopt;
  return commitIndex(repository_.get(), message, parent.get(), verifiesCommits_, error);
}

std::optional<KWGitCommit> KWRepository::stageAndCommitFile(const std::string& path,
                                                            const std::string& message,
                                                            KWError* error) {
  if (std::optional<KWError> refusal = commitRefusal()) {
    KWLog(kCommitOperation, "Failed to create commit: " + refusal->message());
    deliver(*refusal, error);
    return std::nullopt;
  }
  KWGitCommitHandle parent;
  if (!currentParent(repository_.get(), parent, error))
    return std::nullopt;
  EntrySnapshot before;
  if (auto index = loadIndex(repository_.get(), error))
    before = snapshotEntry(index.get(), path);
  else
    return std::nullopt;
  if (!stageFile(path, error))
    return std::nullopt;
  const std::string stamp = KWIndexLock::stampOf(repository_.get());
  std::optional<KWGitCommit> commit =
      commitIndex(repository_.get(), message, parent.get(), verifiesCommits_, error);
  if (!commit)
    restoreEntries(repository_.get(), {before}, stamp);
  return commit;
}

std::optional<KWGitCommit> KWRepository::stageAndCommitData(std::string_view data,
                                                            const std::string& path,
                                                            const std::string& message,
                                                            KWError* error) {
  return stageAndCommitData(data, path, message, KWFileCommitBase{}, error);
}

std::optional<KWGitCommit>
KWRepository::stageAndCommitData(std::string_view data, const std::string& path,
                                 const std::string& message, const KWFileCommitBase& base,
                                 KWError* error,
                                 const std::function<std::optional<KWError>()>& beforeStaging) {
  return stageAndMaybeCommit(data, path, message, base, error, beforeStaging);
}

bool KWRepository::stageDataOnBase(std::string_view data, const std::string& path,
                                   const KWFileCommitBase& base, KWError* error,
                                   const std::function<std::optional<KWError>()>& beforeStaging) {
  return stageAndMaybeCommit(data, path, std::nullopt, base, error, beforeStaging).has_value();
}

std::optional<KWGitCommit>
KWRepository::stageAndMaybeCommit(std::string_view data, const std::string& path,
                                  const std::optional<std::string>& message,
                                  const KWFileCommitBase& base, KWError* error,
                                  const std::function<std::optional<KWError>()>& beforeStaging) {
  git_repository* repository = repository_.get();
  KWError local;
  const std::string nothing = message ? "nothing was committed" : "nothing was staged";
  auto refuse = [&](const KWError& refusal) -> std::optional<KWGitCommit> {
    KWLog(kCommitOperation, "Failed to create commit: " + refusal.message());
    deliver(refusal, error);
    return std::nullopt;
  };
  if (std::optional<KWError> refusal = commitRefusal(path, base, /*needsIdentity=*/bool(message)))
    return refuse(*refusal);
  // The parent is the base itself: libgit2 refuses to move a branch whose tip changed since.
  KWGitCommitHandle parent;
  if (!currentParent(repository, parent, error))
    return std::nullopt;
  if (!base.baseCommitSHA.empty() &&
      (!parent || oidString(git_commit_id(parent.get())) != base.baseCommitSHA)) {
    if (std::optional<KWError> refusal = commitRefusal(path, base, bool(message)))
      return refuse(*refusal);
  }

  const std::string basePath = base.basePath.empty() ? path : base.basePath;
  std::optional<TreeEntry> headEntry = treeEntry(parent.get(), path);
  std::optional<TreeEntry> baseEntry = treeEntry(parent.get(), basePath);

  git_oid id;
  std::size_t storedSize = 0;
  if (!writeBlobForPath(repository, path, data, id, storedSize, &local)) {
    KWLog(kStageDataOperation, "Failed to add data to index: " + local.message());
    deliver(local, error);
    return std::nullopt;
  }
  // A refusal here leaves only an unreferenced object, as `git add` then `git reset` would.
  if (beforeStaging)
    if (std::optional<KWError> refusal = beforeStaging())
      return refuse(*refusal);

  // From reading the index to writing it back nobody else changes it, and HEAD is checked
  // again under the lock: another commit that got there first wins, and ours is refused rather
  // than staged on top of a HEAD it was not made from.
  std::optional<KWIndexLock> lock = KWIndexLock::acquire(repository, &local);
  if (!lock)
    return refuse(local);
  git_index* index = lock->index();
  const std::string parentSHA = parent ? oidString(git_commit_id(parent.get())) : std::string();
  if (const std::string headSHA = currentHeadSHA(repository); headSHA != parentSHA)
    return refuse(headMovedError(path, parentSHA, headSHA));
  EntrySnapshot before = snapshotEntry(index, path);
  std::uint32_t mode = GIT_FILEMODE_BLOB;
  if (before.present)
    mode = entryModeFor(index, path);
  else if (baseEntry && baseEntry->mode == GIT_FILEMODE_BLOB_EXECUTABLE)
    mode = GIT_FILEMODE_BLOB_EXECUTABLE;

  // Work staged earlier on this path is neither HEAD's version nor ours: replacing it would
  // drop it.
  auto same = [](const git_oid& a, const git_oid& b) { return git_oid_equal(&a, &b) != 0; };
  const bool indexHoldsKnownVersion =
      before.present
          ? (headEntry && same(before.entry.id, headEntry->id)) ||
                (baseEntry && same(before.entry.id, baseEntry->id)) || same(before.entry.id, id)
          : !headEntry;
  if (!indexHoldsKnownVersion) {
    kwSetError(&local, KWRepositoryErrorDomain, KWRepositoryErrorStagedChanges,
               "'" + path +
                   "' has staged changes that differ from both HEAD and the chosen "
                   "changes; " +
                   nothing + ".",
               "Commit them with git first, or unstage them (git restore --staged " + path +
                   ") to keep them only in the working copy.");
    return refuse(local);
  }
  if (headEntry && same(headEntry->id, id) && headEntry->mode == mode) {
    kwSetError(&local, KWRepositoryErrorDomain, KWRepositoryErrorNothingToCommit,
               "The chosen changes leave '" + path + "' as it is in HEAD; there is nothing to " +
                   (message ? "commit." : "stage."));
    return refuse(local);
  }

  // Stage.
  auto stageFailure = [&](const std::string& what) -> std::optional<KWGitCommit> {
    KWLog(kStageDataOperation, what + ": " + local.message());
    deliver(local, error);
    return std::nullopt;
  };
  git_index_entry entry;
  std::memset(&entry, 0, sizeof entry);
  entry.path = path.c_str();
  entry.mode = mode;
  entry.id = id;
  recordStatLikeGitAdd(entry, fileURL_ / path, data, storedSize);
  if (int rc = git_index_add(index, &entry); rc < 0) {
    setGitError(&local, rc);
    return stageFailure("Failed to add data to index");
  }
  // A file renamed in the working copy (the old path gone) is committed as the rename the
  // listing shows, not as a second copy beside the old one.
  std::vector<EntrySnapshot> snapshots{before};
  std::error_code ec;
  if (basePath != path && baseEntry && !fs::exists(fs::symlink_status(fileURL_ / basePath, ec))) {
    EntrySnapshot old = snapshotEntry(index, basePath);
    if (old.present && same(old.entry.id, baseEntry->id)) {
      if (int rc = git_index_remove_bypath(index, basePath.c_str()); rc < 0) {
        setGitError(&local, rc);
        return stageFailure("Failed to remove file from index");
      }
      snapshots.push_back(old);
    }
  }
  std::optional<std::string> stamp = lock->write(&local);
  if (!stamp)
    return stageFailure("Failed to write index");
  lock.reset();
  KWTestStopPoint("commit-staged");

  if (!message)
    return KWGitCommit{};
  StagedEntry staged{path, id, *stamp};
  std::optional<KWGitCommit> commit =
      commitIndex(repository, *message, parent.get(), verifiesCommits_, error, &staged);
  if (!commit)
    restoreEntries(repository, snapshots, staged.lastSeenStamp);
  return commit;
}

namespace {

std::optional<std::vector<std::string>> pathsOfDiff(git_diff* diff) {
  std::set<std::string> paths;
  for (size_t i = 0, n = git_diff_num_deltas(diff); i < n; ++i) {
    const git_diff_delta* delta = git_diff_get_delta(diff, i);
    for (const char* p : {delta->old_file.path, delta->new_file.path})
      if (p)
        paths.insert(p);
  }
  return std::vector<std::string>(paths.begin(), paths.end());
}

} // namespace

std::optional<std::vector<std::string>>
KWRepository::pathsChangedByCommit(const std::string& commitSHA, KWError* error) const {
  git_oid id;
  if (int rc = git_oid_fromstr(&id, commitSHA.c_str()); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  git_commit* commit = nullptr;
  if (int rc = git_commit_lookup(&commit, repository_.get(), &id); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitCommitHandle commitHandle(commit);
  git_tree *tree = nullptr, *parentTree = nullptr;
  if (int rc = git_commit_tree(&tree, commit); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitTreeHandle treeHandle(tree);
  if (git_commit_parentcount(commit) > 0) {
    git_commit* parent = nullptr;
    if (int rc = git_commit_parent(&parent, commit, 0); rc < 0) {
      setGitError(error, rc);
      return std::nullopt;
    }
    KWGitCommitHandle parentHandle(parent);
    if (int rc = git_commit_tree(&parentTree, parent); rc < 0) {
      setGitError(error, rc);
      return std::nullopt;
    }
  }
  KWGitTreeHandle parentTreeHandle(parentTree);
  git_diff* diff = nullptr;
  if (int rc = git_diff_tree_to_tree(&diff, repository_.get(), parentTree, tree, nullptr); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitDiffHandle diffHandle(diff);
  return pathsOfDiff(diff);
}

std::optional<std::vector<std::string>> KWRepository::stagedPaths(KWError* error) const {
  KWGitCommitHandle parent;
  if (!currentParent(repository_.get(), parent, error))
    return std::nullopt;
  git_tree* tree = nullptr;
  if (parent)
    if (int rc = git_commit_tree(&tree, parent.get()); rc < 0) {
      setGitError(error, rc);
      return std::nullopt;
    }
  KWGitTreeHandle treeHandle(tree);
  auto index = loadIndex(repository_.get(), error);
  if (!index)
    return std::nullopt;
  git_diff* diff = nullptr;
  if (int rc = git_diff_tree_to_index(&diff, repository_.get(), tree, index.get(), nullptr);
      rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitDiffHandle diffHandle(diff);
  return pathsOfDiff(diff);
}

} // namespace kw
