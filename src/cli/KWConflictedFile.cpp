#include "cli/KWConflictedFile.h"

#include "cli/KWCommand.h"
#include "repository/KWGitHandles.h"

#include <filesystem>
#include <git2.h>

namespace kw {

namespace fs = std::filesystem;

KWConflictedFile KWOpenConflictedFile(const std::string& argument) {
  KWConflictedFile file;
  file.repository = KWRepository::discoverRepositoryFromURL(fs::path("."));
  if (!file.repository)
    throw KWCommandFailure("not inside a Git repository");
  git_repository* repository = file.repository->gitRepository();
  const char* workdir = git_repository_workdir(repository);
  if (!workdir)
    throw KWCommandFailure("the repository has no working directory");
  file.gitFolder = git_repository_path(repository);
  std::error_code ec;
  const fs::path top = fs::weakly_canonical(workdir, ec);
  const fs::path absolute = fs::weakly_canonical(fs::absolute(argument), ec);
  const fs::path relative = absolute.lexically_relative(top);
  if (relative.empty() || relative.begin()->string() == "..")
    throw KWCommandFailure("'" + argument + "' is outside the repository");
  file.workingFile = absolute.string();
  const std::string path = relative.generic_string();

  git_index* raw = nullptr;
  if (git_repository_index(&raw, repository) < 0)
    throw KWCommandFailure("cannot read the index");
  KWGitIndexHandle index(raw);
  std::string ids[3];
  for (int stage = 1; stage <= 3; ++stage) {
    const git_index_entry* entry = git_index_get_bypath(index.get(), path.c_str(), stage);
    if (!entry)
      throw KWCommandFailure("'" + path + "' is not conflicted" +
                             (stage == 1 ? "" : " by a merge of two changed versions"));
    char hex[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(hex, sizeof hex, &entry->id);
    ids[stage - 1] = hex;
  }
  KWError error;
  std::optional<KWMergeConflictRecord> record =
      KWLoadMergeConflictRecord(file.gitFolder, path, ids[0], ids[1], ids[2], &error);
  if (!record)
    throw KWCommandFailure(error.domain.empty()
                               ? "no conflicts of '" + path +
                                     "' are recorded: it was not merged by kwcommit (see "
                                     "'kwcommit git-setup'), or they are all resolved"
                               : error.localizedDescription);
  file.record = std::move(*record);
  return file;
}

std::string KWBlobBytes(KWRepository& repository, const std::string& id) {
  git_oid oid;
  git_blob* blob = nullptr;
  if (git_oid_fromstr(&oid, id.c_str()) < 0 ||
      git_blob_lookup(&blob, repository.gitRepository(), &oid) < 0)
    throw KWCommandFailure("cannot read the blob " + id);
  std::string bytes(static_cast<const char*>(git_blob_rawcontent(blob)),
                    size_t(git_blob_rawsize(blob)));
  git_blob_free(blob);
  return bytes;
}

} // namespace kw
