#include "repository/KWFileNameOrdering.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>
#include <unicode/coll.h>
#include <unicode/locid.h>

namespace kw {
namespace {

// One collator for the process: creating one loads locale tables, which is slow.
icu::Collator* fileNameCollator() {
  static std::unique_ptr<icu::Collator> collator;
  static std::once_flag once;
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    // Under LANG=C ICU picks en_US_POSIX, whose collation is plain code-point order; a file
    // manager still sorts case-insensitively there, so use the root collation instead.
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string_view(locale.getVariant()) == "POSIX")
      locale = icu::Locale::getRoot();
    collator.reset(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
      status = U_ZERO_ERROR;
      collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (!collator)
      return;
    // Secondary strength ignores case but keeps accents apart, as file managers do.
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
  });
  return collator.get();
}

} // namespace

int KWCompareFileNames(const std::string& a, const std::string& b) {
  if (icu::Collator* collator = fileNameCollator()) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = collator->compareUTF8(a, b, status);
    if (U_SUCCESS(status) && r != UCOL_EQUAL)
      return r == UCOL_LESS ? -1 : 1;
  }
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

void KWSortFileNames(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return KWCompareFileNames(a, b) < 0;
  });
}

} // namespace kw
