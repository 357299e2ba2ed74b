/*
 * Builds heading texts for comparison groups: a localized word in upper case, and a label naming a
 * left/right pair with a localized placeholder for a missing or unnamed side.
 */
#include "difference/KWGroupTitles.h"

#include "base/KWLocalization.h"
#include "difference/KWRowKind.h"

#include <unicode/unistr.h>

namespace kw {

std::string kwUppercaseLocalized(std::string_view englishText) {
  std::string localized = KWLocalizedString(englishText);
  // Translations need not be ASCII.
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(localized);
  text.toUpper();
  std::string upper;
  text.toUTF8String(upper);
  return upper;
}

std::string kwPairLabel(const std::optional<std::string>& leftName,
                        const std::optional<std::string>& rightName) {
  std::string left =
      leftName && !leftName->empty() ? *leftName : KWLocalizedString(KWTitleMissingInLeft);
  std::string right =
      rightName && !rightName->empty() ? *rightName : KWLocalizedString(KWTitleMissingInRight);
  // Equal labels are shown once instead of being joined with ", ".
  if (left == right)
    return left;
  return left + ", " + right;
}

} // namespace kw
