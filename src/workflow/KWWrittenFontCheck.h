#pragma once
// The check every commit and discard makes on the bytes it is about to write, before anything
// is replaced: they must read back as a font, and that font, compared again with the other
// side, must show exactly the changes that were not applied (KWCheckAppliedRows). So a fault
// in applying rows or in writing can only ever end in a refusal, never in a file that cannot
// be opened or that holds something other than what was shown.

#include "base/KWError.h"
#include "difference/KWDifferenceBase.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

class KWFont;

// The refusal when what is about to be written would not read back (`reason` says why).
KWError KWUnreadableWriteError(const std::string& reason, const std::string& action);

// `bytes`: the single-file text about to be written; `compareWritten`: compares the font read
// back from it with the other side; `before`, `chosen` and `action` as for KWCheckAppliedRows.
// None when everything holds.
std::optional<KWError>
KWCheckWrittenFont(std::string_view bytes, const KWDifferenceList& before,
                   const std::optional<KWDifferenceList>& chosen,
                   const std::function<KWDifferenceList(KWFont& written)>& compareWritten,
                   const std::string& action);

} // namespace kw
