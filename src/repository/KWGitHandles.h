/*
 * Wraps each libgit2 object type in a std::unique_ptr whose deleter calls that type's free
 * function. The object is released once, when its handle is reset or goes out of scope, unless
 * release() hands it back to the caller.
 */
#pragma once
// Owning handles for libgit2 objects: each frees its object with the matching libgit2 call.

#include <git2.h>
#include <memory>

namespace kw {

// The free function is a template argument, not a stored pointer, so the deleter carries no state.
template <typename T, void (*Free)(T*)>
struct KWGitFree {
  void operator()(T* object) const { Free(object); }
};

template <typename T, void (*Free)(T*)>
using KWGitHandle = std::unique_ptr<T, KWGitFree<T, Free>>;

using KWGitIndexHandle = KWGitHandle<git_index, git_index_free>;
using KWGitTreeHandle = KWGitHandle<git_tree, git_tree_free>;
using KWGitTreeEntryHandle = KWGitHandle<git_tree_entry, git_tree_entry_free>;
using KWGitObjectHandle = KWGitHandle<git_object, git_object_free>;
using KWGitCommitHandle = KWGitHandle<git_commit, git_commit_free>;
using KWGitReferenceHandle = KWGitHandle<git_reference, git_reference_free>;
using KWGitSignatureHandle = KWGitHandle<git_signature, git_signature_free>;
using KWGitConfigHandle = KWGitHandle<git_config, git_config_free>;
using KWGitDiffHandle = KWGitHandle<git_diff, git_diff_free>;
using KWGitOdbHandle = KWGitHandle<git_odb, git_odb_free>;
using KWGitOdbStreamHandle = KWGitHandle<git_odb_stream, git_odb_stream_free>;

} // namespace kw
