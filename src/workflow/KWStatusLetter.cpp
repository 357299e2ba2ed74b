/*
 * Maps each Git delta kind to the one status letter the outline shows, and answers an empty string
 * for any kind without its own case.
 */
#include "workflow/KWStatusLetter.h"

namespace kw {

std::string KWStatusLetterForDeltaType(KWGitDeltaType type) {
  switch (type) {
  case KWGitDeltaAdded:
    return "A";
  case KWGitDeltaDeleted:
    return "D";
  case KWGitDeltaModified:
    return "M";
  case KWGitDeltaRenamed:
    return "R";
  case KWGitDeltaCopied:
    return "C";
  case KWGitDeltaUntracked:
    return "?";
  case KWGitDeltaConflicted: // unmerged, as git status marks it
    return "U";
  default:
    return "";
  }
}

} // namespace kw
