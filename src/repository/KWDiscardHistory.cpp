/*
 * Keeps the versions a discard overwrites as commits reachable from KWDiscardHistoryRefName. Each
 * commit's parent is the previous tip, its tree holds one file or a folder's files under their
 * path, and its message is "Discarded changes in PATH" followed by one row per line. keep,
 * keepFromDisk and keepVersion only build such a commit through keepTree and return its id.
 * recordWithId then moves the ref there with a reflog line "discard WRITTENID PATH", where
 * WRITTENID identifies what the discard left on disk. entries reads those lines back; undo
 * restores one after checking the file still holds the written version, and forget withdraws a
 * recorded tip. Versions are compared by git ids: a blob id for a file, the tree id at the path
 * for a folder, and an empty string for a missing path.
 */
#include "repository/KWDiscardHistory.h"

#include "base/KWLog.h"
#include "base/KWSignalDeferral.h"
#include "base/KWTestStopPoint.h"
#include "model/format/KWAtomicFile.h"
#include "repository/KWGitHandles.h"
#include "repository/KWLooseObject.h"
#include "repository/KWRepositorySupport.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace kw {

namespace fs = std::filesystem;
using detail::createBlob;
using detail::oidString;
using detail::setGitError;

namespace {

// entries and undo only recognise reflog lines that start with this prefix.
constexpr const char* kReflogPrefix = "discard ";

using KWGitReflogHandle = KWGitHandle<git_reflog, git_reflog_free>;
using KWGitBlobHandle = KWGitHandle<git_blob, git_blob_free>;

// The configured identity, else one naming the tool: keeping bytes must not fail for want of a
// name.
KWGitSignatureHandle signatureFor(git_repository* repository) {
  git_signature* signature = nullptr;
  // git_signature_default uses the repository's configured user.name and user.email.
  if (git_signature_default(&signature, repository) == 0)
    return KWGitSignatureHandle(signature);
  if (git_signature_now(&signature, "kwcommit", "kwcommit@localhost") == 0)
    return KWGitSignatureHandle(signature);
  return nullptr;
}

// The rows a kept version's commit names, one a line of its body.
std::vector<std::string> rowsOf(git_commit* commit) {
  // git_commit_body excludes the subject, and blank lines are skipped. A body of "a\n\nb" gives
  // the rows "a" and "b".
  std::vector<std::string> rows;
  const std::string body = git_commit_body(commit) ? git_commit_body(commit) : "";
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string::npos)
      end = body.size();
    if (end > start)
      rows.push_back(body.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

bool validPath(const std::string& path, KWError* error) {
  // A line break in the path would split the one-line reflog message and the commit subject that
  // entries and entryOfTip parse.
  if (path.empty() || path.find('\n') != std::string::npos || path.find('\r') != std::string::npos)
    return kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
                      "The path '" + path + "' cannot be kept in the discard history.");
  return true;
}

} // namespace

std::string KWBlobIdForBytes(std::string_view bytes) {
  detail::ensureLibgit2();
  git_oid id;
  // The bytes are hashed as a blob without being written, which gives the same id that git would
  // store them under.
  git_odb_hash(&id, bytes.data(), bytes.size(), GIT_OBJECT_BLOB);
  return oidString(&id);
}

namespace {

// A version: one file, or every file of a folder (a package), each under its path.
using KWVersionFiles = std::vector<std::pair<std::string, std::string>>;

// The version at `top` (the file or folder itself, wherever it is), its files named under `path`.
bool readVersion(const fs::path& top, const std::string& path, KWVersionFiles& files, bool& exists,
                 KWError* error) {
  // files is cleared first so that a missing path reports no files.
  files.clear();
  std::error_code ec;
  // The link's own status is taken, so a symbolic link is never walked as a folder.
  const fs::file_status status = fs::symlink_status(top, ec);
  exists = !ec && fs::exists(status);
  if (!exists)
    return true;
  std::string bytes;
  if (!fs::is_directory(status)) {
    if (!KWReadWholeFile(top.string(), bytes, error))
      return false;
    files.emplace_back(path, std::move(bytes));
    return true;
  }
  // Only regular files are collected, so empty subfolders leave no trace. Paths use '/'
  // separators: top/a/b.glif becomes "PATH/a/b.glif".
  for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec))
      continue;
    if (!KWReadWholeFile(it->path().string(), bytes, error))
      return false;
    files.emplace_back(path + "/" + it->path().lexically_relative(top).generic_string(),
                       std::move(bytes));
  }
  // An error while iterating stops the loop, and it is reported here.
  if (ec)
    return kwSetPOSIXError(error, ec.value(), top.string());
  return true;
}

// The tree holding each path at its blob.
std::optional<git_oid> treeOfBlobs(git_repository* repository,
                                   const std::vector<std::pair<std::string, git_oid>>& blobs,
                                   KWError* error) {
  git_index* rawIndex = nullptr;
  // The index lives in memory only; git_index_write_tree_to builds the nested trees from its
  // entries in the repository.
  if (int rc = git_index_new(&rawIndex); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitIndexHandle index(rawIndex);
  for (const auto& [path, blob] : blobs) {
    git_index_entry entry{};
    entry.mode = GIT_FILEMODE_BLOB;
    // The path pointer refers to a string in blobs, which outlives the add.
    entry.path = path.c_str();
    entry.id = blob;
    if (int rc = git_index_add(index.get(), &entry); rc < 0) {
      setGitError(error, rc);
      return std::nullopt;
    }
  }
  git_oid tree;
  if (int rc = git_index_write_tree_to(&tree, index.get(), repository); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  return tree;
}

// The tree holding `files`; their blobs are written to the object database.
std::optional<git_oid> treeOf(git_repository* repository, const KWVersionFiles& files,
                              KWError* error) {
  std::vector<std::pair<std::string, git_oid>> blobs;
  for (const auto& [path, bytes] : files) {
    git_oid blob;
    if (int rc = createBlob(blob, repository, bytes); rc < 0) {
      setGitError(error, rc);
      return std::nullopt;
    }
    blobs.emplace_back(path, blob);
  }
  return treeOfBlobs(repository, blobs, error);
}

// A single file's blob, streamed from the disk: a large font is never held in memory whole.
// Unset when the file is a folder (a package) or the repository wants libgit2 to store it.
std::optional<git_oid> streamedFileBlob(git_repository* repository, const fs::path& file,
                                        bool& failed, KWError* error) {
  // failed tells a real error apart from "not handled here". A return without a value and with
  // failed unset makes the caller read the version into memory instead.
  failed = false;
  std::error_code ec;
  // An error from is_directory is ignored here; open then reports any problem with the path.
  if (fs::is_directory(file, ec))
    return std::nullopt;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    failed = true;
    kwSetPOSIXError(error, errno, file.string());
    return std::nullopt;
  }
  git_oid blob;
  const detail::KWLooseObjectResult result = detail::KWWriteLooseBlobFromFile(repository, fd, blob);
  ::close(fd);
  // notHandled falls back to reading the file whole.
  if (result == detail::KWLooseObjectResult::notHandled)
    return std::nullopt;
  if (result == detail::KWLooseObjectResult::failed) {
    failed = true;
    setGitError(error, -1);
    return std::nullopt;
  }
  return blob;
}

// A folder's version: the id of the tree at `path` in the tree holding `files`, as
// `git rev-parse COMMIT:PATH` names the version a discard kept.
std::optional<std::string> folderVersionId(git_repository* repository, const std::string& path,
                                           const KWVersionFiles& files, KWError* error) {
  // An existing folder with no regular files has no entry at the path, so its version is the id of
  // the empty tree.
  if (files.empty()) {
    git_oid empty;
    git_treebuilder* builder = nullptr;
    if (int rc = git_treebuilder_new(&builder, repository, nullptr); rc < 0) {
      setGitError(error, rc);
      return std::nullopt;
    }
    const int rc = git_treebuilder_write(&empty, builder);
    git_treebuilder_free(builder);
    if (rc < 0) {
      setGitError(error, rc);
      return std::nullopt;
    }
    return oidString(&empty);
  }
  // Writing the blobs and the tree is a side effect. For files under "Font.ufo/...", the root
  // tree's entry "Font.ufo" gives the folder's id.
  std::optional<git_oid> root = treeOf(repository, files, error);
  if (!root)
    return std::nullopt;
  git_tree* rawTree = nullptr;
  if (int rc = git_tree_lookup(&rawTree, repository, &*root); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitTreeHandle tree(rawTree);
  git_tree_entry* entry = nullptr;
  if (int rc = git_tree_entry_bypath(&entry, tree.get(), path.c_str()); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  std::string id = oidString(git_tree_entry_id(entry));
  git_tree_entry_free(entry);
  return id;
}

} // namespace

std::optional<std::string> KWVersionIdOnDisk(git_repository* repository, const fs::path& top,
                                             const std::string& path, KWError* error) {
  KWVersionFiles files;
  bool exists = false;
  if (!readVersion(top, path, files, exists, error))
    return std::nullopt;
  // A missing path has an empty id, and undo reads an empty id as "removed".
  if (!exists)
    return std::string();
  // A single file has exactly one entry, named by the path itself. A folder holding one file has
  // one entry named "PATH/NAME", so it falls through to the tree id.
  if (files.size() == 1 && files[0].first == path)
    return KWBlobIdForBytes(files[0].second);
  return folderVersionId(repository, path, files, error);
}

std::optional<std::string> KWVersionIdOfFiles(git_repository* repository, const std::string& path,
                                              const std::vector<KWPackageFile>& files,
                                              KWError* error) {
  detail::ensureLibgit2();
  KWVersionFiles named;
  named.reserve(files.size());
  for (const KWPackageFile& file : files)
    named.emplace_back(path + "/" + file.part, file.bytes);
  return folderVersionId(repository, path, named, error);
}

namespace {

std::optional<std::string> versionId(git_repository* repository, const fs::path& workingDirectory,
                                     const std::string& path, KWError* error) {
  return KWVersionIdOnDisk(repository, workingDirectory / path, path, error);
}

} // namespace

std::optional<std::string> KWDiscardHistory::keep(const std::string& path,
                                                  std::string_view overwritten,
                                                  const std::vector<std::string>& rows,
                                                  KWError* error) {
  // A single file's bytes, held under its own path.
  return keepVersion(path, {{path, std::string(overwritten)}}, rows, error);
}

std::optional<std::string> KWDiscardHistory::keepFromDisk(const fs::path& workingDirectory,
                                                          const std::string& path,
                                                          const std::vector<std::string>& rows,
                                                          KWError* error) {
  detail::ensureLibgit2();
  if (!validPath(path, error))
    return std::nullopt;
  bool failed = false;
  // Streaming is tried first, and the version is read whole only when streaming is not handled.
  if (std::optional<git_oid> blob =
          streamedFileBlob(repository_, workingDirectory / path, failed, error)) {
    std::optional<git_oid> tree = treeOfBlobs(repository_, {{path, *blob}}, error);
    return tree ? keepTree(path, *tree, rows, error) : std::nullopt;
  }
  if (failed)
    return std::nullopt;
  KWVersionFiles files;
  bool exists = false;
  if (!readVersion(workingDirectory / path, path, files, exists, error))
    return std::nullopt;
  // A missing path has nothing to keep, so it is reported as ENOENT.
  if (!exists) {
    kwSetPOSIXError(error, ENOENT, (workingDirectory / path).string());
    return std::nullopt;
  }
  return keepVersion(path, files, rows, error);
}

std::optional<std::string>
KWDiscardHistory::keepVersion(const std::string& path,
                              const std::vector<std::pair<std::string, std::string>>& files,
                              const std::vector<std::string>& rows, KWError* error) {
  detail::ensureLibgit2();
  if (!validPath(path, error))
    return std::nullopt;
  // A tree of its own, so that `git show refs/kernwright/discards@{N}:PATH` shows the version.
  std::optional<git_oid> treeId = treeOf(repository_, files, error);
  return treeId ? keepTree(path, *treeId, rows, error) : std::nullopt;
}

// The commit is created without updating any ref. Only recordWithId moves the ref, so a commit
// that is never recorded stays unreachable from it.
std::optional<std::string> KWDiscardHistory::keepTree(const std::string& path,
                                                      const git_oid& treeId,
                                                      const std::vector<std::string>& rows,
                                                      KWError* error) {
  git_tree* rawTree = nullptr;
  if (int rc = git_tree_lookup(&rawTree, repository_, &treeId); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitTreeHandle treeHandle(rawTree);
  // The previous entry as parent keeps every kept version reachable from the ref.
  KWGitCommitHandle parent;
  git_oid tip;
  // A missing ref or an unreadable tip makes this commit the first one, with no parent.
  if (git_reference_name_to_id(&tip, repository_, KWDiscardHistoryRefName) == 0) {
    git_commit* rawParent = nullptr;
    if (git_commit_lookup(&rawParent, repository_, &tip) == 0)
      parent.reset(rawParent);
  }
  KWGitSignatureHandle signature = signatureFor(repository_);
  if (!signature) {
    setGitError(error, -1);
    return std::nullopt;
  }
  // The subject is what entryOfTip parses, and each following line is a row for rowsOf.
  std::string message = "Discarded changes in " + path + "\n\n";
  for (const std::string& row : rows)
    message += row + "\n";
  // With no parent, the count is 0 and the null slot is never read.
  const git_commit* parents[] = {parent.get()};
  git_oid commit;
  if (int rc =
          git_commit_create(&commit, repository_, nullptr, signature.get(), signature.get(),
                            nullptr, message.c_str(), treeHandle.get(), parent ? 1 : 0, parents);
      rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  return oidString(&commit);
}

bool KWDiscardHistory::recordFromDisk(const std::string& commitSHA,
                                      const fs::path& workingDirectory, const std::string& path,
                                      KWError* error) {
  // The id of what is on disk now at the path, recorded as what the discard wrote.
  std::optional<std::string> written = versionId(repository_, workingDirectory, path, error);
  return written && recordWithId(commitSHA, path, *written, error);
}

bool KWDiscardHistory::record(const std::string& commitSHA, const std::string& path,
                              std::string_view written, KWError* error) {
  return recordWithId(commitSHA, path, KWBlobIdForBytes(written), error);
}

bool KWDiscardHistory::recordWithId(const std::string& commitSHA, const std::string& path,
                                    const std::string& writtenId, KWError* error) {
  detail::ensureLibgit2();
  if (!validPath(path, error))
    return false;
  git_oid commit;
  if (int rc = git_oid_fromstr(&commit, commitSHA.c_str()); rc < 0)
    return setGitError(error, rc);
  // Git logs updates of refs outside refs/heads only when the log exists already.
  if (int rc = git_reference_ensure_log(repository_, KWDiscardHistoryRefName); rc < 0)
    return setGitError(error, rc);
  // entries splits this message at the first space after the prefix, so a path containing spaces
  // is kept whole.
  const std::string message = kReflogPrefix + writtenId + " " + path;
  git_reference* reference = nullptr;
  // force=1 moves the ref wherever it currently points, creating it if absent.
  if (int rc = git_reference_create(&reference, repository_, KWDiscardHistoryRefName, &commit,
                                    /*force=*/1, message.c_str());
      rc < 0)
    return setGitError(error, rc);
  git_reference_free(reference);
  return true;
}

// Only an entry that is still the tip is withdrawn; otherwise nothing changes and the call
// succeeds, so a later discard is never removed.
bool KWDiscardHistory::forget(const std::string& commitSHA, KWError* error) {
  detail::ensureLibgit2();
  git_oid tip;
  if (git_reference_name_to_id(&tip, repository_, KWDiscardHistoryRefName) < 0 ||
      oidString(&tip) != commitSHA)
    return true;
  git_commit* rawCommit = nullptr;
  if (int rc = git_commit_lookup(&rawCommit, repository_, &tip); rc < 0)
    return setGitError(error, rc);
  KWGitCommitHandle commit(rawCommit);
  // The tip has no parent, so it was the first entry.
  if (git_commit_parentcount(commit.get()) == 0) {
    // The first entry: the ref and its log go, as before the discard.
    if (int rc = git_reference_remove(repository_, KWDiscardHistoryRefName); rc < 0)
      return setGitError(error, rc);
    return true;
  }
  constexpr const char* kWithdrawn = "discard withdrawn";
  git_reference* reference = nullptr;
  // The ref moves back to the parent only if it still points at the tip, and the move is logged
  // with kWithdrawn.
  if (int rc =
          git_reference_create_matching(&reference, repository_, KWDiscardHistoryRefName,
                                        git_commit_parent_id(commit.get(), 0), 1, &tip, kWithdrawn);
      rc < 0)
    return setGitError(error, rc);
  git_reference_free(reference);
  // Neither the entry nor its withdrawal is a discard anybody made.
  git_reflog* rawReflog = nullptr;
  if (int rc = git_reflog_read(&rawReflog, repository_, KWDiscardHistoryRefName); rc < 0)
    return setGitError(error, rc);
  KWGitReflogHandle reflog(rawReflog);
  // Index 0 is the newest reflog line.
  auto newest = [&]() -> const git_reflog_entry* {
    return git_reflog_entrycount(reflog.get()) ? git_reflog_entry_byindex(reflog.get(), 0)
                                               : nullptr;
  };
  // First the withdrawal line is dropped. That leaves the line that recorded the tip as the
  // newest, and it is dropped only if it moved the ref to the tip. The log then matches its state
  // before the discard.
  if (const git_reflog_entry* entry = newest();
      entry && git_reflog_entry_message(entry) &&
      std::string_view(git_reflog_entry_message(entry)).starts_with(kWithdrawn))
    git_reflog_drop(reflog.get(), 0, 1);
  if (const git_reflog_entry* entry = newest();
      entry && git_oid_equal(git_reflog_entry_id_new(entry), &tip))
    git_reflog_drop(reflog.get(), 0, 1);
  if (int rc = git_reflog_write(reflog.get()); rc < 0)
    return setGitError(error, rc);
  return true;
}

std::optional<std::vector<KWDiscardEntry>> KWDiscardHistory::entries(KWError* error) const {
  detail::ensureLibgit2();
  git_reflog* rawReflog = nullptr;
  if (int rc = git_reflog_read(&rawReflog, repository_, KWDiscardHistoryRefName); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitReflogHandle reflog(rawReflog);
  std::vector<KWDiscardEntry> result;
  // number is the reflog index, with 0 the newest. Skipped lines do not shift the numbers, so
  // number N matches git's @{N}.
  const size_t count = git_reflog_entrycount(reflog.get());
  for (size_t i = 0; i < count; ++i) {
    const git_reflog_entry* raw = git_reflog_entry_byindex(reflog.get(), i);
    const char* text = git_reflog_entry_message(raw);
    std::string message = text ? text : "";
    // "discard BLOB PATH"; other updates of the ref (by hand) are not discards.
    if (!message.starts_with(kReflogPrefix))
      continue;
    const size_t blobStart = std::string(kReflogPrefix).size();
    const size_t space = message.find(' ', blobStart);
    if (space == std::string::npos)
      continue;
    KWDiscardEntry entry;
    entry.number = i;
    entry.writtenBlobSHA = message.substr(blobStart, space - blobStart);
    entry.path = message.substr(space + 1);
    // Trailing line breaks on the stored message are not part of the path.
    while (!entry.path.empty() && entry.path.back() == '\n')
      entry.path.pop_back();
    entry.commitSHA = oidString(git_reflog_entry_id_new(raw));
    const git_signature* committer = git_reflog_entry_committer(raw);
    entry.time = committer->when.time;
    entry.offsetMinutes = committer->when.offset;
    git_commit* rawCommit = nullptr;
    // When the commit cannot be read, rows stays empty but the entry is still listed.
    if (git_commit_lookup(&rawCommit, repository_, git_reflog_entry_id_new(raw)) == 0) {
      KWGitCommitHandle commit(rawCommit);
      entry.rows = rowsOf(commit.get());
    }
    result.push_back(std::move(entry));
  }
  // With the log expired (git reflog expire --all), the ref still holds the newest kept version.
  if (result.empty())
    if (std::optional<KWDiscardEntry> newest = entryOfTip())
      result.push_back(std::move(*newest));
  return result;
}

// Rebuilds an entry from the tip commit alone. It has no written id, so undo needs force for it.
// Errors from libgit2 are cleared, and a tip whose subject is not a discard's gives none.
std::optional<KWDiscardEntry> KWDiscardHistory::entryOfTip() const {
  git_oid tip;
  if (git_reference_name_to_id(&tip, repository_, KWDiscardHistoryRefName) < 0) {
    git_error_clear();
    return std::nullopt;
  }
  git_commit* rawCommit = nullptr;
  if (git_commit_lookup(&rawCommit, repository_, &tip) < 0) {
    git_error_clear();
    return std::nullopt;
  }
  KWGitCommitHandle commit(rawCommit);
  const std::string summary =
      git_commit_summary(commit.get()) ? git_commit_summary(commit.get()) : "";
  constexpr std::string_view kSubject = "Discarded changes in ";
  if (!summary.starts_with(kSubject))
    return std::nullopt;
  KWDiscardEntry entry;
  entry.path = summary.substr(kSubject.size());
  entry.commitSHA = oidString(&tip);
  const git_signature* committer = git_commit_committer(commit.get());
  entry.time = committer->when.time;
  entry.offsetMinutes = committer->when.offset;
  entry.rows = rowsOf(commit.get());
  return entry;
}

std::optional<std::string> KWDiscardHistory::overwrittenBytes(const KWDiscardEntry& entry,
                                                              KWError* error) const {
  git_object* raw = nullptr;
  // A folder version resolves to a tree and is refused below.
  const std::string revisionPath = entry.commitSHA + ":" + entry.path;
  if (int rc = git_revparse_single(&raw, repository_, revisionPath.c_str()); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitObjectHandle object(raw);
  if (git_object_type(object.get()) != GIT_OBJECT_BLOB) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "The discard history holds no file for '" + entry.path + "'.");
    return std::nullopt;
  }
  const auto* blob = reinterpret_cast<const git_blob*>(object.get());
  return std::string(static_cast<const char*>(git_blob_rawcontent(blob)),
                     static_cast<size_t>(git_blob_rawsize(blob)));
}

// The steps are: find the entry, take the current id at the path, and resolve the kept object.
// Undo refuses when the file already holds the kept version, or, without force, when the written
// id is unknown or differs from what is on disk. It then gathers the kept files, keeps what is on
// disk as a new discard commit, and writes the files. The new entry is recorded just before the
// replacement and withdrawn again if the write fails.
std::optional<KWDiscardEntry> KWDiscardHistory::undo(const std::filesystem::path& workingDirectory,
                                                     size_t number, bool force, KWError* error) {
  std::optional<std::vector<KWDiscardEntry>> all = entries(error);
  if (!all)
    return std::nullopt;
  const KWDiscardEntry* found = nullptr;
  // Numbers are reflog indices, so at most one entry matches.
  for (const KWDiscardEntry& entry : *all)
    if (entry.number == number)
      found = &entry;
  if (!found) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "There is no discard " + std::to_string(number) + " to undo.",
               all->empty() ? "Nothing was discarded in this repository yet."
                            : "'kwcommit discards' lists them.");
    return std::nullopt;
  }
  const KWDiscardEntry entry = *found;
  std::optional<std::string> current = versionId(repository_, workingDirectory, entry.path, error);
  if (!current)
    return std::nullopt;
  // The kept version: one file, or the files of a folder.
  git_object* raw = nullptr;
  const std::string revisionPath = entry.commitSHA + ":" + entry.path;
  if (int rc = git_revparse_single(&raw, repository_, revisionPath.c_str()); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitObjectHandle kept(raw);
  const std::string keptId = oidString(git_object_id(kept.get()));
  // A discard killed between recording its entry and replacing the file left the file as it was.
  if (*current == keptId) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "'" + entry.path + "' already holds the version discard " + std::to_string(number) +
                   " kept; nothing was changed.",
               "That discard was interrupted before it replaced the file.");
    return std::nullopt;
  }
  if (entry.writtenBlobSHA.empty() && !force) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "The record of what discard " + std::to_string(number) + " left in '" + entry.path +
                   "' has expired from the reflog; nothing was changed.",
               "Use --force to restore it anyway; its current version is then kept in the "
               "discard history.");
    return std::nullopt;
  }
  // An empty current id means the path no longer exists.
  if (*current != entry.writtenBlobSHA && !force) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "'" + entry.path + "' was " + (current->empty() ? "removed" : "edited") +
                   " since the discard; nothing was changed.",
               "Use --force to restore it anyway; its current version is then kept in the "
               "discard history.");
    return std::nullopt;
  }
  std::vector<std::pair<std::string, std::string>> files; // relative to the version's path
  const bool isFile = git_object_type(kept.get()) == GIT_OBJECT_BLOB;
  if (isFile) {
    const auto* blob = reinterpret_cast<const git_blob*>(kept.get());
    files.emplace_back("", std::string(static_cast<const char*>(git_blob_rawcontent(blob)),
                                       static_cast<size_t>(git_blob_rawsize(blob))));
  } else {
    // git_tree_walk passes each entry's folder prefix as root (such as "sub/"), so root plus name
    // is the path inside the kept folder. failure keeps libgit2's code for the error report.
    struct Walk {
      git_repository* repository;
      std::vector<std::pair<std::string, std::string>>* files;
      int failure = 0;
    } walk{repository_, &files};
    auto visit = [](const char* root, const git_tree_entry* treeEntry, void* payload) -> int {
      auto* w = static_cast<Walk*>(payload);
      // Subtrees are skipped; the walk reaches their files through their own entries.
      if (git_tree_entry_type(treeEntry) != GIT_OBJECT_BLOB)
        return 0;
      git_blob* blob = nullptr;
      if ((w->failure = git_blob_lookup(&blob, w->repository, git_tree_entry_id(treeEntry))) < 0)
        return -1;
      w->files->emplace_back(std::string(root) + git_tree_entry_name(treeEntry),
                             std::string(static_cast<const char*>(git_blob_rawcontent(blob)),
                                         static_cast<size_t>(git_blob_rawsize(blob))));
      git_blob_free(blob);
      return 0;
    };
    if (git_tree_walk(reinterpret_cast<const git_tree*>(kept.get()), GIT_TREEWALK_PRE, visit,
                      &walk) < 0) {
      setGitError(error, walk.failure ? walk.failure : -1);
      return std::nullopt;
    }
  }
  // What the undo overwrites is kept like any discarded version, and its entry is recorded
  // before the file is replaced: a kill at any point leaves the file as it was, or restored
  // with the entry that undoes the undo.
  std::optional<std::string> commit;
  // When nothing exists at the path, there is nothing to keep, so no new entry is recorded.
  if (!current->empty()) {
    // The new entry's written id is keptId, so undoing this undo checks that the file still holds
    // the restored version.
    commit = keepFromDisk(workingDirectory, entry.path,
                          {"undo of the discard of " + entry.commitSHA.substr(0, 7)}, error);
    if (!commit)
      return std::nullopt;
  }
  std::optional<KWSignalDeferral> deferral;
  bool recorded = false;
  // Passed to the atomic writers, which call it before the replacement. Signals are deferred from
  // this point until the reset below, and recorded is set only when an entry was actually written.
  auto recordFirst = [&](KWError* refusal) {
    KWTestStopPoint("undo-kept");
    deferral.emplace();
    if (commit && !recordWithId(*commit, entry.path, keptId, refusal))
      return false;
    recorded = commit.has_value();
    KWTestStopPoint("undo-recorded");
    return true;
  };
  const fs::path top = workingDirectory / entry.path;
  bool written = false;
  if (isFile) {
    written = KWWriteFileAtomically(top.string(), files[0].second, error, recordFirst);
  } else {
    // A folder is put together beside the current one and swapped in whole.
    std::string holder;
    std::error_code ec;
    // The parent folder may be gone if the discarded folder's parent was removed; its error is
    // ignored because the write below reports any failure.
    fs::create_directories(top.parent_path(), ec);
    written = KWMakeSiblingTemporaryFolder(top.string(), holder, error);
    if (written) {
      const fs::path staged = fs::path(holder) / "version";
      for (const auto& [relative, bytes] : files) {
        const fs::path file = staged / relative;
        fs::create_directories(file.parent_path(), ec);
        if (!(written = KWWriteFileAtomically(file.string(), bytes, error)))
          break;
      }
      written =
          written && KWReplaceFolderAtomically(staged.string(), top.string(), error, recordFirst);
      KWRemoveTree(holder);
    }
  }
  // A failed write after recording would leave an entry claiming a restore. forget withdraws it,
  // and a null error keeps the write's error as the one reported.
  if (!written && recorded)
    forget(*commit, nullptr);
  deferral.reset();
  if (!written)
    return std::nullopt;
  KWTestStopPoint("undo-replaced");
  // A copy of the entry is returned because all is local.
  return entry;
}

} // namespace kw
