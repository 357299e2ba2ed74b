/*
 * Reads the bytes about to be written back as a font. If that works, it compares the read-back
 * font and hands the result to KWCheckAppliedRows. If the read fails, it returns an
 * unreadable-write refusal with the reader's description.
 */
#include "workflow/KWWrittenFontCheck.h"

#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "workflow/KWAppliedRowsCheck.h"

namespace kw {

KWError KWUnreadableWriteError(const std::string& reason, const std::string& action) {
  KWError error;
  kwSetError(&error, KWAppliedRowsErrorDomain, KWAppliedRowsErrorUnreadable,
             "The font would not read back after applying the chosen changes (" + reason +
                 "); nothing was " + action + ".",
             "This is a fault of the program, not of the font: please report it together "
             "with the rows you chose. Choosing fewer rows at a time may avoid it.");
  return error;
}

std::optional<KWError>
KWCheckWrittenFont(std::string_view bytes, const KWDifferenceList& before,
                   const std::optional<KWDifferenceList>& chosen,
                   const std::function<KWDifferenceList(KWFont& written)>& compareWritten,
                   const std::string& action) {
  KWError readError;
  std::shared_ptr<KWFont> written = KWFontFromJSON(bytes, "the font to be written", &readError);
  if (!written)
    return KWUnreadableWriteError(readError.localizedDescription, action);
  // compareWritten runs only on a font that read back, so it is never handed a missing font.
  return KWCheckAppliedRows(before, chosen, compareWritten(*written), action);
}

} // namespace kw
