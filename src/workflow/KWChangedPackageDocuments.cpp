#include "workflow/KWChangedPackageDocuments.h"

#include "documents/KWDocument.h"
#include "documents/KWFileTypes.h"
#include "model/KWFont.h"
#include "repository/KWListedChanges.h"
#include "repository/KWPackageScope.h"
#include "repository/KWRevisionPackage.h"

namespace kw {

std::optional<KWChangedPackageDocuments>
KWLoadChangedPackageDocuments(KWRepository& repository, const std::filesystem::path& folder,
                              const std::string& relativePath) {
  git_repository* git = repository.gitRepository();
  // The commit first: a commit made meanwhile leaves the package older than HEAD, which the
  // commit then refuses, instead of newer than the commit it builds on.
  git_object* commit = nullptr;
  if (git_revparse_single(&commit, git, "HEAD^{commit}") < 0) {
    git_error_clear();
    return std::nullopt;
  }
  git_oid commitId = *git_object_id(commit);
  git_oid headTree = *git_commit_tree_id(reinterpret_cast<git_commit*>(commit));
  git_object_free(commit);
  std::optional<git_oid> tree = KWHEADPackageTree(git, relativePath);
  // The change listing just checked every file of the working copy; its findings are reused
  // rather than checking the package's files a second time.
  std::optional<std::vector<std::string>> listed = KWTakeListedChanges(git, &headTree);
  std::optional<KWPackageScope> scope = listed ? KWChangedPackageScope(git, relativePath, *listed)
                                               : KWChangedPackageScope(git, relativePath);
  if (!tree || !scope)
    return std::nullopt;
  auto shared = std::make_shared<const KWPackageScope>(std::move(*scope));

  // As a whole package is identified before it is read: a save during the read shows later.
  std::optional<KWFileIdentity> identity = KWFileIdentity::ofPackageParts(folder, shared->parts());
  if (!identity)
    return std::nullopt;
  std::shared_ptr<KWFont> workingCopy =
      KWReadPackageScopeFromFolder(folder.string(), *shared, nullptr);
  std::shared_ptr<KWFont> head = KWReadHEADPackageScope(git, relativePath, *shared, nullptr);
  if (!workingCopy || !head)
    return std::nullopt;

  KWChangedPackageDocuments documents;
  documents.workingCopy = KWDocument::initWithPackageParts(workingCopy, folder, *identity);
  documents.workingCopy->setWatchesPath(false);
  documents.head = std::make_shared<KWDocument>();
  documents.head->setFileType(KWTypeKernwrightFile);
  documents.head->setFont(head);
  documents.head->setWatchesPath(false);
  char hex[GIT_OID_HEXSZ + 1];
  documents.commitBase.baseCommitSHA = git_oid_tostr(hex, sizeof hex, &commitId);
  documents.commitBase.basePath = relativePath;
  documents.commitBase.baseBlobSHA = git_oid_tostr(hex, sizeof hex, &*tree);
  documents.commitBase.packageScope = std::move(shared);
  return documents;
}

} // namespace kw
