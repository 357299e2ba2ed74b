#pragma once
// One run of a list alignment: a stretch of rows that are the same, inserted, deleted or changed.

#include "model/KWGeometry.h"

#include <cstdint>
#include <string>

namespace kw {

struct KWDiffSection {
  enum Type : int16_t { Copy = 0, Insert = 1, Delete = 2, Change = 3 };

  int16_t type = Copy;
  int32_t length = 0;  // aligned rows covered: the larger of the two range lengths
  KWRange firstRange;  // covered elements of the left (first) list
  KWRange secondRange; // covered elements of the right (second) list

  // "<KWDiffSection 0x...> Copy 3"; an unknown type reads "na".
  std::string description() const;

  // Compares content, not identity.
  bool operator==(const KWDiffSection&) const = default;
};

// "Copy", "Insert", "Delete", "Change", or "na" for any other value.
const char* kwDiffSectionTypeName(int16_t type);

} // namespace kw
