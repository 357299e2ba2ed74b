/*
 * Finds matching braces in UTF-16 text, pairing each opener with the closer at the same position
 * of the other string. `KWMatchingBraceIndex` does the search with a stack of pair numbers; the
 * double-click and after-typing helpers only decide whether a search applies and shape its answer.
 */
#include "workflow/KWBraceMatching.h"

#include "base/KWLog.h"

#include <vector>

namespace kw {

KWBraceCharacters KWBraceCharacters::defaults() {
  return {u"{[(\u00AB", u"}])\u00BB"};
}

KWBraceCharacters
KWBraceCharacters::fromUserDefaults(const std::optional<std::u16string>& openers,
                                    const std::optional<std::u16string>& closers) {
  // Neither setting present is the normal case and is not logged.
  if (!openers && !closers)
    return defaults();
  // The strings pair by position, so unequal lengths would leave some brace without a partner.
  if (!openers || !closers || openers->size() != closers->size()) {
    KWLog("+[NSTextView(TETextExtras) TE_initBraceCharacters]",
          "TextExtras: Values for user defaults keys TEOpeningBracesCharacters and "
          "TEClosingBracesCharacters must both be present and the same length if either one is "
          "set.");
    return defaults();
  }
  return {*openers, *closers};
}

std::optional<size_t> KWMatchingBraceIndex(std::u16string_view text, size_t index,
                                           const KWBraceCharacters& braces) {
  if (index >= text.size())
    return std::nullopt;
  const char16_t brace = text[index];
  const size_t asOpener = braces.openers.find(brace);
  const size_t asCloser = braces.closers.find(brace);
  if (asOpener == std::u16string::npos && asCloser == std::u16string::npos)
    return std::nullopt;
  // A character found in both strings is treated as an opener.
  const bool forward = asOpener != std::u16string::npos;
  // In the search direction, "opening" braces nest and "closing" ones end a level.
  const std::u16string& opening = forward ? braces.openers : braces.closers;
  const std::u16string& closing = forward ? braces.closers : braces.openers;
  // Starts with the pair of the brace itself. With the defaults, for "(a[b])" at index 0 the stack
  // starts {2}; '[' pushes 1, ']' pops it, ')' empties the stack and 5 is returned.
  std::vector<size_t> stack{forward ? asOpener : asCloser}; // pair numbers
  constexpr size_t kDeepest = 100;
  size_t i = index;
  // Backward, `i-- > 0` tests before decrementing, so index 0 is visited and a brace at index 0
  // stops at once.
  while (forward ? ++i < text.size() : i-- > 0) {
    const char16_t c = text[i];
    if (size_t pair = opening.find(c); pair != std::u16string::npos) {
      stack.push_back(pair);
      if (stack.size() > kDeepest) {
        KWLog("-[NSTextView(TETextExtras) TE_matchingDelimiterForDelimiter:atIndex:]",
              "TextExtras: Exhausted stack depth for delimiter matching.  Giving up.");
        return std::nullopt;
      }
    } else if (size_t pair = closing.find(c); pair != std::u16string::npos) {
      // A closer of another pair on the way, as in "(]", ends the search without a match.
      if (stack.back() != pair)
        return std::nullopt;
      stack.pop_back();
      if (stack.empty())
        return i;
    }
  }
  // The text ran out with braces still open.
  return std::nullopt;
}

std::optional<KWTextSelection> KWBraceSelectionForDoubleClick(std::u16string_view text,
                                                              KWTextSelection selection,
                                                              const KWBraceCharacters& braces) {
  if (selection.length != 1)
    return std::nullopt;
  std::optional<size_t> partner = KWMatchingBraceIndex(text, selection.location, braces);
  if (!partner)
    return std::nullopt;
  const size_t start = std::min(selection.location, *partner);
  // `end` is one past the later brace: a brace at 0 with partner 5 gives {0, 6}.
  const size_t end = std::max(selection.location, *partner) + 1;
  return KWTextSelection{start, end - start};
}

std::optional<size_t> KWBraceToFlashAfterTyping(std::u16string_view text,
                                                KWTextSelection oldSelection,
                                                KWTextSelection newSelection,
                                                const KWBraceCharacters& braces) {
  // Only an empty selection exactly one past the old insertion point counts as one typed
  // character.
  if (newSelection.length != 0 || newSelection.location < 1 ||
      newSelection.location != oldSelection.location + 1)
    return std::nullopt;
  const size_t typed = oldSelection.location;
  // The typed character sits at the old insertion point and only a closer is flashed.
  if (typed >= text.size() || braces.closers.find(text[typed]) == std::u16string::npos)
    return std::nullopt;
  return KWMatchingBraceIndex(text, typed, braces);
}

} // namespace kw
