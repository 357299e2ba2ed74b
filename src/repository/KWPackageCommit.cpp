/*
 * Stages a font's package in the index and, given a message, commits it. The font is turned into
 * package files and read back to prove they hold this very font. Each file is written as a blob
 * only when it differs from HEAD's, and HEAD files the font no longer writes become removals.
 * Under the index lock, every entry about to change is snapshotted, refusing staged work that
 * matches neither HEAD nor the new blob, and then the changes are applied and written. If the
 * commit fails, putBack restores the snapshots under a new lock.
 */
#include "repository/KWPackageCommit.h"

#include "base/KWLog.h"
#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWFontPackage.h"
#include "repository/KWIndexLock.h"
#include "repository/KWPackageScope.h"
#include "repository/KWRepositorySupport.h"
#include "repository/KWRevisionPackage.h"

#include <cstring>
#include <map>
#include <set>

namespace kw {
namespace {

using namespace detail;

constexpr const char* kOperation = "-[KWRepository stageAndCommitPackage:error:]";

// The blob ids of every file under the package at `path` in HEAD, by path in the repository;
// with `parts`, of those files alone.
std::map<std::string, git_oid> headFiles(git_repository* repository, const std::string& path,
                                         const std::vector<KWPackageFile>* parts = nullptr) {
  std::map<std::string, git_oid> files;
  // A package absent from HEAD, or a failed lookup, gives an empty map, so every file counts as
  // new.
  std::optional<git_oid> id = KWHEADPackageTree(repository, path);
  git_tree* tree = nullptr;
  if (!id || git_tree_lookup(&tree, repository, &*id) < 0) {
    git_error_clear();
    return files;
  }
  KWGitTreeHandle owned(tree);
  if (parts) {
    for (const KWPackageFile& part : *parts) {
      git_tree_entry* found = nullptr;
      // A part HEAD lacks is skipped, and so is one that is a folder there.
      if (git_tree_entry_bypath(&found, tree, part.part.c_str()) < 0) {
        git_error_clear();
        continue;
      }
      KWGitTreeEntryHandle entry(found);
      if (git_tree_entry_type(found) == GIT_OBJECT_BLOB)
        files[path + "/" + part.part] = *git_tree_entry_id(found);
    }
    return files;
  }
  struct Walk {
    std::string path;
    std::map<std::string, git_oid>* files;
  } walk{path, &files};
  git_tree_walk(
      tree, GIT_TREEWALK_PRE,
      [](const char* root, const git_tree_entry* entry, void* payload) {
        auto* walk = static_cast<Walk*>(payload);
        // root carries its own trailing slash ("" at the top), so an entry a.json under glyphs of
        // package A.kw is keyed "A.kw/glyphs/a.json".
        if (git_tree_entry_type(entry) == GIT_OBJECT_BLOB)
          (*walk->files)[walk->path + "/" + root + git_tree_entry_name(entry)] =
              *git_tree_entry_id(entry);
        return 0;
      },
      &walk);
  return files;
}

// Whether Git's clean filters (line endings, attributes) apply to `path`.
bool hasFilters(git_repository* repository, const std::string& path) {
  git_filter_list* filters = nullptr;
  if (git_filter_list_load(&filters, repository, nullptr, path.c_str(), GIT_FILTER_TO_ODB,
                           GIT_FILTER_DEFAULT) < 0) {
    git_error_clear();
    // A failure to load counts as filtered, so the raw-hash shortcut below is not taken for that
    // file.
    return true;
  }
  git_filter_list_free(filters);
  return filters != nullptr;
}

// An index entry as it was before this commit changed it; present false means the path was not in
// the index, so restoring removes it.
struct Snapshot {
  std::string path;
  bool present = false;
  git_index_entry entry{};
};

bool putBack(git_repository* repository, const std::vector<Snapshot>& snapshots) {
  std::optional<KWIndexLock> lock = KWIndexLock::acquire(repository, nullptr);
  if (!lock)
    return false;
  for (const Snapshot& snapshot : snapshots) {
    if (snapshot.present) {
      git_index_entry entry = snapshot.entry;
      // The copied entry's path points into the index it was taken from; the snapshot's own string
      // takes its place.
      entry.path = snapshot.path.c_str();
      git_index_add(lock->index(), &entry);
    } else {
      git_index_remove_bypath(lock->index(), snapshot.path.c_str());
    }
  }
  return lock->write(nullptr).has_value();
}

} // namespace

std::optional<KWGitCommit> KWStageAndCommitPackage(KWRepository& repository, const KWFont& font,
                                                   const std::string& path,
                                                   const std::optional<std::string>& message,
                                                   const KWFileCommitBase& base, KWError* error,
                                                   std::vector<std::string>* changedPaths) {
  git_repository* git = repository.gitRepository();
  KWError local;
  const std::string nothing = message ? "nothing was committed" : "nothing was staged";
  auto refuse = [&](const KWError& refusal) -> std::optional<KWGitCommit> {
    KWLog(kOperation, "Failed to create commit: " + refusal.message());
    deliver(refusal, error);
    return std::nullopt;
  };
  if (std::optional<KWError> refusal = repository.commitRefusal(path, base, bool(message)))
    return refuse(*refusal);

  std::vector<KWPackageFile> files;
  if (!KWPackageFiles(font, files, &local))
    return refuse(local);
  const KWPackageScope* scope = base.packageScope.get();
  if (scope) {
    // Compared by its differing glyph files, the font holds those glyphs alone: its order is
    // no package's, and HEAD's order file stays.
    std::vector<std::string> names;
    for (const auto& glyph : font.dazura())
      names.push_back(glyph->name());
    // Vector equality needs the same names in the same order, so a reordered glyph list is refused
    // too.
    if (names != scope->glyphNames) {
      kwSetError(&local, KWFontFormatErrorDomain, KWFontFormatErrorUnstorableValue,
                 "The merged glyphs of '" + path + "' are not the glyphs that were compared; " +
                     nothing + ".");
      return refuse(local);
    }
    std::erase_if(files, [](const KWPackageFile& file) { return file.part == "order.json"; });
  }
  // Every file stored reads back, and as this very font.
  {
    std::string expected, found;
    std::shared_ptr<KWFont> back = scope ? KWReadPackageScope(files, path, *scope, &local)
                                         : KWReadFontPackage(files, path, &local);
    // Both fonts are serialized to JSON and compared as text, so any value that does not survive
    // the package format makes them differ.
    if (!back || !KWFontToJSON(font, expected, &local) || !KWFontToJSON(*back, found, &local))
      return refuse(local);
    if (expected != found) {
      kwSetError(&local, KWFontFormatErrorDomain, KWFontFormatErrorUnstorableValue,
                 "The package files of '" + path + "' do not read back as the font; " + nothing +
                     ".");
      return refuse(local);
    }
  }
  // An empty basePath means the package has not moved; otherwise it names the package's folder in
  // HEAD.
  const std::string basePath = base.basePath.empty() ? path : base.basePath;
  const std::map<std::string, git_oid> head = headFiles(git, path, scope ? &files : nullptr);
  const std::map<std::string, git_oid> baseHead =
      basePath == path ? head : headFiles(git, basePath);
  auto same = [](const git_oid& a, const git_oid& b) { return git_oid_equal(&a, &b) != 0; };

  // The blobs: stored only when they differ from HEAD's file at the same path.
  struct Change {
    std::string path;
    std::optional<git_oid> id; // none: the file leaves the index
    std::size_t dataIndex = 0, storedSize = 0;
  };
  std::vector<Change> changes;
  std::set<std::string> written;
  for (size_t i = 0; i < files.size(); ++i) {
    // The optional id starts engaged, giving writeBlobForPath an oid to fill; only removals leave
    // it empty.
    Change change{path + "/" + files[i].part, git_oid{}, i, 0};
    written.insert(change.path);
    // A file no filter changes is only hashed: one HEAD already holds needs no writing.
    auto found = head.find(change.path);
    // Under a filter the stored blob can differ from these raw bytes, so only the written blob's
    // id is compared, below.
    if (found != head.end() && !hasFilters(git, change.path)) {
      git_oid id;
      if (git_odb_hash(&id, files[i].bytes.data(), files[i].bytes.size(), GIT_OBJECT_BLOB) == 0 &&
          same(id, found->second))
        continue;
    }
    if (!writeBlobForPath(git, change.path, files[i].bytes, *change.id, change.storedSize, &local))
      return refuse(local);
    // Written but identical to HEAD, as a filtered file can be: no index change is needed.
    if (found != head.end() && same(found->second, *change.id))
      continue;
    changes.push_back(std::move(change));
  }
  // Files outside the scope are HEAD's and stay.
  if (!scope)
    for (const auto& [file, id] : head)
      if (!written.count(file))
        changes.push_back({file, std::nullopt, 0, 0});
  // A package renamed in the working copy (the old folder gone) is committed as the move.
  std::error_code ec;
  // With path New.kw and basePath Old.kw, when Old.kw is gone from the working folder, every HEAD
  // file under Old.kw becomes a removal.
  if (basePath != path && !std::filesystem::exists(repository.fileURL() / basePath, ec))
    for (const auto& [file, id] : baseHead)
      changes.push_back({file, std::nullopt, 0, 0});
  // Checked before the index lock is taken, so a request that changes nothing never touches the
  // index.
  if (changes.empty()) {
    kwSetError(&local, KWRepositoryErrorDomain, KWRepositoryErrorNothingToCommit,
               "The chosen changes leave '" + path + "' as it is in HEAD; there is nothing to " +
                   (message ? "commit." : "stage."));
    return refuse(local);
  }

  // Taken only after every blob is written; from here until lock->write, no other process can
  // change the index.
  std::optional<KWIndexLock> lock = KWIndexLock::acquire(git, &local);
  if (!lock)
    return refuse(local);
  git_index* index = lock->index();
  // Files the index holds in the package beyond HEAD's (moved there by `git mv`, or added) that
  // the font does not write leave it too; staged work among them is refused below.
  if (!scope) {
    std::set<std::string> listed;
    for (const Change& change : changes)
      listed.insert(change.path);
    const std::string prefix = path + "/";
    size_t at = 0;
    // The index is sorted by path, so entries under prefix run on from at and the loop stops at
    // the first one outside; the trailing slash keeps a sibling such as A.kw2 out. Only stage-0
    // entries are taken, leaving conflict stages alone.
    if (git_index_find_prefix(&at, index, prefix.c_str()) == 0)
      for (size_t n = git_index_entrycount(index); at < n; ++at) {
        const git_index_entry* entry = git_index_get_byindex(index, at);
        if (!std::string_view(entry->path).starts_with(prefix))
          break;
        if (git_index_entry_stage(entry) == 0 && !written.count(entry->path) &&
            !listed.count(entry->path))
          changes.push_back({entry->path, std::nullopt, 0, 0});
      }
    git_error_clear();
  }
  std::vector<Snapshot> snapshots;
  snapshots.reserve(changes.size());
  for (const Change& change : changes) {
    Snapshot snapshot{change.path, false, {}};
    // A path absent from the index leaves present false and needs no check.
    if (const git_index_entry* entry = git_index_get_bypath(index, change.path.c_str(), 0)) {
      snapshot.present = true;
      snapshot.entry = *entry;
      // Work staged earlier on a package file is neither HEAD's version nor ours: replacing it
      // would drop it.
      // A moved package's file is known by its HEAD version under the old folder.
      const std::string inBase = change.path.starts_with(path + "/")
                                     ? basePath + change.path.substr(path.size())
                                     : change.path;
      // With basePath Old.kw, inBase maps New.kw/glyphs/a.json to Old.kw/glyphs/a.json, so an
      // entry staged by git mv matches HEAD's blob under the old folder.
      const git_oid* headId = nullptr;
      if (auto found = head.find(change.path); found != head.end())
        headId = &found->second;
      else if (auto moved = baseHead.find(inBase); moved != baseHead.end())
        headId = &moved->second;
      // A removal has no new id, so its entry must match HEAD's version to be replaced.
      const bool known =
          (headId && same(entry->id, *headId)) || (change.id && same(entry->id, *change.id));
      if (!known) {
        kwSetError(&local, KWRepositoryErrorDomain, KWRepositoryErrorStagedChanges,
                   "'" + change.path +
                       "' has staged changes that differ from both HEAD and the chosen "
                       "changes; " +
                       nothing + ".",
                   "Commit them with git first, or unstage them (git restore --staged " + path +
                       ") to keep them only in the working copy.");
        return refuse(local);
      }
    }
    snapshots.push_back(std::move(snapshot));
  }
  // snapshots[i] belongs to changes[i], because one snapshot was pushed per change, in order.
  for (size_t i = 0; i < changes.size(); ++i) {
    const Change& change = changes[i];
    int rc = 0;
    if (change.id) {
      git_index_entry entry;
      std::memset(&entry, 0, sizeof entry);
      entry.path = change.path.c_str();
      // A path already indexed keeps the mode entryModeFor answers for it; a new path is a plain
      // blob.
      entry.mode = snapshots[i].present ? entryModeFor(index, change.path)
                                        : std::uint32_t{GIT_FILEMODE_BLOB};
      entry.id = *change.id;
      recordStatLikeGitAdd(entry, repository.fileURL() / change.path, files[change.dataIndex].bytes,
                           change.storedSize);
      rc = git_index_add(index, &entry);
    } else if (snapshots[i].present) {
      rc = git_index_remove_bypath(index, change.path.c_str());
    }
    // On any failure the index in memory goes to discardUnwrittenChanges and nothing is written,
    // since only lock->write puts it on disk.
    if (rc < 0) {
      setGitError(&local, rc);
      discardUnwrittenChanges(index);
      return refuse(local);
    }
    // Listed for every applied step, including a removal of a path the index never held.
    if (changedPaths)
      changedPaths->push_back(change.path);
  }
  if (!lock->write(&local))
    return refuse(local);
  // write has already released the lock; reset drops the handle before the commit step.
  lock.reset();

  if (!message)
    return KWGitCommit{};
  std::optional<KWGitCommit> commit = repository.commitStagedChangesWithMessage(*message, error);
  if (!commit)
    putBack(git, snapshots);
  return commit;
}

} // namespace kw
