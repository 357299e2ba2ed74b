#pragma once
// A comparison class is a singleton "class object": the class-level operations of a comparer,
// dispatched on the class object they are invoked on. A key table refers to a comparison class
// by its class object (KWKeyMarker::comparer), and the keyed comparison hands the key to it.

#include "difference/KWDifferenceBase.h"

#include <optional>
#include <string>

namespace kw {

class KWComparisonClass {
public:
  KWComparisonClass() = default;
  virtual ~KWComparisonClass() = default;
  KWComparisonClass(const KWComparisonClass&) = delete;
  KWComparisonClass& operator=(const KWComparisonClass&) = delete;

  // The comparer's name ("KWDifferenceObjects"), for diagnostics.
  virtual const char* name() const = 0;

  // The differences of property `key` (absent: the objects themselves are compared) between
  // the left (working copy) and the right (HEAD) object; empty when nothing differs.
  virtual KWDifferenceList differenceForKey(const std::optional<std::string>& key,
                                            const Value& leftObject,
                                            const Value& rightObject) const = 0;
};

// Reads `key` of a model object (or the entry of a dictionary); absent for anything else.
Value kwValueForKey(const Value& object, std::string_view key);

} // namespace kw
