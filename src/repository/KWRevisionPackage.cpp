/*
 * Reads a font package folder from a revision's tree through libgit2, by handing KWReadFontPackage
 * and KWReadPackageScope a KWTreePackageSource that finds each part inside the tree and filters
 * its blob as checkout would. KWFontForRevisionPath takes this route when the path after the colon
 * is a package path resolving to a tree, and otherwise parses a single file's bytes. The HEAD
 * helpers find the package's tree id under HEAD's tree and read it; KWHEADVersionOfPackage writes
 * that font back as single-file JSON.
 */
#include "repository/KWRevisionPackage.h"

#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWFontPackage.h"
#include "repository/KWGitHandles.h"
#include "repository/KWPackageScope.h"
#include "repository/KWRepository.h"
#include "repository/KWRepositorySupport.h"
#include "repository/KWRevisionFile.h"

namespace kw {

// Trailing slashes go, but a lone "/" stays: "x.kernwrightpackage///" matches.
bool KWIsPackagePath(const std::string& path) {
  std::string_view p = path;
  while (p.size() > 1 && p.back() == '/')
    p.remove_suffix(1);
  return p.ends_with(".kernwrightpackage");
}

namespace {

constexpr const char* kGlyphsFolder = "glyphs";

// tree_ is the package folder's own tree, so parts are paths relative to it, while path_ is the
// folder's path in the repository, used only to pick filters; repository and tree are borrowed,
// never freed here.
class KWTreePackageSource final : public KWPackageSource {
public:
  KWTreePackageSource(git_repository* repository, const git_tree* tree, std::string path,
                      std::string displayName)
      : repository_(repository), tree_(tree), path_(std::move(path)),
        displayName_(std::move(displayName)) {}

  std::string nameOf(const std::string& part) const override { return displayName_ + "/" + part; }

  // Missing when nothing is at that path or it is not a regular or executable file, failed when
  // the blob cannot be loaded or filtered, otherwise found with bytes replaced.
  Read read(const std::string& part, std::string& bytes, KWError* error) override {
    git_tree_entry* found = nullptr;
    if (git_tree_entry_bypath(&found, tree_, part.c_str()) < 0) {
      git_error_clear();
      return Read::missing;
    }
    KWGitTreeEntryHandle entry(found);
    // A folder, a link or a submodule where a file belongs is no package file.
    const git_filemode_t mode = git_tree_entry_filemode(found);
    if (mode != GIT_FILEMODE_BLOB && mode != GIT_FILEMODE_BLOB_EXECUTABLE)
      return Read::missing;
    git_blob* blob = nullptr;
    if (int rc = git_blob_lookup(&blob, repository_, git_tree_entry_id(found)); rc < 0) {
      detail::setGitError(error, rc);
      return Read::failed;
    }
    // As `git checkout` would write the file: line endings and other filters of its path.
    git_buf filtered = GIT_BUF_INIT;
    git_blob_filter_options options = GIT_BLOB_FILTER_OPTIONS_INIT;
    // Filters are chosen by the full repository path, such as
    // "fonts/A.kernwrightpackage/glyphs/a.json".
    const std::string path = path_ + "/" + part;
    int rc = git_blob_filter(&filtered, blob, path.c_str(), &options);
    if (rc == 0)
      bytes.assign(filtered.ptr ? filtered.ptr : "", filtered.size);
    // Both are released before the result is checked, so neither leaks on failure.
    git_buf_dispose(&filtered);
    git_blob_free(blob);
    if (rc < 0) {
      detail::setGitError(error, rc);
      return Read::failed;
    }
    return Read::found;
  }

  // A missing glyphs entry, one that is not a folder, or a failed lookup all mean no glyph files
  // and still succeed; dot-files and names not ending in ".json" are skipped.
  bool glyphFiles(std::vector<std::string>& names, KWError*) override {
    const git_tree_entry* glyphs = git_tree_entry_byname(tree_, kGlyphsFolder);
    if (!glyphs || git_tree_entry_type(glyphs) != GIT_OBJECT_TREE)
      return true;
    git_tree* folder = nullptr;
    if (git_tree_lookup(&folder, repository_, git_tree_entry_id(glyphs)) < 0) {
      git_error_clear();
      return true;
    }
    for (size_t i = 0, n = git_tree_entrycount(folder); i < n; ++i) {
      std::string name = git_tree_entry_name(git_tree_entry_byindex(folder, i));
      if (!name.starts_with('.') && name.ends_with(".json"))
        names.push_back(std::move(name));
    }
    git_tree_free(folder);
    return true;
  }

private:
  git_repository* repository_;
  const git_tree* tree_;
  std::string path_, displayName_;
};

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

} // namespace

std::shared_ptr<KWFont> KWReadPackageFromTree(git_repository* repository, const git_tree* tree,
                                              const std::string& path,
                                              const std::string& displayName, KWError* error) {
  detail::ensureLibgit2();
  // Both are trimmed so part names come out as "HEAD:A.kernwrightpackage/glyphs/a.json" without a
  // doubled slash.
  KWTreePackageSource source(repository, tree, withoutTrailingSlashes(path),
                             withoutTrailingSlashes(displayName));
  return KWReadFontPackage(source, error);
}

std::shared_ptr<KWFont> KWFontForRevisionPath(git_repository* repository,
                                              const std::string& revisionPath, KWError* error) {
  detail::ensureLibgit2();
  const size_t colon = revisionPath.find(':');
  // A package is a folder of a commit's tree; the index holds files only.
  if (colon != std::string::npos && colon > 0 && KWIsPackagePath(revisionPath.substr(colon + 1))) {
    const std::string path = withoutTrailingSlashes(revisionPath.substr(colon + 1));
    // The name is rebuilt with the trimmed path, so "HEAD:A.kernwrightpackage/" resolves as
    // "HEAD:A.kernwrightpackage", and errors quote it that way.
    const std::string named = revisionPath.substr(0, colon + 1) + path;
    git_object* raw = nullptr;
    // An unresolved name, or one that is not a tree, falls through to the single-file read, which
    // reports the failure; object keeps the tree alive while it is read.
    if (git_revparse_single(&raw, repository, named.c_str()) == 0) {
      KWGitObjectHandle object(raw);
      if (git_object_type(raw) == GIT_OBJECT_TREE)
        return KWReadPackageFromTree(repository, reinterpret_cast<const git_tree*>(raw), path,
                                     named, error);
    } else {
      git_error_clear();
    }
  }
  std::optional<std::string> data = KWDataForRevisionPath(repository, revisionPath, error);
  if (!data)
    return nullptr;
  return KWFontFromJSONInPlace(*data, revisionPath, error);
}

std::optional<git_oid> KWHEADPackageTree(git_repository* repository, const std::string& path) {
  detail::ensureLibgit2();
  git_object* raw = nullptr;
  // An unborn HEAD or a missing path gives none, with libgit2's error cleared so callers word
  // their own.
  if (git_revparse_single(&raw, repository, "HEAD^{tree}") < 0) {
    git_error_clear();
    return std::nullopt;
  }
  KWGitObjectHandle tree(raw);
  git_tree_entry* found = nullptr;
  if (git_tree_entry_bypath(&found, reinterpret_cast<git_tree*>(raw),
                            withoutTrailingSlashes(path).c_str()) < 0) {
    git_error_clear();
    return std::nullopt;
  }
  KWGitTreeEntryHandle entry(found);
  if (git_tree_entry_type(found) != GIT_OBJECT_TREE)
    return std::nullopt;
  // The id is copied out before the entry handle frees the entry.
  return *git_tree_entry_id(found);
}

namespace {

// HEAD's tree of the package at `path`; empty, with `error` set, when HEAD has none.
KWGitTreeHandle lookUpHEADPackageTree(git_repository* repository, const std::string& path,
                                      KWError* error) {
  std::optional<git_oid> id = KWHEADPackageTree(repository, path);
  if (!id) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "HEAD has no package '" + path + "'");
    return KWGitTreeHandle(nullptr);
  }
  git_tree* tree = nullptr;
  // The tree is looked up again by id, since KWHEADPackageTree has already freed the entry it came
  // from.
  if (int rc = git_tree_lookup(&tree, repository, &*id); rc < 0) {
    detail::setGitError(error, rc);
    return KWGitTreeHandle(nullptr);
  }
  return KWGitTreeHandle(tree);
}

} // namespace

std::shared_ptr<KWFont> KWReadHEADPackage(git_repository* repository, const std::string& path,
                                          KWError* error) {
  KWGitTreeHandle tree = lookUpHEADPackageTree(repository, path, error);
  if (!tree)
    return nullptr;
  return KWReadPackageFromTree(repository, tree.get(), path, "HEAD:" + withoutTrailingSlashes(path),
                               error);
}

std::shared_ptr<KWFont> KWReadHEADPackageScope(git_repository* repository, const std::string& path,
                                               const KWPackageScope& scope, KWError* error) {
  KWGitTreeHandle tree = lookUpHEADPackageTree(repository, path, error);
  if (!tree)
    return nullptr;
  const std::string plain = withoutTrailingSlashes(path);
  KWTreePackageSource source(repository, tree.get(), plain, "HEAD:" + plain);
  return KWReadPackageScope(source, scope, error);
}

std::optional<KWHEADVersion> KWHEADVersionOfPackage(KWRepository& repository,
                                                    const std::string& path, KWError* error) {
  git_repository* git = repository.gitRepository();
  detail::ensureLibgit2();
  git_object* raw = nullptr;
  // The handle keeps the commit alive until its id is read into commitSHA below.
  if (int rc = git_revparse_single(&raw, git, "HEAD^{commit}"); rc < 0) {
    detail::setGitError(error, rc);
    return std::nullopt;
  }
  KWGitObjectHandle commit(raw);
  std::optional<git_oid> id = KWHEADPackageTree(git, path);
  // KWReadHEADPackage repeats the tree lookup and fills the error when it fails, so a missing tree
  // also gets its error there.
  std::shared_ptr<KWFont> font = KWReadHEADPackage(git, path, error);
  if (!font || !id)
    return std::nullopt;
  KWHEADVersion version;
  version.commitSHA = detail::oidString(git_object_id(raw));
  version.path = withoutTrailingSlashes(path);
  version.blobSHA = detail::oidString(&*id);
  // blobSHA holds the package tree's id, and the tree mode marks it as a folder's.
  version.mode = GIT_FILEMODE_TREE;
  // The font is written back as single-file JSON; a failed write returns none.
  if (!KWFontToJSON(*font, version.data, error))
    return std::nullopt;
  version.data.reserve(version.data.size() + KWHEADVersion::spareCapacityFor(version.data.size()));
  return version;
}

} // namespace kw
