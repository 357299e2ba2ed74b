#pragma once
// A difference tree counted the way a reviewer asks about it: glyphs added, removed, renamed and
// changed (with the glyph rows themselves), kerning pairs per master, and the settings of each
// other part. The one source of the counts that `diff --stat` and the review page show.

#include "difference/KWDifferenceBase.h"

#include <string>
#include <vector>

namespace kw {

struct KWDifferenceCounts {
  size_t added = 0, removed = 0, changed = 0, renamed = 0;
  size_t total() const { return added + removed + changed + renamed; }
};

struct KWDifferenceStatistics {
  struct Part {
    std::string label; // "Glyphs", "Kerning (Bold)", "Font settings", "Master (Light)"
    KWDifferenceCounts counts;
  };
  std::vector<Part> parts; // in tree order
  // The glyph rows by what happened to them, in tree order; a renamed glyph is only renamed.
  KWDifferenceList addedGlyphs, removedGlyphs, renamedGlyphs, changedGlyphs;
  size_t glyphs = 0, kerningPairs = 0, settings = 0;
};

KWDifferenceStatistics KWDifferenceStatisticsOf(const KWDifferenceList& roots);

} // namespace kw
