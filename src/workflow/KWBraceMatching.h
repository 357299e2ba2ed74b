#pragma once
// Matching braces in code: openers and closers paired by position. A double click on a brace
// selects through its partner; typing a closer flashes its opener.

#include "workflow/KWTextEditing.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

struct KWBraceCharacters {
  std::u16string openers;
  std::u16string closers;

  // "{[(" and "«" with "}])" and "»".
  static KWBraceCharacters defaults();
  // From the user's settings: both or neither must be set, of the same length; otherwise the
  // defaults, with a logged line saying why.
  static KWBraceCharacters fromUserDefaults(const std::optional<std::u16string>& openers,
                                            const std::optional<std::u16string>& closers);
  bool operator==(const KWBraceCharacters&) const = default;
};

// The partner of the brace at `index`: an opener searches forward, a closer backward, nested
// pairs skipped. None for another character, a mismatched pair on the way, nesting deeper than
// 100, or no partner before the end.
std::optional<size_t> KWMatchingBraceIndex(std::u16string_view text, size_t index,
                                           const KWBraceCharacters& braces);

// A double click selected one character: the selection from it through its partner, if any.
std::optional<KWTextSelection> KWBraceSelectionForDoubleClick(std::u16string_view text,
                                                              KWTextSelection selection,
                                                              const KWBraceCharacters& braces);
// The insertion point moved on by one as a character was typed: the partner to flash when that
// character is a closer.
std::optional<size_t> KWBraceToFlashAfterTyping(std::u16string_view text,
                                                KWTextSelection oldSelection,
                                                KWTextSelection newSelection,
                                                const KWBraceCharacters& braces);

} // namespace kw
