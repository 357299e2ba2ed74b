/*
 * Finds a font file's merge conflict in the Git index and the conflict record the merge driver
 * left for it, reads the three versions from their blobs, and settles chosen conflicts.
 * KWFindConflictedFont is the entry point: it takes the stage 1–3 blob ids, loads the record keyed
 * by them (retrying with renormalized ids) and returns the state that the other calls share.
 * KWResolveConflicts rewrites the working file for theirs and stores the shrunken record.
 */
#include "merge/KWConflictedFont.h"

#include "merge/KWMergeFonts.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"
#include "repository/KWGitHandles.h"
#include "repository/KWRepository.h"

#include <algorithm>
#include <git2.h>

namespace kw {

const char* const KWConflictedFontErrorDomain = "KWConflictedFontErrorDomain";

namespace {

// Sets the error in this file's domain and answers false, so a caller can return the result
// directly.
bool fail(KWError* error, KWConflictedFontErrorCode code, const std::string& message) {
  kwSetError(error, KWConflictedFontErrorDomain, code, message);
  return false;
}

std::string hexOf(const git_oid& oid) {
  // Room for every hex digit of the id plus the terminating NUL that git_oid_tostr writes.
  char hex[GIT_OID_HEXSZ + 1] = {};
  git_oid_tostr(hex, sizeof hex, &oid);
  return hex;
}

// The id of the blob's content after a trip to the working tree and back through the path's
// filters: what Git hands a merge driver when it renormalizes the versions it merges.
std::optional<std::string> renormalizedId(git_repository* repository, const std::string& id,
                                          const std::string& path) {
  git_oid oid;
  git_blob* blob = nullptr;
  if (git_oid_fromstr(&oid, id.c_str()) < 0 || git_blob_lookup(&blob, repository, &oid) < 0)
    return std::nullopt;
  git_buf worktree = GIT_BUF_INIT, odb = GIT_BUF_INIT;
  git_blob_filter_options options = GIT_BLOB_FILTER_OPTIONS_INIT;
  git_filter_list* filters = nullptr;
  std::optional<std::string> result;
  // The blob is first filtered as a checkout would write it, then the to-ODB filter list for the
  // path is loaded; a load that finds no filters leaves the list null, which still counts as
  // success.
  if (git_blob_filter(&worktree, blob, path.c_str(), &options) == 0 &&
      git_filter_list_load(&filters, repository, nullptr, path.c_str(), GIT_FILTER_TO_ODB,
                           GIT_FILTER_DEFAULT) == 0) {
    const bool filtered = filters != nullptr;
    if (!filtered ||
        git_filter_list_apply_to_buffer(&odb, filters, worktree.ptr, worktree.size) == 0) {
      // With no filters the working-tree bytes are hashed as they are; either way it is a blob
      // hash, so it compares with index ids.
      const git_buf& bytes = filtered ? odb : worktree;
      git_oid hashed;
      if (git_odb_hash(&hashed, bytes.ptr, bytes.size, GIT_OBJECT_BLOB) == 0)
        result = hexOf(hashed);
    }
  }
  git_filter_list_free(filters);
  git_buf_dispose(&worktree);
  git_buf_dispose(&odb);
  git_blob_free(blob);
  return result;
}

// Splits at every '/' and keeps empty segments: "a/b" gives {"a","b"}, "a/" gives {"a",""} and ""
// gives {""}, so the result is never empty.
std::vector<std::string> segmentsOf(const std::string& path) {
  std::vector<std::string> segments;
  size_t start = 0;
  while (true) {
    const size_t end = path.find('/', start);
    segments.push_back(path.substr(start, end - start));
    if (end == std::string::npos)
      return segments;
    start = end + 1;
  }
}

} // namespace

std::optional<KWConflictedFont>
KWFindConflictedFont(KWRepository& repository, const std::string& relativePath, KWError* error) {
  git_repository* git = repository.gitRepository();
  const char* workdir = git_repository_workdir(git);
  if (!workdir) {
    fail(error, KWConflictedFontNotConflicted, "The repository has no working directory.");
    return std::nullopt;
  }
  git_index* raw = nullptr;
  if (git_repository_index(&raw, git) < 0) {
    kwSetError(error, "libgit2", 1, "Cannot read the index.");
    return std::nullopt;
  }
  KWGitIndexHandle index(raw);
  // What is on disk now: another process (git, kwcommit) may have changed it.
  git_index_read(index.get(), false);
  std::string ids[3];
  // Stage 1 is the common version, 2 ours and 3 theirs, and all three must exist; a missing stage
  // 1 reports no conflict at all, and a missing 2 or 3 reports a side that added or deleted the
  // file.
  for (int stage = 1; stage <= 3; ++stage) {
    const git_index_entry* entry = git_index_get_bypath(index.get(), relativePath.c_str(), stage);
    if (!entry) {
      fail(error, stage == 1 ? KWConflictedFontNotConflicted : KWConflictedFontNotBothChanged,
           "'" + relativePath + "' is not conflicted" +
               (stage == 1 ? "" : " by a merge of two changed versions"));
      return std::nullopt;
    }
    ids[stage - 1] = hexOf(entry->id);
  }
  KWConflictedFont file;
  file.gitFolder = git_repository_path(git);
  file.workingFile = (std::filesystem::path(workdir) / relativePath).lexically_normal().string();
  file.baseBlob = ids[0];
  file.oursBlob = ids[1];
  file.theirsBlob = ids[2];
  // A separate error keeps a missing record (domain left empty) apart from an unreadable or
  // damaged one.
  KWError recordError;
  std::optional<KWMergeConflictRecord> record =
      KWLoadMergeConflictRecord(file.gitFolder, relativePath, ids[0], ids[1], ids[2], &recordError);
  if (!record && recordError.domain.empty()) {
    // A merge that renormalized (merge.renormalize) gave the driver other bytes than the blobs.
    std::string renormalized[3];
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
      renormalized[i] = renormalizedId(git, ids[i], relativePath).value_or(ids[i]);
      changed = changed || renormalized[i] != ids[i];
    }
    // A second lookup is tried only when a filter changed at least one id; an id that cannot be
    // renormalized keeps its index value.
    if (changed)
      record = KWLoadMergeConflictRecord(file.gitFolder, relativePath, renormalized[0],
                                         renormalized[1], renormalized[2], &recordError);
  }
  if (!record) {
    if (!recordError.domain.empty()) {
      if (error)
        *error = recordError;
    } else
      fail(error, KWConflictedFontNoRecord,
           "no conflicts of '" + relativePath +
               "' are recorded: it was not merged by kwcommit (see 'kwcommit git-setup'), or "
               "they are all resolved");
    return std::nullopt;
  }
  file.record = std::move(*record);
  return file;
}

std::optional<std::string> KWBlobBytes(KWRepository& repository, const std::string& id,
                                       KWError* error) {
  git_oid oid;
  git_blob* blob = nullptr;
  if (git_oid_fromstr(&oid, id.c_str()) < 0 ||
      git_blob_lookup(&blob, repository.gitRepository(), &oid) < 0) {
    fail(error, KWConflictedFontUnreadable, "cannot read the blob " + id);
    return std::nullopt;
  }
  // The content is copied into the string before the blob is freed, because the raw pointer
  // belongs to the blob.
  std::string bytes(static_cast<const char*>(git_blob_rawcontent(blob)),
                    size_t(git_blob_rawsize(blob)));
  git_blob_free(blob);
  return bytes;
}

std::shared_ptr<KWFont> KWConflictedFontVersion(KWRepository& repository,
                                                const KWConflictedFont& file, KWConflictSide side,
                                                KWError* error) {
  const KWMergeConflictRecord& record = file.record;
  // The index blob is read rather than the record's id, so a renormalized merge still reads the
  // version Git holds.
  const std::string& id = side == KWConflictSide::base   ? file.baseBlob
                          : side == KWConflictSide::ours ? file.oursBlob
                                                         : file.theirsBlob;
  const char* name = side == KWConflictSide::base   ? "the common version of "
                     : side == KWConflictSide::ours ? "our version of "
                                                    : "their version of ";
  std::optional<std::string> bytes = KWBlobBytes(repository, id, error);
  if (!bytes)
    return nullptr;
  return KWFontFromJSON(*bytes, name + record.path, error);
}

bool KWResolveConflicts(KWRepository& repository, KWConflictedFont& file,
                        const std::vector<size_t>& chosen, KWConflictSide side, KWError* error) {
  KWMergeConflictRecord& record = file.record;
  // Every index is checked before anything is written, so one out-of-range index changes neither
  // the file nor the record.
  for (size_t index : chosen)
    if (index >= record.conflicts.size())
      return fail(error, KWConflictedFontChanged, "no such conflict in " + record.path);
  // Only theirs rewrites the working file; for ours the file already holds our values, so only the
  // record changes.
  if (side == KWConflictSide::theirs) {
    std::shared_ptr<KWFont> theirs =
        KWConflictedFontVersion(repository, file, KWConflictSide::theirs, error);
    if (!theirs)
      return false;
    std::string bytes;
    if (!KWReadWholeFile(file.workingFile, bytes, error))
      return false;
    std::shared_ptr<KWFont> working = KWFontFromJSON(bytes, record.path, error);
    if (!working)
      return false;
    std::vector<KWMergeConflict> rows;
    for (size_t index : chosen)
      rows.push_back(record.conflicts[index]);
    std::vector<std::string> unknown;
    std::optional<std::string> text = KWTakeRows(*theirs, *working, rows, &unknown, error);
    // Rows that no longer match stop the whole choice before the computed text is written
    // anywhere.
    if (!unknown.empty())
      return fail(error, KWConflictedFontChanged,
                  "'" + unknown.front() + "' no longer reads as the merge left it in " +
                      record.path + "; nothing was changed");
    if (!text)
      return false;
    if (*text != bytes && !KWWriteFileAtomically(file.workingFile, *text, error))
      return false;
  }
  // Erasing from the highest index down keeps the lower ones valid, and dropping duplicates stops
  // an entry being erased twice: {1,3,1} becomes {3,1}, which erases entry 3 and then entry 1.
  std::vector<size_t> descending = chosen;
  std::sort(descending.rbegin(), descending.rend());
  descending.erase(std::unique(descending.begin(), descending.end()), descending.end());
  for (size_t index : descending)
    record.conflicts.erase(record.conflicts.begin() + long(index));
  // Once the list is empty, the store removes the record file instead of writing it.
  return KWStoreMergeConflictRecord(file.gitFolder, record, error);
}

std::shared_ptr<KWLayer> KWLayerForConflictRow(const KWFont& font, const std::string& rowPath) {
  const std::vector<std::string> segments = segmentsOf(rowPath);
  if (segments.size() < 2)
    return nullptr;
  // The second segment names the glyph; a path with fewer than two segments is not a glyph's row.
  std::shared_ptr<KWGlyph> glyph = font.glyphForName(segments[1]);
  if (!glyph)
    return nullptr;
  // A master the path names below the glyph (a layer row reads "LAYER (Bold)"), else the
  // first master.
  const std::vector<std::shared_ptr<KWFontMaster>>& masters = font.fontMasters();
  std::string masterId = masters.empty() ? std::string() : masters.front()->id;
  // Each later segment is tried against every master's UI name and the first match wins; setting i
  // past the end before the break leaves both loops.
  for (size_t i = 2; i < segments.size(); ++i)
    for (const auto& master : masters)
      if (segments[i] == master->nameUI() || segments[i].ends_with("(" + master->nameUI() + ")")) {
        masterId = master->id;
        i = segments.size();
        break;
      }
  if (std::shared_ptr<KWLayer> layer = glyph->layerForId(masterId))
    return layer;
  // A glyph with no layer for that master falls back to its first layer, or to null when it has
  // none.
  return glyph->layers().empty() ? nullptr : glyph->layers().front();
}

} // namespace kw
