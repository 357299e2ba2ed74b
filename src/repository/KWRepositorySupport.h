#pragma once
// Helpers the parts of KWRepository share: libgit2 errors as KWError, the index re-read from
// disk, the configured identity, HEAD's commit and commits as values.

#include "base/KWError.h"
#include "repository/KWGitHandles.h"
#include "repository/KWRepository.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kw::detail {

void ensureLibgit2();
// Passes libgit2's last error on unchanged; always false.
bool setGitError(KWError* error, int code);
// Hands a locally collected error to the caller, when the caller asked for one.
void deliver(const KWError& local, KWError* error);
std::string oidString(const git_oid* oid);
KWGitCommit commitValue(const git_commit* commit);
// The repository's index, re-read from disk (see the definition for why).
KWGitIndexHandle loadIndex(git_repository* repository, KWError* error);
// After a failed change, forget it so that a later commit cannot pick it up.
void discardUnwrittenChanges(git_index* index);
std::string configString(git_config* config, const char* name);
std::optional<bool> configBool(git_config* config, const char* name);
// The configured user; an error with instructions when name or e-mail is missing.
KWGitSignatureHandle defaultSignature(git_repository* repository, KWError* error);
// HEAD resolved to its commit, logging under the name of HEADCommitWithError:.
KWGitCommitHandle headCommit(git_repository* repository, KWError* error);

// Stores a blob, a large one hashed and compressed at once (KWWriteLooseBlob), others through
// git_blob_create_from_buffer; a failure always carries its own message: a loose object that
// cannot be written (a full disk) leaves none, and an older one must not stand in for the
// system's reason.
int createBlob(git_oid& id, git_repository* repository, std::string_view data);

// Writes `data` as the blob Git stores for `path` (the repository's clean filters, such as
// line-ending conversion, applied), as `git add` does, and gives its id and size. The object may
// stay unused when a later step refuses, as after `git add` and `git reset`: it changes nothing
// anybody sees, and `git gc` removes it.
bool writeBlobForPath(git_repository* repository, const std::string& path, std::string_view data,
                      git_oid& id, std::size_t& size, KWError* error);
// The mode an index entry for `path` gets: the existing entry's (executable or not), a regular
// file otherwise.
std::uint32_t entryModeFor(const git_index* index, const std::string& path);

// The stat data `git add` would record for `data` (working-copy form, `storedSize` bytes once
// cleaned) at `file`, so that git sees an unchanged working file without reading it.
void recordStatLikeGitAdd(git_index_entry& entry, const std::filesystem::path& file,
                          std::string_view data, std::size_t storedSize);

} // namespace kw::detail
