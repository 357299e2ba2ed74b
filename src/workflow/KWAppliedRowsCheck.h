#pragma once
// The check every commit and discard makes after applying the chosen rows to the in-memory font
// and before anything is written: compared again with the other side, every applied change must
// be gone and every other one must still be there, unchanged. A change that cannot be applied
// (a kerning pair naming a glyph the font lacks) would otherwise be reported as done.

#include "base/KWError.h"
#include "difference/KWDifferenceBase.h"

#include <optional>
#include <string>

namespace kw {

// Refusals of the check.
inline constexpr const char* KWAppliedRowsErrorDomain = "KWAppliedRowsErrorDomain";
enum KWAppliedRowsErrorCode : long {
  KWAppliedRowsErrorNotApplied = 1,   // chosen changes are still there
  KWAppliedRowsErrorOtherChanges = 2, // rows that were not chosen changed or appeared
  KWAppliedRowsErrorUnreadable = 3,   // what would be written does not read back
};

// `before`: the comparison the rows were chosen in; `chosen`: the nodes applied (their changes
// all count as applied), or none when that is not known, in which case only "nothing else
// changed" is checked; `after`: the comparison after applying. `action` names what was
// refused in the message ("committed", "discarded"). None when everything holds.
std::optional<KWError> KWCheckAppliedRows(const KWDifferenceList& before,
                                          const std::optional<KWDifferenceList>& chosen,
                                          const KWDifferenceList& after, const std::string& action);

// The changes a commit applies: the leaves of `roots` that are marked.
KWDifferenceList KWMarkedChanges(const KWDifferenceList& roots);

} // namespace kw
