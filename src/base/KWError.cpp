/*
 * Fills and formats the errors that failing operations report through an optional KWError pointer.
 */
#include "base/KWError.h"

#include <cstring>

namespace kw {

std::string KWError::message() const {
  // A reason equal to the description adds nothing; otherwise both join as "Could not save (disk
  // full)".
  if (failureReason.empty() || failureReason == localizedDescription)
    return localizedDescription;
  if (localizedDescription.empty())
    return failureReason;
  return localizedDescription + " (" + failureReason + ")";
}

bool kwSetError(KWError* error, std::string domain, long code, std::string description,
                std::string reason) {
  if (error) {
    error->domain = std::move(domain);
    error->code = code;
    error->localizedDescription = std::move(description);
    error->failureReason = std::move(reason);
  }
  return false;
}

bool kwSetPOSIXError(KWError* error, int errnoValue, const std::string& path) {
  // No reason is set, so message() gives just the path, a colon and the errno text.
  return kwSetError(error, KWPOSIXErrorDomain, errnoValue, path + ": " + std::strerror(errnoValue));
}

} // namespace kw
