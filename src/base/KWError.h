#pragma once
// Errors as values: an operation that can fail returns false or an empty result and fills an
// optional KWError* out-parameter. Errors of libraries are passed on with their own domain.

#include <string>

namespace kw {

struct KWError {
  std::string domain;
  long code = 0;
  std::string localizedDescription;
  std::string failureReason;

  // One line for a terminal or a log: description, then the reason when there is one.
  std::string message() const;
};

inline constexpr const char* KWPOSIXErrorDomain = "POSIX";
inline constexpr const char* KWLibgit2ErrorDomain = "libgit2";

// Fills *error when the caller asked for it; always returns false so callers can
// `return kwSetError(...)`.
bool kwSetError(KWError* error, std::string domain, long code, std::string description,
                std::string reason = {});

// An error from errno, naming the path it concerns.
bool kwSetPOSIXError(KWError* error, int errnoValue, const std::string& path);

} // namespace kw
