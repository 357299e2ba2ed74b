#include "repository/KWRevisionFile.h"

#include "repository/KWGitHandles.h"
#include "repository/KWRepositorySupport.h"

namespace kw {

bool KWLooksLikeRevisionPath(const std::string& revisionPath) {
  const size_t colon = revisionPath.find(':');
  return colon != std::string::npos && colon + 1 < revisionPath.size();
}

std::optional<std::string> KWDataForRevisionPath(git_repository* repository,
                                                 const std::string& revisionPath, KWError* error) {
  detail::ensureLibgit2();
  git_object* raw = nullptr;
  if (git_revparse_single(&raw, repository, revisionPath.c_str()) < 0) {
    const git_error* last = git_error_last();
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "'" + revisionPath + "' names no file in the repository" +
                   (last && last->message ? std::string(" (") + last->message + ")" : ""));
    return std::nullopt;
  }
  KWGitObjectHandle object(raw);
  if (git_object_type(object.get()) != GIT_OBJECT_BLOB) {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorNotABlob,
               "'" + revisionPath + "' is not a file (it names a " +
                   git_object_type2string(git_object_type(object.get())) + ")");
    return std::nullopt;
  }
  const auto* blob = reinterpret_cast<const git_blob*>(object.get());
  return std::string(static_cast<const char*>(git_blob_rawcontent(blob)),
                     static_cast<size_t>(git_blob_rawsize(blob)));
}

} // namespace kw
