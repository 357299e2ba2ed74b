#pragma once
// A font file in the middle of a merge: its three versions as the index holds them (stages 1-3)
// and the conflicts the merge driver recorded for exactly those versions. The command line and
// the window both settle conflicts through here, so a choice writes the same bytes from either.

#include "base/KWError.h"
#include "merge/KWMergeConflictRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWFont;
class KWLayer;
class KWRepository;

extern const char* const KWConflictedFontErrorDomain;
enum KWConflictedFontErrorCode {
  KWConflictedFontNotConflicted = 1, // no conflict stages for the path
  KWConflictedFontNotBothChanged,    // a stage is missing: one side added or deleted the file
  KWConflictedFontNoRecord,          // not merged by the driver, or every conflict is resolved
  KWConflictedFontUnreadable,        // a version or the working file cannot be read
  KWConflictedFontChanged,           // a row no longer reads as the merge left it
};

enum class KWConflictSide { base, ours, theirs };

struct KWConflictedFont {
  std::string gitFolder;
  std::string workingFile; // absolute
  // The index's blobs of the three versions; the record's ids can differ from them when the
  // merge renormalized the versions it gave the driver.
  std::string baseBlob, oursBlob, theirsBlob;
  KWMergeConflictRecord record;
};

// The conflicts recorded for `relativePath` ("/"-separated); none with `error` saying why.
std::optional<KWConflictedFont>
KWFindConflictedFont(KWRepository& repository, const std::string& relativePath, KWError* error);

// The bytes of a blob; none with `error` set when it cannot be read.
std::optional<std::string> KWBlobBytes(KWRepository& repository, const std::string& id,
                                       KWError* error);

// One version of the file as the merge saw it.
std::shared_ptr<KWFont> KWConflictedFontVersion(KWRepository& repository,
                                                const KWConflictedFont& file, KWConflictSide side,
                                                KWError* error);

// Settles the conflicts at `chosen` (indexes into the record) with one side: theirs writes their
// values into the working file, applied and checked as a commit is; ours keeps the file's. The
// record then loses those conflicts (and goes when none is left). Nothing changes on failure.
bool KWResolveConflicts(KWRepository& repository, KWConflictedFont& file,
                        const std::vector<size_t>& chosen, KWConflictSide side, KWError* error);

// The glyph layer a conflict's row is about in `font`: the glyph named by the row's path and the
// master the path names, else the first master's layer. Null for rows that are not a glyph's or
// when the font has no such glyph.
std::shared_ptr<KWLayer> KWLayerForConflictRow(const KWFont& font, const std::string& rowPath);

} // namespace kw
