#include "base/KWCaseFolding.h"

#include <algorithm>
#include <unicode/unistr.h>

namespace kw {

namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string kwFoldCase(std::string_view text) {
  // Most titles and keys are ASCII: lower-casing is their whole folding, without a UTF-16 trip.
  if (isAscii(text)) {
    std::string folded(text);
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    return folded;
  }
  std::string folded;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())))
      .foldCase()
      .toUTF8String(folded);
  return folded;
}

bool kwContainsFolded(std::string_view text, std::string_view foldedNeedle) {
  if (foldedNeedle.empty())
    return true;
  return kwFoldCase(text).find(foldedNeedle) != std::string::npos;
}

} // namespace kw
