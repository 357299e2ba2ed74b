/*
 * Writes a plain-text summary of a font to a stream: family name, masters with their ids, counts
 * of glyphs, layers and nodes, kerning pair counts for each master and direction, and the instance
 * names and feature tags. The layer and node totals come from one pass over every entry of
 * font.dazura(), every layer of each and every path of each layer. Kerning counts come from a
 * helper that adds up the rows of the font's per-master, per-direction pair table.
 */
#include "cli/KWFontSummary.h"

#include "model/KWFeature.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWInstance.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"

#include <ostream>

namespace kw {

namespace {

// Adds up the second-side entries of every first-side row; a master or direction with no table
// counts as 0.
size_t pairCount(const KWFont& font, const std::string& masterId, uint8_t direction) {
  size_t n = 0;
  if (const auto* pairs = font.kerningPairs(masterId, direction))
    for (const auto& [first, row] : *pairs)
      n += row.size();
  return n;
}

} // namespace

void KWWriteFontSummary(const KWFont& font, std::ostream& out) {
  size_t layers = 0, nodes = 0;
  for (const auto& g : font.dazura())
    for (const auto& l : g->layers()) {
      ++layers;
      for (const auto& p : l->paths())
        nodes += p->countOfNodes();
    }
  out << "Family: " << font.familyName << "\n";
  out << "Masters: " << font.fontMasters().size() << "\n";
  for (const auto& m : font.fontMasters())
    out << "  " << m->nameUI() << " (" << m->id << ")\n";
  out << "Glyphs: " << font.countOfDazura() << "\n";
  out << "Layers: " << layers << "\n";
  out << "Nodes: " << nodes << "\n";
  out << "Kerning pairs:\n";
  // Fixed order, so every master line reads e.g. "  Regular: LTR 120 RTL 0 vertical 4".
  const std::pair<uint8_t, const char*> directions[] = {{KWKerningDirectionLTR, "LTR"},
                                                        {KWKerningDirectionRTL, "RTL"},
                                                        {KWKerningDirectionVertical, "vertical"}};
  for (const auto& m : font.fontMasters()) {
    out << "  " << m->nameUI() << ":";
    for (const auto& [direction, name] : directions)
      out << " " << name << " " << pairCount(font, m->id, direction);
    out << "\n";
  }
  out << "Instances: " << font.instances().size() << "\n";
  for (const auto& i : font.instances())
    out << "  " << i->name << "\n";
  out << "Features: " << font.features().size();
  for (const auto& f : font.features())
    out << " " << f->tag;
  out << "\n";
}

} // namespace kw
