#include "repository/KWRepository.h"

#include "base/KWAdditions.h"
#include "base/KWDesktopServices.h"
#include "base/KWLog.h"
#include "repository/KWGitEnvironment.h"
#include "repository/KWGitHandles.h"
#include "repository/KWListedChanges.h"
#include "repository/KWLooseObjectReader.h"
#include "repository/KWPackageListing.h"
#include "repository/KWRepositorySupport.h"
#include "repository/KWRevisionPackage.h"

#include <cstring>
#include <functional>
#include <git2.h>
#include <set>

namespace kw {
namespace fs = std::filesystem;
using namespace detail;

// The delta kinds and option flags are stored and compared as plain numbers by the callers;
// make sure libgit2 agrees with them.
static_assert(GIT_DELTA_UNMODIFIED == KWGitDeltaUnmodified && GIT_DELTA_ADDED == KWGitDeltaAdded &&
              GIT_DELTA_DELETED == KWGitDeltaDeleted && GIT_DELTA_MODIFIED == KWGitDeltaModified &&
              GIT_DELTA_RENAMED == KWGitDeltaRenamed && GIT_DELTA_COPIED == KWGitDeltaCopied &&
              GIT_DELTA_IGNORED == KWGitDeltaIgnored &&
              GIT_DELTA_UNTRACKED == KWGitDeltaUntracked &&
              GIT_DELTA_TYPECHANGE == KWGitDeltaTypeChange &&
              GIT_DELTA_CONFLICTED == KWGitDeltaConflicted);

namespace {

constexpr std::uint32_t kChangeListingDiffFlags = 24;
static_assert(kChangeListingDiffFlags ==
              (GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS));
// Renames pair a deleted path with an added or untracked one, as `git status` does. Breaking
// rewrites would let a heavily edited file that still exists be "renamed" to an untracked copy
// of its HEAD version, leaving the file itself listed as new.
constexpr std::uint32_t kChangeListingFindFlags =
    GIT_DIFF_FIND_RENAMES | GIT_DIFF_FIND_FOR_UNTRACKED;

std::string objectDescription(const git_object* object) {
  return std::string("<") + git_object_type2string(git_object_type(object)) + " " +
         oidString(git_object_id(object)) + ">";
}

} // namespace

void KWGitRepositoryFree::operator()(git_repository* repository) const {
  git_repository_free(repository);
}

KWRepository::KWRepository(KWGitRepositoryPtr repository) : repository_(std::move(repository)) {
  if (const char* workdir = git_repository_workdir(repository_.get())) {
    std::string path = workdir;
    while (path.size() > 1 && path.back() == '/')
      path.pop_back();
    fileURL_ = path;
  }
}

KWRepository::~KWRepository() = default;

std::unique_ptr<KWRepository> KWRepository::initRepoWithURL(const fs::path& url, KWError* error) {
  ensureLibgit2();
  git_repository* repository = nullptr;
  // Run from a hook or an alias, the folder is the working tree of the repository GIT_DIR names.
  if (KWOpenRepositoryFromEnvironment(&repository, url) == 0)
    return std::unique_ptr<KWRepository>(new KWRepository(KWGitRepositoryPtr(repository)));
  git_error_clear();
  if (int rc = git_repository_open(&repository, url.c_str()); rc < 0) {
    setGitError(error, rc);
    return nullptr;
  }
  KWGitRepositoryPtr opened(repository);
  if (int rc = KWApplyIndexFromEnvironment(repository); rc < 0) {
    setGitError(error, rc);
    return nullptr;
  }
  return std::unique_ptr<KWRepository>(new KWRepository(std::move(opened)));
}

std::unique_ptr<KWRepository> KWRepository::discoverRepositoryFromURL(const fs::path& url,
                                                                      KWError* error) {
  ensureLibgit2();
  git_repository* repository = nullptr;
  // As git: GIT_DIR, when set, names the repository and no search happens.
  if (int rc = KWOpenRepositoryFromEnvironment(&repository); rc != GIT_ENOTFOUND) {
    if (rc < 0) {
      setGitError(error, rc);
      return nullptr;
    }
    return std::unique_ptr<KWRepository>(new KWRepository(KWGitRepositoryPtr(repository)));
  }
  git_error_clear();
  if (int rc = git_repository_open_ext(&repository, url.c_str(), 0, nullptr); rc < 0) {
    setGitError(error, rc);
    return nullptr;
  }
  KWGitRepositoryPtr opened(repository);
  if (int rc = KWApplyIndexFromEnvironment(repository); rc < 0) {
    setGitError(error, rc);
    return nullptr;
  }
  return std::unique_ptr<KWRepository>(new KWRepository(std::move(opened)));
}

KWGitRepositoryPtr KWRepository::emptyGitRepositoryAtFileURL(const fs::path& url, KWError* error) {
  static constexpr const char* kOperation = "-[KWRepository emptyGitRepositoryAtFileURL:error:]";
  ensureLibgit2();
  std::error_code ec;
  if (!fs::exists(url, ec)) {
    // A folder that does not exist yet is created rather than refused.
    fs::create_directories(url, ec);
    if (ec) {
      kwSetPOSIXError(error, ec.value(), url.string());
      return nullptr;
    }
  } else if (!kw_deleteContentsOfDirectoryAtURL(url)) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorCannotEmptyFolder,
               "The folder " + url.string() + " could not be emptied.");
    return nullptr;
  }
  git_repository* repository = nullptr;
  if (int rc = git_repository_init(&repository, url.c_str(), 0); rc < 0) {
    setGitError(error, rc);
    return nullptr;
  }
  KWLog(kOperation, "Initialized empty Git repository at " + url.string());
  return KWGitRepositoryPtr(repository);
}

std::unique_ptr<KWRepository> KWRepository::initEmptyRepositoryAtFileURL(const fs::path& url,
                                                                         KWError* error) {
  if (url.empty()) {
    KWLog("-[KWRepository initEmptyRepositoryAtFileURL:error:]", "fileURL must not be nil");
    return nullptr;
  }
  auto repository = emptyGitRepositoryAtFileURL(url, error);
  if (!repository)
    return nullptr;
  return std::unique_ptr<KWRepository>(new KWRepository(std::move(repository)));
}

std::unique_ptr<KWRepository> KWRepository::initEmptyRepositoryInTemporaryDirectoryWithName(
    const std::optional<std::string>& name, KWError* error) {
  auto url = kw_temporaryDirectoryURLWithName(name, error);
  if (!url)
    return nullptr;
  return initEmptyRepositoryAtFileURL(*url, error);
}

bool KWRepository::removeWithError(KWError* error) {
  std::error_code ec;
  fs::remove_all(fileURL_, ec);
  if (ec)
    return kwSetPOSIXError(error, ec.value(), fileURL_.string());
  return true;
}

namespace {

// Loads the index, applies one edit and writes the index back. Any failure is logged under
// `operation`, the edit is dropped from the shared in-memory index (so it cannot slip into a
// later commit) and reported.
bool editIndex(git_repository* repository, const char* operation, const char* editFailure,
               const std::function<int(git_index*)>& edit, KWError* error) {
  KWError local;
  auto index = loadIndex(repository, &local);
  if (!index) {
    KWLog(operation, "Failed to get index for repository: " + local.message());
    deliver(local, error);
    return false;
  }
  auto fail = [&](int rc, const std::string& what) {
    setGitError(&local, rc);
    discardUnwrittenChanges(index.get());
    KWLog(operation, what + ": " + local.message());
    deliver(local, error);
    return false;
  };
  if (int rc = edit(index.get()); rc < 0)
    return fail(rc, editFailure);
  if (int rc = git_index_write(index.get()); rc < 0)
    return fail(rc, "Failed to write index");
  return true;
}

// A working-copy file must exist before its content can be staged or unstaged by path.
bool checkFileExists(const std::string& path, const fs::path& workingDirectory,
                     const char* operation, KWError* error) {
  KWError local;
  if (kw_fileExistsAtPath(path, workingDirectory, &local))
    return true;
  KWLog(operation, "File " + path + " does not exist: " + local.message());
  deliver(local, error);
  return false;
}

} // namespace

bool KWRepository::stageFile(const std::string& path, KWError* error) {
  static constexpr const char* kOperation = "-[KWRepository stageFile:error:]";
  return checkFileExists(path, fileURL_, kOperation, error) &&
         editIndex(
             repository_.get(), kOperation, "Failed to add file to index",
             [&](git_index* index) { return git_index_add_bypath(index, path.c_str()); }, error);
}

bool KWRepository::unstageFile(const std::string& path, KWError* error) {
  static constexpr const char* kOperation = "-[KWRepository unstageFile:error:]";
  return checkFileExists(path, fileURL_, kOperation, error) &&
         editIndex(
             repository_.get(), kOperation, "Failed to remove file from index",
             [&](git_index* index) { return git_index_remove_bypath(index, path.c_str()); }, error);
}

bool KWRepository::stageData(std::string_view data, const std::string& path, KWError* error) {
  static constexpr const char* kOperation = "-[KWRepository stageData:forFile:error:]";
  return editIndex(
      repository_.get(), kOperation, "Failed to add data to index",
      [&](git_index* index) {
        git_oid id;
        std::size_t size = 0;
        KWError local;
        if (!writeBlobForPath(repository_.get(), path, data, id, size, &local))
          return static_cast<int>(local.code ? local.code : -1);
        git_index_entry entry;
        std::memset(&entry, 0, sizeof entry);
        entry.path = path.c_str();
        entry.mode = entryModeFor(index, path);
        entry.id = id;
        entry.file_size = static_cast<std::uint32_t>(size);
        return git_index_add(index, &entry);
      },
      error);
}

namespace {

struct HEADBlob {
  KWGitCommitHandle commit;
  git_oid id{};
  KWGitObjectHandle blob; // only when read
  std::uint32_t mode = 0;
};

// The blob of `path` in the HEAD commit, each failure logged under `operation`. Without
// `readBlob` the blob is only named (its id and mode), for a caller that reads it its own way.
std::optional<HEADBlob> headBlob(git_repository* repository, const std::string& path,
                                 const char* operation, KWError* error, bool readBlob = true) {
  KWError local;
  HEADBlob found;
  found.commit = headCommit(repository, &local);
  if (!found.commit) {
    deliver(local, error);
    return std::nullopt;
  }
  git_tree* tree = nullptr;
  if (int rc = git_commit_tree(&tree, found.commit.get()); rc < 0) {
    setGitError(&local, rc);
    KWLog(operation, "Failed to get tree of HEAD commit: " + local.message());
    deliver(local, error);
    return std::nullopt;
  }
  KWGitTreeHandle treeHandle(tree);
  git_tree_entry* entry = nullptr;
  if (int rc = git_tree_entry_bypath(&entry, tree, path.c_str()); rc < 0) {
    setGitError(&local, rc);
    KWLog(operation, "Failed to get tree entry for '" + path + "': " + local.message());
    deliver(local, error);
    return std::nullopt;
  }
  KWGitTreeEntryHandle entryHandle(entry);
  found.mode = static_cast<std::uint32_t>(git_tree_entry_filemode(entry));
  found.id = *git_tree_entry_id(entry);
  if (!readBlob && git_tree_entry_type(entry) == GIT_OBJECT_BLOB)
    return found;
  git_object* object = nullptr;
  if (int rc = git_tree_entry_to_object(&object, repository, entry); rc < 0) {
    setGitError(&local, rc);
    KWLog(operation, "Failed to convert tree entry into object: " + local.message());
    deliver(local, error);
    return std::nullopt;
  }
  found.blob.reset(object);
  if (git_object_type(object) != GIT_OBJECT_BLOB) {
    const std::string description = objectDescription(object);
    KWLog(operation, "Expected Git object " + description + " to be a blob.");
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "'" + path + "' is not a file in the HEAD commit.",
               "Expected Git object " + description + " to be a blob.");
    return std::nullopt;
  }
  return found;
}

} // namespace

std::optional<std::string> KWRepository::dataForHEADVersionOfFile(const std::string& path,
                                                                  KWError* error) {
  std::optional<HEADBlob> found =
      headBlob(repository_.get(), path, "-[KWRepository dataForHEADVersionOfFile:error:]", error);
  if (!found)
    return std::nullopt;
  const auto* blob = reinterpret_cast<const git_blob*>(found->blob.get());
  const auto* bytes = static_cast<const char*>(git_blob_rawcontent(blob));
  return std::string(bytes, static_cast<std::size_t>(git_blob_rawsize(blob)));
}

namespace {

// The blob's bytes inflated straight into `data`, with a HEAD version's spare capacity beyond
// them: no copy of a whole font held by libgit2 as well. False where the object database cannot
// stream the object (a packed one), or on any fault; the caller then reads it as usual.
bool streamBlob(git_repository* repository, const git_oid& id, std::string& data) {
  git_odb* odb = nullptr;
  if (git_repository_odb(&odb, repository) < 0)
    return false;
  git_odb_stream* stream = nullptr;
  size_t size = 0;
  git_object_t type = GIT_OBJECT_INVALID;
  const int rc = git_odb_open_rstream(&stream, &size, &type, odb, &id);
  git_odb_free(odb);
  if (rc < 0) {
    git_error_clear();
    return false;
  }
  bool complete = type == GIT_OBJECT_BLOB;
  if (complete) {
    data.reserve(size + KWHEADVersion::spareCapacityFor(size));
    data.resize(size);
    size_t got = 0;
    while (got < size) {
      const int n = git_odb_stream_read(stream, data.data() + got, size - got);
      if (n <= 0)
        break;
      got += static_cast<size_t>(n);
    }
    char beyond;
    complete = got == size && git_odb_stream_read(stream, &beyond, 1) == 0;
  }
  git_odb_stream_free(stream);
  if (!complete) {
    git_error_clear();
    data.clear();
  }
  return complete;
}

} // namespace

std::optional<KWHEADVersion> KWRepository::HEADVersionOfFile(const std::string& path,
                                                             KWError* error) {
  std::optional<HEADBlob> found =
      headBlob(repository_.get(), path, "-[KWRepository HEADVersionOfFile:error:]", error, false);
  if (!found)
    return std::nullopt;
  // A link's blob holds its target's path, which no font reader makes sense of.
  if (found->mode == GIT_FILEMODE_LINK) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "'" + path + "' is a symbolic link in HEAD, not a font file.",
               "Compare the file it points to.");
    return std::nullopt;
  }
  KWHEADVersion version;
  version.commitSHA = oidString(git_commit_id(found->commit.get()));
  version.path = path;
  version.blobSHA = oidString(&found->id);
  version.mode = found->mode;
  // Which filters apply depends on the path's attributes and the configuration only.
  git_filter_list* unread = nullptr;
  if (int rc = git_filter_list_load(&unread, repository_.get(), nullptr, path.c_str(),
                                    GIT_FILTER_TO_WORKTREE, GIT_FILTER_DEFAULT);
      rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  git_filter_list_free(unread);
  if (!unread && (KWReadLooseBlob(repository_.get(), found->id, version.data,
                                  &KWHEADVersion::spareCapacityFor) ||
                  streamBlob(repository_.get(), found->id, version.data)))
    return version;
  // Read by the id already found, so it is the very blob named above.
  git_object* object = nullptr;
  if (int rc = git_object_lookup(&object, repository_.get(), &found->id, GIT_OBJECT_BLOB); rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  found->blob.reset(object);
  auto* blob = reinterpret_cast<git_blob*>(object);
  // As `git checkout` would write it: line endings and other filters of the repository's
  // configuration and attributes applied.
  git_filter_list* filters = nullptr;
  if (int rc = git_filter_list_load(&filters, repository_.get(), blob, path.c_str(),
                                    GIT_FILTER_TO_WORKTREE, GIT_FILTER_DEFAULT);
      rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  git_buf filtered = GIT_BUF_INIT;
  std::string_view text(static_cast<const char*>(git_blob_rawcontent(blob)),
                        static_cast<std::size_t>(git_blob_rawsize(blob)));
  if (filters) {
    int rc = git_filter_list_apply_to_blob(&filtered, filters, blob);
    git_filter_list_free(filters);
    if (rc < 0) {
      git_buf_dispose(&filtered);
      setGitError(error, rc);
      return std::nullopt;
    }
    text = std::string_view(filtered.ptr ? filtered.ptr : "", filtered.size);
  }
  // Room for a parser's padding, so a reader can take the text where it lies.
  version.data.reserve(text.size() + KWHEADVersion::spareCapacityFor(text.size()));
  version.data.assign(text);
  git_buf_dispose(&filtered);
  return version;
}

std::optional<KWGitCommit> KWRepository::HEADCommitWithError(KWError* error) {
  auto commit = headCommit(repository_.get(), error);
  if (!commit)
    return std::nullopt;
  return commitValue(commit.get());
}

bool KWRepository::isHEADUnborn() const {
  return git_repository_head_unborn(repository_.get()) == 1;
}

namespace {

// Puts the halves of each type change that rename detection split back together: the deletion
// and addition of the path go, a rename away from it becomes the new file it is, and the path is
// listed as changed in type, as git lists it.
void rejoinTypeChanges(std::vector<KWGitDelta>& deltas, const std::set<std::string>& typeChanged,
                       git_index* index) {
  std::vector<KWGitDelta> rejoined;
  for (KWGitDelta& delta : deltas) {
    if (delta.oldPath == delta.newPath && typeChanged.count(delta.newPath))
      continue;
    if (delta.type == KWGitDeltaRenamed && typeChanged.count(delta.oldPath)) {
      delta.oldPath = delta.newPath;
      delta.type = git_index_get_bypath(index, delta.newPath.c_str(), 0) ? KWGitDeltaAdded
                                                                         : KWGitDeltaUntracked;
    }
    rejoined.push_back(std::move(delta));
  }
  for (const std::string& path : typeChanged)
    rejoined.push_back({path, path, KWGitDeltaTypeChange});
  deltas = std::move(rejoined);
}

// Through the index, a file whose deletion is staged while it still sits in the working copy
// (`git rm --cached`) shows only as deleted. Git lists it twice, deleted and untracked; so do we.
bool addUntrackedCopiesOfStagedDeletions(git_repository* repository,
                                         std::vector<KWGitDelta>& deltas, KWError* error) {
  std::vector<std::string> deleted;
  for (const KWGitDelta& delta : deltas)
    if (delta.type == KWGitDeltaDeleted)
      deleted.push_back(delta.oldPath);
  if (deleted.empty())
    return true;
  std::vector<char*> pathspec;
  for (std::string& path : deleted)
    pathspec.push_back(path.data());
  git_diff_options options;
  git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
  options.flags = kChangeListingDiffFlags | GIT_DIFF_DISABLE_PATHSPEC_MATCH;
  options.pathspec = {pathspec.data(), pathspec.size()};
  git_diff* diff = nullptr;
  if (int rc = git_diff_index_to_workdir(&diff, repository, nullptr, &options); rc < 0)
    return setGitError(error, rc);
  KWGitDiffHandle diffHandle(diff);
  for (size_t i = 0, n = git_diff_num_deltas(diff); i < n; ++i) {
    const git_diff_delta* delta = git_diff_get_delta(diff, i);
    if (delta->status == GIT_DELTA_UNTRACKED && delta->new_file.path)
      deltas.push_back({delta->new_file.path, delta->new_file.path, KWGitDeltaUntracked});
  }
  return true;
}

} // namespace

std::optional<std::vector<KWGitDelta>> KWRepository::changeListing(KWError* error) const {
  // Without a commit there is no HEAD tree; libgit2 compares with an empty tree instead.
  KWGitTreeHandle headTree;
  if (!isHEADUnborn()) {
    KWGitCommitHandle commit = headCommit(repository_.get(), error);
    if (!commit)
      return std::nullopt;
    git_tree* tree = nullptr;
    if (int rc = git_commit_tree(&tree, commit.get()); rc < 0) {
      setGitError(error, rc);
      return std::nullopt;
    }
    headTree.reset(tree);
  }

  git_diff_options options;
  git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
  // A file replaced by a link (or a link by a file) is one change of type, as git lists it, not
  // a deletion and an addition.
  options.flags = kChangeListingDiffFlags | GIT_DIFF_INCLUDE_TYPECHANGE;
  git_diff* diff = nullptr;
  if (int rc =
          git_diff_tree_to_workdir_with_index(&diff, repository_.get(), headTree.get(), &options);
      rc < 0) {
    setGitError(error, rc);
    return std::nullopt;
  }
  KWGitDiffHandle diffHandle(diff);
  // A package compared next takes its changed files from here.
  KWRememberListedChanges(repository_.get(), headTree ? git_tree_id(headTree.get()) : nullptr,
                          KWDifferingPaths(diff));

  // Renames start from a deleted path; without one there is nothing to pair, and measuring the
  // similarity of a large font costs seconds.
  bool anyDeleted = false;
  for (std::size_t i = 0, n = git_diff_num_deltas(diff); i < n && !anyDeleted; ++i)
    anyDeleted = git_diff_get_delta(diff, i)->status == GIT_DELTA_DELETED;
  // Rename detection splits a type change into a deletion and an addition; it stays one change.
  std::set<std::string> typeChanged;
  for (std::size_t i = 0, n = git_diff_num_deltas(diff); i < n; ++i)
    if (const git_diff_delta* delta = git_diff_get_delta(diff, i);
        delta->status == GIT_DELTA_TYPECHANGE && delta->new_file.path)
      typeChanged.insert(delta->new_file.path);
  if (anyDeleted && git_diff_num_deltas(diff) > 1) {
    git_diff_find_options findOptions;
    git_diff_find_options_init(&findOptions, GIT_DIFF_FIND_OPTIONS_VERSION);
    findOptions.flags = kChangeListingFindFlags;
    if (int rc = git_diff_find_similar(diff, &findOptions); rc < 0) {
      setGitError(error, rc);
      return std::nullopt;
    }
  }

  // A file outside a sparse checkout's cone is absent from the working copy on purpose (its index
  // entry says skip-worktree): git compares only its index entry with HEAD.
  auto index = loadIndex(repository_.get(), error);
  if (!index)
    return std::nullopt;
  std::vector<KWGitDelta> deltas;
  const std::size_t count = git_diff_num_deltas(diff);
  deltas.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const git_diff_delta* delta = git_diff_get_delta(diff, i);
    if (delta->status == GIT_DELTA_DELETED && delta->old_file.path)
      if (const git_index_entry* entry = git_index_get_bypath(index.get(), delta->old_file.path, 0);
          entry && (entry->flags_extended & GIT_INDEX_ENTRY_SKIP_WORKTREE)) {
        if (!git_oid_equal(&entry->id, &delta->old_file.id))
          deltas.push_back({delta->old_file.path, delta->old_file.path, KWGitDeltaModified});
        continue;
      }
    deltas.push_back({delta->old_file.path ? delta->old_file.path : "",
                      delta->new_file.path ? delta->new_file.path : "",
                      static_cast<KWGitDeltaType>(delta->status),
                      delta->new_file.mode == GIT_FILEMODE_COMMIT ||
                          delta->old_file.mode == GIT_FILEMODE_COMMIT});
  }
  if (!typeChanged.empty())
    rejoinTypeChanges(deltas, typeChanged, index.get());
  if (!addUntrackedCopiesOfStagedDeletions(repository_.get(), deltas, error))
    return std::nullopt;
  return KWJoinPackageDeltas(
      std::move(deltas),
      [&](const std::string& package) {
        return headTree && KWHEADPackageTree(repository_.get(), package).has_value();
      },
      [&](const std::string& package) {
        std::error_code ec;
        return std::filesystem::is_directory(fileURL_ / package, ec);
      });
}

std::optional<std::string> KWRepository::submoduleContaining(const std::string& path) const {
  auto index = loadIndex(repository_.get(), nullptr);
  if (!index)
    return std::nullopt;
  for (size_t slash = path.find('/'); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (const git_index_entry* entry = git_index_get_bypath(index.get(), folder.c_str(), 0);
        entry && entry->mode == GIT_FILEMODE_COMMIT)
      return folder;
  }
  return std::nullopt;
}

bool KWRepository::showInFinder() const {
  return !fileURL_.empty() && KWDesktopServices::makeDefault()->openPath(fileURL_);
}

} // namespace kw
