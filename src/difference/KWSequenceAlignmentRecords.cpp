/*
 * Builds debug texts for the two alignment records. Each prints the record's address, then either
 * a section's type name and row count, or a run's two start positions and length.
 */
#include "difference/KWDiffSection.h"
#include "difference/LongestCommonSubitemResult.h"

#include <cstdio>

namespace kw {

// Any type value outside the four known kinds prints as na.
const char* kwDiffSectionTypeName(int16_t type) {
  switch (type) {
  case KWDiffSection::Copy:
    return "Copy";
  case KWDiffSection::Insert:
    return "Insert";
  case KWDiffSection::Delete:
    return "Delete";
  case KWDiffSection::Change:
    return "Change";
  default:
    return "na";
  }
}

// The record's address stands for the object identity of the debugging texts.
std::string KWDiffSection::description() const {
  char text[96];
  // The number printed is the section's row count, which kwAppendSection builds from the larger of
  // the two side counts.
  std::snprintf(text, sizeof text, "<KWDiffSection %p> %s %d", static_cast<const void*>(this),
                kwDiffSectionTypeName(type), static_cast<int>(length));
  return text;
}

std::string LongestCommonSubitemResult::description() const {
  char text[128];
  std::snprintf(text, sizeof text, "<LongestCommonSubitemResult %p> LCS %d %d x%d",
                static_cast<const void*>(this), static_cast<int>(positionInFirst),
                static_cast<int>(positionInSecond), static_cast<int>(length));
  return text;
}

} // namespace kw
