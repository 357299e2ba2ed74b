/*
 * Reads the bytes that a git-style "REV:PATH" or ":N:PATH" name points to, straight from libgit2's
 * object database. KWDataForRevisionPath sends the index-stage form to its own reader, asks
 * notAFileReason for a specific refusal when the name points at a whole tree, a submodule or a
 * symbolic link, and only then resolves the name and requires a blob. Each failure quotes the name
 * in the error.
 */
#include "repository/KWRevisionFile.h"

#include "repository/KWGitHandles.h"
#include "repository/KWRepositorySupport.h"

namespace kw {

// A lone ":" is refused, since nothing stands on either side of the colon; ":a" and "a:" pass.
bool KWLooksLikeRevisionPath(const std::string& revisionPath) {
  const size_t colon = revisionPath.find(':');
  // "REV:" names REV's whole tree: still a revision path, which is then refused plainly.
  return colon != std::string::npos && (colon + 1 < revisionPath.size() || colon > 0);
}

namespace {

// Copies the raw content into a string that outlives the blob the caller frees.
std::string blobBytes(const git_blob* blob) {
  return std::string(static_cast<const char*>(git_blob_rawcontent(blob)),
                     static_cast<size_t>(git_blob_rawsize(blob)));
}

// ":N:PATH": stage N of the index, as git reads it (during a merge 1 is the common ancestor, 2
// ours, 3 theirs); libgit2 reads only ":PATH".
std::optional<std::string> dataForIndexStage(git_repository* repository,
                                             const std::string& revisionPath, KWError* error) {
  // The caller has matched ":N:" with N from 0 to 3 and at least one character after it, so the
  // digit and substr(3) are in range: ":2:A.json" gives stage 2 and path "A.json".
  const int stage = revisionPath[1] - '0';
  const std::string path = revisionPath.substr(3);
  auto index = detail::loadIndex(repository, error);
  if (!index)
    return std::nullopt;
  const git_index_entry* entry = git_index_get_bypath(index.get(), path.c_str(), stage);
  if (!entry) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "'" + revisionPath + "' names no file in the index (there is no stage " +
                   std::to_string(stage) + " of '" + path + "')");
    return std::nullopt;
  }
  git_blob* blob = nullptr;
  if (int rc = git_blob_lookup(&blob, repository, &entry->id); rc < 0) {
    detail::setGitError(error, rc);
    return std::nullopt;
  }
  std::string bytes = blobBytes(blob);
  git_blob_free(blob);
  return bytes;
}

// Why "REV:PATH" names no font file when it names something else git knows: the whole tree, a
// submodule or a symbolic link. None when it is none of these.
std::optional<std::string> notAFileReason(git_repository* repository,
                                          const std::string& revisionPath) {
  const size_t colon = revisionPath.find(':');
  // Without a revision before the colon there is nothing to inspect here; the plain lookup reports
  // any failure.
  if (colon == std::string::npos || colon == 0)
    return std::nullopt;
  const std::string revision = revisionPath.substr(0, colon), path = revisionPath.substr(colon + 1);
  if (path.empty())
    return "'" + revisionPath + "' names the whole tree of " + revision +
           ", not a file; name one as " + revision + ":PATH";
  git_object* raw = nullptr;
  // An unknown revision or path gives no reason, with its libgit2 error cleared, leaving the same
  // failure to the lookup in KWDataForRevisionPath.
  if (git_revparse_single(&raw, repository, (revision + "^{tree}").c_str()) < 0) {
    git_error_clear();
    return std::nullopt;
  }
  KWGitObjectHandle tree(raw);
  git_tree_entry* found = nullptr;
  if (git_tree_entry_bypath(&found, reinterpret_cast<git_tree*>(tree.get()), path.c_str()) < 0) {
    git_error_clear();
    return std::nullopt;
  }
  KWGitTreeEntryHandle entry(found);
  if (git_tree_entry_filemode(found) == GIT_FILEMODE_COMMIT)
    return "'" + revisionPath + "' is the submodule '" + path +
           "', a repository of its own: run kwcommit -C " + path + " with a revision of it";
  if (git_tree_entry_filemode(found) == GIT_FILEMODE_LINK) {
    std::string target;
    git_blob* blob = nullptr;
    // The link's target is the blob's content; when that lookup fails the message shows an empty
    // target.
    if (git_blob_lookup(&blob, repository, git_tree_entry_id(found)) == 0) {
      target = blobBytes(blob);
      git_blob_free(blob);
    }
    return "'" + revisionPath + "' is a symbolic link in " + revision + " (to '" + target +
           "'), not a font file";
  }
  return std::nullopt;
}

} // namespace

std::optional<std::string> KWDataForRevisionPath(git_repository* repository,
                                                 const std::string& revisionPath, KWError* error) {
  detail::ensureLibgit2();
  // A size over 3 guarantees a path after ":N:"; ":PATH" without a stage goes through the revision
  // parser below.
  if (revisionPath.size() > 3 && revisionPath[0] == ':' && revisionPath[1] >= '0' &&
      revisionPath[1] <= '3' && revisionPath[2] == ':')
    return dataForIndexStage(repository, revisionPath, error);
  // Checked before parsing, so a tree, submodule or link gets its specific message rather than the
  // generic one below.
  if (std::optional<std::string> reason = notAFileReason(repository, revisionPath)) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob, *reason);
    return std::nullopt;
  }
  git_object* raw = nullptr;
  if (git_revparse_single(&raw, repository, revisionPath.c_str()) < 0) {
    const git_error* last = git_error_last();
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "'" + revisionPath + "' names no file in the repository" +
                   (last && last->message ? std::string(" (") + last->message + ")" : ""));
    return std::nullopt;
  }
  KWGitObjectHandle object(raw);
  // A folder resolves to a tree object and is refused with that type's name.
  if (git_object_type(object.get()) != GIT_OBJECT_BLOB) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "'" + revisionPath + "' is not a file (it names a " +
                   git_object_type2string(git_object_type(object.get())) + ")");
    return std::nullopt;
  }
  return blobBytes(reinterpret_cast<const git_blob*>(object.get()));
}

} // namespace kw
