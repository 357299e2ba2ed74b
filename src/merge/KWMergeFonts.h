#pragma once
// A three-way merge of fonts by their structure. The changes each side made since the common
// base are the difference rows the comparison already makes (ours against base, theirs against
// base); the rows where theirs and ours differ are then sorted by who made them: a change only
// theirs made is taken, one only ours made stays, and a place both changed to different results
// is a conflict, never a silent pick (a change both made alike gives no row at all). What is
// taken is applied to ours exactly as a commit applies ticked rows, and checked the same way.

#include "base/KWError.h"

#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWFont;

// One place both sides changed differently: the row's path as `kwcommit diff` names rows of
// theirs against ours, and each version's value as shown ("" where a version has none).
struct KWMergeConflict {
  std::string path;
  std::string base, ours, theirs;
};

struct KWMergeResult {
  std::string text; // ours with every change of theirs that conflicts with nothing, canonical
  std::vector<KWMergeConflict> conflicts;
  size_t takenRows = 0; // rows of theirs taken
};

// Merges into `ours` (changed in place) what `theirs` changed since `base`. None, with `error`
// set, when what would be written does not pass the check every commit makes.
std::optional<KWMergeResult> KWMergeFonts(KWFont& base, KWFont& ours, KWFont& theirs,
                                          KWError* error);

// `into` takes the values of `from` at the conflicts' rows (rows of `from` against `into`, found
// by path and only where both values still read as recorded, theirs left and ours right),
// applied and checked as a commit is; answers the canonical text. The paths of conflicts whose
// row is not found so are returned in `unknown`, and nothing is applied for them.
std::optional<std::string> KWTakeRows(KWFont& from, KWFont& into,
                                      const std::vector<KWMergeConflict>& rows,
                                      std::vector<std::string>* unknown, KWError* error);

} // namespace kw
