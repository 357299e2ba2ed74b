#pragma once
// One row of the command line's difference listing: the shared label and detail of a node
// (difference/KWDifferenceRowTitles.h) joined into one line.

#include "difference/KWDifferenceRowTitles.h"

#include <string>

namespace kw {

// The label and, after ": " for a value or two blanks for a summary, the detail.
std::string KWRowText(const KWDifferenceBase& node, const std::string& title,
                      const KWSideNames& sides = {});

} // namespace kw
