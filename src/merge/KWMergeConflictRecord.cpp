/*
 * Keeps the conflicts a merge left in a file as one JSON file per set of versions, named by a hash
 * of the path and the three blob ids. Storing clears records that earlier merges left for the same
 * path and deletes the file once no conflict remains. Loading treats a missing file as no record.
 */
#include "merge/KWMergeConflictRecord.h"

#include "model/format/KWAtomicFile.h"
#include "model/format/KWJsonWriter.h"

#include <cerrno>
#include <filesystem>
#include <git2.h>
#include <simdjson.h>

namespace kw {

namespace {

constexpr const char* kRecordErrorDomain = "KWMergeConflictRecordErrorDomain";

std::string hexOf(const git_oid& oid) {
  char hex[GIT_OID_HEXSZ + 1] = {};
  git_oid_tostr(hex, sizeof hex, &oid);
  return hex;
}

// Hashes the key as Git hashes a blob, so the name is a fixed-length hex string whatever the key
// holds; libgit2 is initialised first in case no other call has done so.
std::string hashOf(std::string_view bytes) {
  git_libgit2_init();
  git_oid oid;
  git_odb_hash(&oid, bytes.data(), bytes.size(), GIT_OBJECT_BLOB);
  return hexOf(oid);
}

} // namespace

std::string KWMergeConflictRecordFile(const std::string& gitFolder, const std::string& path,
                                      const std::string& baseId, const std::string& oursId,
                                      const std::string& theirsId) {
  // The path can hold anything a file name cannot; a hash of the whole key names the file.
  const std::string key = path + '\0' + baseId + '\0' + oursId + '\0' + theirsId;
  // The NUL separators keep apart keys that plain joining would merge, such as path "ab" with base
  // "c" against path "a" with base "bc".
  return (std::filesystem::path(gitFolder) / "kernwright" / "conflicts" / (hashOf(key) + ".json"))
      .string();
}

std::string KWMergeConflictRecordText(const KWMergeConflictRecord& record) {
  std::string out;
  KWJsonWriter json(out);
  json.beginObject();
  json.key("path");
  json.string(record.path);
  json.key("base");
  json.string(record.baseId);
  json.key("ours");
  json.string(record.oursId);
  json.key("theirs");
  json.string(record.theirsId);
  json.key("conflicts");
  json.beginArray();
  for (const KWMergeConflict& conflict : record.conflicts) {
    json.beginObject(true);
    json.key("row");
    json.string(conflict.path);
    json.key("base");
    json.string(conflict.base);
    json.key("ours");
    json.string(conflict.ours);
    json.key("theirs");
    json.string(conflict.theirs);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  out += "\n";
  return out;
}

std::optional<KWMergeConflictRecord> KWMergeConflictRecordFromText(std::string_view text,
                                                                   KWError* error) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  KWMergeConflictRecord record;
  // Answers false when the key is missing or is not a string, and leaves out unchanged in that
  // case.
  auto field = [](simdjson::dom::element object, const char* name, std::string& out) {
    std::string_view value;
    if (object[name].get_string().get(value))
      return false;
    out = value;
    return true;
  };
  simdjson::dom::array conflicts;
  // A parse failure, a missing top-level field or a conflicts value that is not an array marks the
  // whole record damaged.
  bool good = !parser.parse(text.data(), text.size()).get(root) &&
              field(root, "path", record.path) && field(root, "base", record.baseId) &&
              field(root, "ours", record.oursId) && field(root, "theirs", record.theirsId) &&
              !root["conflicts"].get_array().get(conflicts);
  if (good)
    for (simdjson::dom::element item : conflicts) {
      KWMergeConflict conflict;
      // Once one conflict lacks a field, good stays false and the later items are no longer read;
      // the partial list is dropped along with the error.
      good = good && field(item, "row", conflict.path) && field(item, "base", conflict.base) &&
             field(item, "ours", conflict.ours) && field(item, "theirs", conflict.theirs);
      record.conflicts.push_back(std::move(conflict));
    }
  if (!good) {
    kwSetError(error, kRecordErrorDomain, 1, "The record of the merge's conflicts is damaged.");
    return std::nullopt;
  }
  return record;
}

bool KWStoreMergeConflictRecord(const std::string& gitFolder, const KWMergeConflictRecord& record,
                                KWError* error) {
  const std::string file = KWMergeConflictRecordFile(gitFolder, record.path, record.baseId,
                                                     record.oursId, record.theirsId);
  std::error_code ec;
  // A merge of the path supersedes the records earlier merges left (an aborted one's).
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(file).parent_path(), ec)) {
    std::string text;
    if (entry.path() == file || !KWReadWholeFile(entry.path().string(), text, nullptr))
      continue;
    // Only a record naming the same path is removed; records of other files stay.
    if (std::optional<KWMergeConflictRecord> other = KWMergeConflictRecordFromText(text, nullptr);
        other && other->path == record.path)
      std::filesystem::remove(entry.path(), ec);
  }
  // An empty record removes its own file and reports success even when the file never existed.
  if (record.conflicts.empty()) {
    std::filesystem::remove(file, ec);
    return true;
  }
  // The error code from creating the folder is not checked, so only the write's result is
  // returned.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  return KWWriteFileAtomically(file, KWMergeConflictRecordText(record), error);
}

std::optional<KWMergeConflictRecord>
KWLoadMergeConflictRecord(const std::string& gitFolder, const std::string& path,
                          const std::string& baseId, const std::string& oursId,
                          const std::string& theirsId, KWError* error) {
  const std::string file = KWMergeConflictRecordFile(gitFolder, path, baseId, oursId, theirsId);
  std::string text;
  KWError readError;
  if (!KWReadWholeFile(file, text, &readError)) {
    // Only a missing file (ENOENT) counts as no record; other read errors are passed to the
    // caller, who still gets none.
    if (!(readError.domain == KWPOSIXErrorDomain && readError.code == ENOENT) && error)
      *error = readError;
    return std::nullopt;
  }
  return KWMergeConflictRecordFromText(text, error);
}

} // namespace kw
