#include "repository/KWRepositorySupport.h"

#include "base/KWLog.h"
#include "model/format/KWAtomicFile.h"
#include "repository/KWLooseObject.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kw::detail {

void ensureLibgit2() {
  static const int initialised = [] {
    int result = git_libgit2_init();
    // libgit2 hashes every object it reads again; git does not (zlib's checksum already guards
    // the stored bytes), and for a large font that is a quarter of a diff's time.
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    return result;
  }();
  (void)initialised;
}

namespace {

// libgit2's text for a lock held by someone else names neither what to do nor, for the index,
// the file: say it as git does.
std::string lockedMessage(const std::string& message) {
  std::string lockFile = "the index lock file (index.lock in the .git folder)";
  if (size_t end = message.find(".lock'"); end != std::string::npos) {
    size_t start = message.rfind('\'', end);
    if (start != std::string::npos)
      lockFile = "'" + message.substr(start + 1, end + 5 - start - 1) + "'";
  }
  return "The repository is locked: " + lockFile +
         " exists. Another git process seems to be running in this repository; if none is "
         "(one may have crashed), remove the file and try again.";
}

} // namespace

// Passes libgit2's last error on, with its code; a held lock is explained.
bool setGitError(KWError* error, int code) {
  const int systemError = errno;
  const git_error* last = git_error_last();
  std::string message = last && last->message ? last->message : "";
  if (code == GIT_ELOCKED) {
    message = lockedMessage(message);
  } else if (message.empty()) {
    // Some writes (a loose object on a full disk) fail without a message: the system's reason
    // is the one that helps.
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EIO:
    case EROFS:
    case EFBIG:
    case EACCES:
    case EPERM:
      message = std::strerror(systemError);
      break;
    default:
      message = "Unknown libgit2 error";
    }
  }
  return kwSetError(error, KWLibgit2ErrorDomain, code, std::move(message));
}

// Hands a locally collected error to the caller, when the caller asked for one.
void deliver(const KWError& local, KWError* error) {
  if (error)
    *error = local;
}

std::string oidString(const git_oid* oid) {
  char text[GIT_OID_HEXSZ + 1];
  git_oid_tostr(text, sizeof text, oid);
  return text;
}

KWGitSignature signatureValue(const git_signature* signature) {
  if (!signature)
    return {};
  return {signature->name ? signature->name : "", signature->email ? signature->email : "",
          static_cast<std::int64_t>(signature->when.time), signature->when.offset};
}

KWGitCommit commitValue(const git_commit* commit) {
  KWGitCommit value;
  value.SHA = oidString(git_commit_id(commit));
  value.treeSHA = oidString(git_commit_tree_id(commit));
  for (unsigned i = 0, n = git_commit_parentcount(commit); i < n; ++i)
    value.parentSHAs.push_back(oidString(git_commit_parent_id(commit, i)));
  const char* message = git_commit_message_raw(commit);
  value.message = message ? message : "";
  value.author = signatureValue(git_commit_author(commit));
  value.committer = signatureValue(git_commit_committer(commit));
  return value;
}

// The repository's index, re-read from disk. The index object is shared by the repository, so
// re-reading drops whatever an earlier failed operation left in memory and picks up staging by
// other programs; writing a stale copy back would undo their work.
KWGitIndexHandle loadIndex(git_repository* repository, KWError* error) {
  git_index* index = nullptr;
  if (int rc = git_repository_index(&index, repository); rc < 0) {
    setGitError(error, rc);
    return nullptr;
  }
  KWGitIndexHandle handle(index);
  if (int rc = git_index_read(index, 1); rc < 0) {
    setGitError(error, rc);
    return nullptr;
  }
  return handle;
}

// After a failed change, forget it so that a later commit cannot pick it up.
void discardUnwrittenChanges(git_index* index) {
  // A failure here leaves an index that the next operation re-reads anyway.
  git_index_read(index, 1);
}

std::string configString(git_config* config, const char* name) {
  git_buf value = GIT_BUF_INIT;
  std::string result;
  if (git_config_get_string_buf(&value, config, name) == 0 && value.ptr)
    result = value.ptr;
  git_buf_dispose(&value);
  return result;
}

// The configured user as author and committer. Git's own rule: no identity is made up, the user
// is told how to set one.
KWGitSignatureHandle defaultSignature(git_repository* repository, KWError* error) {
  git_config* config = nullptr;
  if (int rc = git_repository_config_snapshot(&config, repository); rc < 0) {
    setGitError(error, rc);
    return nullptr;
  }
  KWGitConfigHandle configHandle(config);
  if (configString(config, "user.name").empty() || configString(config, "user.email").empty()) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorMissingIdentity,
               "Author identity unknown: Git has no user name or e-mail address configured.",
               "Run\n\n  git config --global user.email \"you@example.com\"\n"
               "  git config --global user.name \"Your Name\"\n\n"
               "to set your account's default identity.");
    return nullptr;
  }
  git_signature* signature = nullptr;
  if (int rc = git_signature_default(&signature, repository); rc < 0) {
    setGitError(error, rc);
    return nullptr;
  }
  return KWGitSignatureHandle(signature);
}

// HEAD resolved to its commit, logging under the name of HEADCommitWithError:.
KWGitCommitHandle headCommit(git_repository* repository, KWError* error) {
  static constexpr const char* kOperation = "-[KWRepository HEADCommitWithError:]";
  git_reference* reference = nullptr;
  if (int rc = git_repository_head(&reference, repository); rc < 0) {
    setGitError(error, rc);
    KWLog(kOperation, "Failed to get HEAD reference.");
    return nullptr;
  }
  KWGitReferenceHandle referenceHandle(reference);
  git_object* target = nullptr;
  if (int rc = git_reference_peel(&target, reference, GIT_OBJECT_COMMIT); rc < 0) {
    setGitError(error, rc);
    KWLog(kOperation, "Failed to get HEAD commit.");
    return nullptr;
  }
  return KWGitCommitHandle(reinterpret_cast<git_commit*>(target));
}

std::optional<bool> configBool(git_config* config, const char* name) {
  int value = 0;
  if (git_config_get_bool(&value, config, name) != 0) {
    git_error_clear();
    return std::nullopt;
  }
  return value != 0;
}

int createBlob(git_oid& id, git_repository* repository, std::string_view data) {
  git_error_clear();
  // Below this, starting a thread costs more than hashing and compressing at once saves.
  constexpr size_t kLooseWriterFrom = size_t(4) << 20;
  if (data.size() >= kLooseWriterFrom)
    switch (KWWriteLooseBlob(repository, data, id)) {
    case KWLooseObjectResult::written:
      return 0;
    case KWLooseObjectResult::failed:
      return -1;
    case KWLooseObjectResult::notHandled:
      break;
    }
  return git_blob_create_from_buffer(&id, repository, data.empty() ? "" : data.data(), data.size());
}

bool writeBlobForPath(git_repository* repository, const std::string& path, std::string_view data,
                      git_oid& id, std::size_t& size, KWError* error) {
  git_filter_list* filters = nullptr;
  if (int rc = git_filter_list_load(&filters, repository, nullptr, path.c_str(), GIT_FILTER_TO_ODB,
                                    GIT_FILTER_DEFAULT);
      rc < 0)
    return setGitError(error, rc);
  git_buf filtered = GIT_BUF_INIT;
  if (filters) {
    int rc = git_filter_list_apply_to_buffer(&filtered, filters, data.empty() ? "" : data.data(),
                                             data.size());
    git_filter_list_free(filters);
    if (rc < 0) {
      git_buf_dispose(&filtered);
      return setGitError(error, rc);
    }
    data = std::string_view(filtered.ptr ? filtered.ptr : "", filtered.size);
  }
  // Hashed once, while written: a font of hundreds of megabytes takes a noticeable while to hash.
  int rc = createBlob(id, repository, data);
  size = data.size();
  git_buf_dispose(&filtered);
  return rc < 0 ? setGitError(error, rc) : true;
}

std::uint32_t entryModeFor(const git_index* index, const std::string& path) {
  const git_index_entry* entry =
      git_index_get_bypath(const_cast<git_index*>(index), path.c_str(), 0);
  if (entry && entry->mode == GIT_FILEMODE_BLOB_EXECUTABLE)
    return GIT_FILEMODE_BLOB_EXECUTABLE;
  return GIT_FILEMODE_BLOB;
}

// The stat data of the new entry, as `git add` would record it. When the working copy holds
// exactly the committed bytes (every change chosen), the file's own stat, so that git sees it
// unmodified without reading it. Otherwise the size is only recorded when no filter (line
// endings) changed it: git takes an entry whose recorded size differs from the file's as
// modified without looking, and a zero size makes it compare the cleaned content instead.
void recordStatLikeGitAdd(git_index_entry& entry, const std::filesystem::path& file,
                          std::string_view data, std::size_t storedSize) {
  entry.file_size = data.size() == storedSize ? static_cast<std::uint32_t>(storedSize) : 0;
  struct stat before {};
  if (::stat(file.c_str(), &before) != 0 || !S_ISREG(before.st_mode) ||
      static_cast<std::size_t>(before.st_size) != data.size())
    return;
  std::string bytes;
  if (!KWReadWholeFile(file.string(), bytes, nullptr) || bytes != data)
    return;
  struct stat after {};
  if (::stat(file.c_str(), &after) != 0 || after.st_ino != before.st_ino ||
      after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
      after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
    return;
  entry.ctime.seconds = static_cast<int32_t>(after.st_ctim.tv_sec);
  entry.ctime.nanoseconds = static_cast<uint32_t>(after.st_ctim.tv_nsec);
  entry.mtime.seconds = static_cast<int32_t>(after.st_mtim.tv_sec);
  entry.mtime.nanoseconds = static_cast<uint32_t>(after.st_mtim.tv_nsec);
  entry.dev = static_cast<uint32_t>(after.st_dev);
  entry.ino = static_cast<uint32_t>(after.st_ino);
  entry.uid = after.st_uid;
  entry.gid = after.st_gid;
  entry.file_size = static_cast<uint32_t>(after.st_size);
}

} // namespace kw::detail
