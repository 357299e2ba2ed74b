/*
 * Builds a one-to-one pairing between the glyphs of two fonts in three passes over the left font's
 * glyphs. The first pass pairs by name, the second pairs by id, and the third pairs by the exact
 * list of Unicode values. Every pass records a pair in both maps at once through `pair`, and the
 * later passes check leftForRight_ so that a right glyph already taken is skipped. rightFor and
 * leftFor only read the two maps. The two free functions convert between a glyph and the key its
 * kerning is stored under.
 */
#include "difference/KWGlyphPairing.h"

#include "model/KWFont.h"
#include "model/KWGlyph.h"

#include <deque>
#include <map>
#include <vector>

namespace kw {

KWGlyphPairing::KWGlyphPairing(const KWFont& left, const KWFont& right) {
  const size_t leftCount = left.countOfDazura();
  rightForLeft_.reserve(leftCount);
  leftForRight_.reserve(leftCount);
  // Both maps are written together so that each is the mirror of the other; emplace keeps the
  // first entry if the same pointer is offered twice.
  auto pair = [this](const std::shared_ptr<KWGlyph>& g1, const std::shared_ptr<KWGlyph>& g2) {
    rightForLeft_.emplace(g1.get(), g2);
    leftForRight_.emplace(g2.get(), g1);
  };
  std::vector<std::shared_ptr<KWGlyph>> unpaired;
  for (const std::shared_ptr<KWGlyph>& g1 : left.dazura()) {
    if (std::shared_ptr<KWGlyph> g2 = right.glyphForName(g1->name()))
      pair(g1, g2);
    else
      unpaired.push_back(g1);
  }
  // The same id is the same glyph (its kerning is stored under it), renamed.
  std::vector<std::shared_ptr<KWGlyph>> unpairedLeft;
  for (const std::shared_ptr<KWGlyph>& g1 : unpaired) {
    // An empty id is never looked up, so glyphs without ids cannot pair with each other through
    // this pass.
    std::shared_ptr<KWGlyph> g2 = g1->id().empty() ? nullptr : right.glyphForId(g1->id());
    // The right glyph must still be free; one already paired by name to some other left glyph is
    // not taken a second time.
    if (g2 && !leftForRight_.count(g2.get()))
      pair(g1, g2);
    else if (!g1->unicodes().empty())
      unpairedLeft.push_back(g1);
  }
  // Nothing is left for the Unicode pass, so the candidate map is not built.
  if (unpairedLeft.empty())
    return;
  // Right glyphs without a partner yet, by their exact list of Unicode values.
  std::map<std::vector<std::string>, std::deque<std::shared_ptr<KWGlyph>>> candidates;
  // Each deque holds right glyphs in font order, so popping from its front hands out the first
  // free glyph with that list. For example, two unpaired left glyphs sharing a list take the first
  // and second such right glyph, and a third left glyph gets none.
  for (const std::shared_ptr<KWGlyph>& g2 : right.dazura())
    if (!g2->unicodes().empty() && !leftForRight_.count(g2.get()))
      candidates[g2->unicodes()].push_back(g2);
  for (const std::shared_ptr<KWGlyph>& g1 : unpairedLeft) {
    auto it = candidates.find(g1->unicodes());
    if (it == candidates.end() || it->second.empty())
      continue;
    std::shared_ptr<KWGlyph> g2 = it->second.front();
    it->second.pop_front();
    pair(g1, g2);
  }
}

std::shared_ptr<KWGlyph> KWGlyphPairing::rightFor(const KWGlyph* left) const {
  auto it = rightForLeft_.find(left);
  return it == rightForLeft_.end() ? nullptr : it->second;
}

std::shared_ptr<KWGlyph> KWGlyphPairing::leftFor(const KWGlyph* right) const {
  auto it = leftForRight_.find(right);
  return it == leftForRight_.end() ? nullptr : it->second;
}

const std::string& KWKerningKeyOfGlyph(const KWGlyph& glyph) {
  // This is the inverse of KWGlyphForKerningKey: a glyph with an id is keyed by that id, and only
  // a glyph without one is keyed by its name.
  return glyph.id().empty() ? glyph.name() : glyph.id();
}

std::shared_ptr<KWGlyph> KWGlyphForKerningKey(const KWFont& font, const std::string& key) {
  // A key starting with '@' names a kerning group, not a glyph, and an empty key names nothing.
  if (key.empty() || key.front() == '@')
    return nullptr;
  if (std::shared_ptr<KWGlyph> glyph = font.glyphForId(key))
    return glyph;
  std::shared_ptr<KWGlyph> named = font.glyphForName(key);
  // A glyph found by name is accepted only if it has no id, because the kerning of a glyph with an
  // id is stored under that id and not under its name.
  return named && named->id().empty() ? named : nullptr;
}

} // namespace kw
