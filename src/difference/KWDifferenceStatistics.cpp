/*
 * Counts a list of difference-tree roots the way each root's kind asks. A glyph root counts each
 * glyph row once, with a rename taking precedence over its change. A kerning root is split into
 * one part per master name. Any other root counts the changed leaves below it. Each root appends
 * its parts in root order and adds to one of the three totals.
 */
#include "difference/KWDifferenceStatistics.h"

#include "difference/KWDifferenceRowTitles.h"

#include <algorithm>

namespace kw {

namespace {

// Context rows are counted nowhere, and renamed is never raised here; only countGlyphs counts
// renames.
void count(KWRowChange change, KWDifferenceCounts& counts) {
  if (change == KWRowChange::added)
    ++counts.added;
  else if (change == KWRowChange::removed)
    ++counts.removed;
  else if (change == KWRowChange::changed)
    ++counts.changed;
}

// The changed values below `node` (settings are leaves; their groups only gather them).
void countLeaves(const KWDifferenceBase& node, KWDifferenceCounts& counts) {
  // A node with null or empty children is a leaf and counts its own change, so an empty group
  // still counts once.
  if (!node.children() || node.children()->empty()) {
    count(KWRowChangeOf(node), counts);
    return;
  }
  for (const KWDifferenceRef& child : *node.children())
    countLeaves(*child, counts);
}

void countGlyphs(const KWDifferenceList& glyphs, KWDifferenceStatistics& statistics) {
  KWDifferenceCounts counts;
  for (const KWDifferenceRef& glyph : glyphs) {
    // Tested before the change, so a renamed glyph whose contents also changed counts only as
    // renamed.
    if (KWRenamedFrom(*glyph)) {
      ++counts.renamed;
      statistics.renamedGlyphs.push_back(glyph);
      continue;
    }
    const KWRowChange change = KWRowChangeOf(*glyph);
    count(change, counts);
    if (change == KWRowChange::added)
      statistics.addedGlyphs.push_back(glyph);
    else if (change == KWRowChange::removed)
      statistics.removedGlyphs.push_back(glyph);
    else if (change == KWRowChange::changed)
      statistics.changedGlyphs.push_back(glyph);
  }
  // Totals add up across glyph roots, but each root appends its own "Glyphs" part.
  statistics.glyphs += counts.total();
  statistics.parts.push_back({"Glyphs", counts});
}

// One part per master, in the order the masters first appear.
void countKerning(const std::string& title, const KWDifferenceList& pairs,
                  KWDifferenceStatistics& statistics) {
  std::vector<std::pair<std::string, KWDifferenceCounts>> masters;
  for (const KWDifferenceRef& pair : pairs) {
    // Pairs without a master share the "" entry, whose part takes the bare title. For title
    // "Kerning" and pairs Bold, Light, Bold the parts are "Kerning (Bold)" with 2 and "Kerning
    // (Light)" with 1.
    const std::string master = KWKerningMasterName(*pair).value_or("");
    auto it = std::find_if(masters.begin(), masters.end(),
                           [&](const auto& entry) { return entry.first == master; });
    if (it == masters.end())
      it = masters.insert(masters.end(), {master, KWDifferenceCounts{}});
    count(KWRowChangeOf(*pair), it->second);
  }
  for (auto& [master, counts] : masters) {
    statistics.kerningPairs += counts.total();
    statistics.parts.push_back({title + (master.empty() ? "" : " (" + master + ")"), counts});
  }
}

} // namespace

KWDifferenceStatistics KWDifferenceStatisticsOf(const KWDifferenceList& roots) {
  KWDifferenceStatistics statistics;
  for (const KWDifferenceRef& root : roots) {
    // Null roots add no part.
    if (!root)
      continue;
    const std::string title = root->title().value_or("");
    // A root without children counts as an empty list.
    const KWDifferenceList& children = root->children() ? *root->children() : KWDifferenceList{};
    if (root->rowKind() == KWRowKind::dazuraRoot) {
      countGlyphs(children, statistics);
    } else if (KWRowKindIsKerningRoot(root->rowKind())) {
      countKerning(title, children, statistics);
    } else {
      KWDifferenceCounts counts;
      countLeaves(*root, counts);
      statistics.settings += counts.total();
      // A font root is labelled "Font settings" whatever its title.
      statistics.parts.push_back(
          {root->rowKind() == KWRowKind::fontRoot ? "Font settings" : title, counts});
    }
  }
  return statistics;
}

} // namespace kw
